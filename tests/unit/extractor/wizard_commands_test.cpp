// The wizard's page sequence driven through its command handler on a real
// (message-only) window: the legitimate path, page commands out of turn,
// and the unpack counting as busy before its thread has run.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "extractor/driver_state.h"
#include "extractor/message_box.h"
#include "extractor/wizard/key_check.h"
#include "extractor/wizard/main_window.h"
#include "extractor/wizard/wizard.h"
#include "extractor/wizard/wizard_ids.h"
#include "extractor/wizard/wizard_sequence.h"
#include "extractor/worker_thread.h"

namespace {

using namespace wizard_id;

std::vector<std::string> boxTexts;

int recordNo(HWND, const HvlText& text, const HvlText&, UINT)
{
    boxTexts.push_back(text);
    return IDNO;
}

// Stands for the unpack: holds still after it has begun, without touching
// the driver's flags, until released.
std::atomic<int> unpackRuns{0};
std::atomic<bool> releaseUnpack{false};

void heldUnpack(uintptr_t)
{
    ++unpackRuns;
    while (!releaseUnpack)
        Sleep(1);
}

// Which page's buttons the window holds, by the page command that builds it.
WPARAM pageOnShow(HWND window)
{
    const struct {
        int button;
        WPARAM page;
    } buttons[] = {
        {kWelcomeNext, kShowWelcome}, {kDecryptionNext, kShowDecryption}, {kDestinationNext, kShowDestination},
        {kReadyNext, kShowReady},     {kExtractingNext, kShowExtracting}, {kCompletedFinish, kShowCompleted},
    };
    for (const auto& b : buttons)
        if (GetDlgItem(window, b.button)) return b.page;
    return kNoPage;
}

// The wizard's page commands and results are posted; the window here has
// no procedure of the wizard's, so they wait in the queue to be looked at.
std::vector<WPARAM> takePostedCommands(HWND window)
{
    std::vector<WPARAM> commands;
    MSG message;
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE))
        if (message.message == WM_COMMAND) commands.push_back(message.wParam);
    return commands;
}

class WizardCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings = sfxSettings;
        sfxSettings.info.windowWidth = 480;
        sfxSettings.info.windowHeight = 240;
        for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
            sfxSettings.texts[slot] = "<" + std::to_string(slot) + ">";
        boxTexts.clear();
        previousBox = setMessageBoxFunction(recordNo);
        window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 480, 240, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        releaseUnpack = true;
        extractionThread.stop();
        if (window) DestroyWindow(window);
        setMessageBoxFunction(previousBox);
        sfxSettings = savedSettings;
        archiveEnciphered = 0;
        unpackBusy = 0;
    }

    // Hands the handler a page command, as the message loop would.
    WPARAM show(WPARAM page)
    {
        commandHandler(window, WM_COMMAND, page, 0);
        return pageOnShow(window);
    }

    HWND window = nullptr;
    SfxSettings savedSettings;
    MessageBoxFunction previousBox = nullptr;
};

// The handler keeps the page on show for the whole process, so the sequence
// is walked once, from the start, in one test.
TEST_F(WizardCommandsTest, PagesFollowInTurnAndTheUnpackIsBusyBeforeItsThreadRuns)
{
    ASSERT_TRUE(extractionThread.startWithRoutine(heldUnpack));
    releaseUnpack = false;
    unpackRuns = 0;
    archiveEnciphered = 0;

    struct Step {
        WPARAM command;
        WPARAM pageAfter;
    };
    const Step steps[] = {
        {kShowReady, kNoPage},  // nothing before Welcome
        {kShowWelcome, kShowWelcome},
        {kShowWelcome, kShowWelcome},          // a second Welcome builds nothing new
        {kShowDecryption, kShowWelcome},       // not enciphered
        {kShowExtracting, kShowWelcome},       // skips Destination and Ready
        {kShowCompleted, kShowWelcome},        // before Extracting ran
        {kShowDestination, kShowDestination},  // Next
        {kShowWelcome, kShowWelcome},          // Back
        {kShowDestination, kShowDestination},
        {kShowExtracting, kShowDestination},  // skips Ready
        {kShowReady, kShowReady},
        {kShowDestination, kShowDestination},  // Back
        {kShowReady, kShowReady},
        {kShowCompleted, kShowReady},  // before Extracting ran
    };
    for (const Step& s : steps)
        EXPECT_EQ(show(s.command), s.pageAfter) << "command " << s.command;

    ASSERT_EQ(show(kShowExtracting), kShowExtracting);
    // The unpack's thread has begun but not yet set anything: a close now
    // must still ask, and No keeps the window.
    EXPECT_EQ(unpackBusy.load(), 1u);
    EXPECT_EQ(closeHandler(window, WM_CLOSE, 0, 0), 0);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], sfxText(TXT_CONFIRM_ABORT));

    // A second Extracting does not start a second unpack.
    releaseUnpack = true;
    extractionThread.pause();
    EXPECT_EQ(show(kShowExtracting), kShowExtracting);
    EXPECT_EQ(unpackRuns.load(), 1);

    EXPECT_EQ(show(kShowCompleted), kShowCompleted);
    EXPECT_EQ(show(kShowExtracting), kShowCompleted);
    EXPECT_EQ(show(kShowWelcome), kShowCompleted);
}

TEST_F(WizardCommandsTest, AKeyCheckResultNobodyAskedForIsIgnored)
{
    const int results[] = {kKeyAccepted, kKeyRefused, kKeyCheckImpossible};
    for (int result : results) {
        EXPECT_EQ(keyCheckDoneHandler(window, kKeyCheckDone, static_cast<WPARAM>(result), 0), 0);
        EXPECT_TRUE(takePostedCommands(window).empty()) << result;
    }
}

TEST(WizardSequence, EncipheredArchivesPassThroughDecryption)
{
    struct Case {
        WPARAM shown, next;
        bool enciphered, follows;
    };
    const Case cases[] = {
        {kShowWelcome, kShowDecryption, true, true},
        {kShowWelcome, kShowDestination, true, false},  // the key would be skipped
        {kShowWelcome, kShowDecryption, false, false},
        {kShowDecryption, kShowDecryption, true, true},  // rebuilt after a refused key
        {kShowDecryption, kShowDestination, true, true},
        {kShowDecryption, kShowWelcome, true, true},  // Back
        {kShowDecryption, kShowReady, true, false},
        {kShowDestination, kShowDecryption, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageFollows(c.shown, c.next, c.enciphered), c.follows)
            << c.shown << " -> " << c.next << (c.enciphered ? " enciphered" : "");
}

}  // namespace
