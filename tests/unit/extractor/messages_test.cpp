// The reader's messages as the user sees them, the close guard and the exit
// code, with a recorder in place of the message box.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive/message_codes.h"
#include "extractor/driver_state.h"
#include "extractor/extraction_worker.h"
#include "extractor/message_box.h"
#include "extractor/start_up.h"
#include "extractor/wizard/main_window.h"

namespace {

struct ShownBox {
    std::string text;
    std::string caption;
    UINT type;
};

// shown records each box, and nextAnswer is what the recorder returns, so a test picks the user's
// reply.
std::vector<ShownBox> shown;
int nextAnswer = IDOK;

int recordBox(HWND, const HvlText& text, const HvlText& caption, UINT type)
{
    shown.push_back({text, caption, type});
    return nextAnswer;
}

// Every slot holds its own name in angle brackets.
void tagTexts()
{
    // Each slot's text becomes "<n>", so a shown text or caption identifies its slot. tag builds
    // the same string.
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        sfxSettings.texts[slot] = "<" + std::to_string(slot) + ">";
}

std::string tag(uint32_t slot)
{
    return "<" + std::to_string(slot) + ">";
}

class DriverMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are saved before the texts are overwritten. TearDown restores them and
        // clears the unpack globals that other tests share.
        saved = sfxSettings;
        tagTexts();
        shown.clear();
        nextAnswer = IDOK;
        previous = setMessageBoxFunction(recordBox);
    }
    void TearDown() override
    {
        setMessageBoxFunction(previous);
        sfxSettings = saved;
        unpackBusy = 0;
        unpackStarted = 0;
        unpackSucceeded = 0;
    }

    SfxSettings saved;
    MessageBoxFunction previous = nullptr;
};

// For one code: whether a box appears, its text slot, whether the argument follows on a new line,
// and its caption slot.
struct MessageCase {
    uint32_t code;
    bool showsBox;
    uint32_t textSlot;
    bool withArgument;
    uint32_t captionSlot;
};

// Cannot-open and password-needed use the notice caption, and the other boxes the error caption.
// The extracting, extracted and overwrite codes, the raw code and 0 show nothing.
const MessageCase messageCases[] = {
    {kMsgCannotOpenFile, true, TXT_CANNOT_OPEN, false, TXT_NOTICE_CAPTION},
    {kMsgCannotReadArchive, true, TXT_READ_ERROR, true, TXT_ERROR_CAPTION},
    {kMsgCannotWriteFile, true, TXT_WRITE_ERROR, true, TXT_ERROR_CAPTION},
    {kMsgCannotCreateFolder, true, TXT_CANNOT_CREATE_FOLDER, true, TXT_ERROR_CAPTION},
    {kMsgWrongPassword, true, TXT_WRONG_KEY, false, TXT_ERROR_CAPTION},
    {kMsgCrcMismatch, true, TXT_CRC_ERROR, true, TXT_ERROR_CAPTION},
    {kMsgUnsafeEntryName, true, TXT_FILE_CORRUPT, true, TXT_ERROR_CAPTION},
    {kMsgBadHeaderSize, true, TXT_UNRECOGNISED_ARCHIVE, false, TXT_ERROR_CAPTION},
    {kMsgNewerVersion, true, TXT_UNRECOGNISED_VERSION, false, TXT_ERROR_CAPTION},
    {kMsgHeaderDamaged, true, TXT_ARCHIVE_DAMAGED, false, TXT_ERROR_CAPTION},
    {kMsgPasswordNeeded, true, TXT_ARCHIVE_ENCIPHERED, false, TXT_NOTICE_CAPTION},
    {kMsgExtractingFile, false, 0, false, 0},
    {kMsgFileExtracted, false, 0, false, 0},
    {kMsgAskOverwrite, false, 0, false, 0},
    {0x0C100801, false, 0, false, 0},
    {0, false, 0, false, 0},
};

TEST_F(DriverMessagesTest, EachCodeShowsItsSlotOrNothing)
{
    // The argument includes a multi-byte non-ASCII sequence, so the test checks the argument's
    // bytes arrive unchanged.
    const std::string argument = "C:\\out\\\xE6\x97\xA5.txt";
    for (const MessageCase& c : messageCases) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
        shown.clear();
        EXPECT_EQ(showMessage(c.code, argument, nullptr), 0);  // 0 also answers "overwrite"
        if (!c.showsBox) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        // With an argument, the text is the slot text, a line feed, then the argument. Every box
        // is MB_OK.
        EXPECT_EQ(shown[0].text, c.withArgument ? tag(c.textSlot) + "\n" + argument : tag(c.textSlot));
        EXPECT_EQ(shown[0].caption, tag(c.captionSlot));
        EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK));
    }
}

TEST_F(DriverMessagesTest, EmptyArgumentStillGetsTheLineFeed)
{
    // The line feed is added even when the argument is empty.
    showMessage(kMsgCannotWriteFile, "", nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, tag(TXT_WRITE_ERROR) + "\n");
}

TEST_F(DriverMessagesTest, CloseGoesThroughWhileNoUnpackRuns)
{
    unpackBusy = 0;
    // With no unpack running, 1 lets the close go ahead without asking.
    EXPECT_EQ(closeHandler(nullptr, WM_CLOSE, 0, 0), 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(DriverMessagesTest, CloseDuringAnUnpackAsksAndNoKeepsTheWindow)
{
    unpackBusy = 1;
    nextAnswer = IDNO;
    // While busy, the handler asks with MB_YESNO. IDNO returns 0, which keeps the window.
    EXPECT_EQ(closeHandler(nullptr, WM_CLOSE, 0, 0), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, tag(TXT_CONFIRM_ABORT));
    EXPECT_EQ(shown[0].caption, tag(TXT_NOTICE_CAPTION));
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO));
}

TEST_F(DriverMessagesTest, ProgressIsPublishedWithItsTotal)
{
    // Both values exceed 32 bits, so a lost upper half would show.
    EXPECT_EQ(recordProgress(0x123456789ull, 0x59ABCDEF0ull, nullptr), 1);
    ProgressSnapshot s = reportedProgress.read();
    EXPECT_EQ(s.done, 0x123456789ull);
    EXPECT_EQ(s.total, 0x59ABCDEF0ull);
}

struct ExitCase {
    uint32_t started, succeeded;
    int code;
};

TEST_F(DriverMessagesTest, ExitCodeIsOneOnlyForAStartedUnpackThatFailed)
{
    // Never started gives 0, started and succeeded gives 0, and started but failed gives 1.
    const ExitCase cases[] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 1}};
    for (const ExitCase& c : cases) {
        unpackStarted = c.started;
        unpackSucceeded = c.succeeded;
        EXPECT_EQ(programExitCode(), c.code) << "started " << c.started << " succeeded " << c.succeeded;
    }
}

}  // namespace
