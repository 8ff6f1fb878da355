// The wizard's state machine: what every button and every posted page
// command does. Page changes are always posted, so a page's controls are
// destroyed only after the click that asked for the change was handled.
#include "extractor/driver_state.h"
#include "extractor/message_box.h"
#include "extractor/post_actions.h"
#include "extractor/wizard/key_check.h"
#include "extractor/wizard/main_window.h"
#include "extractor/wizard/progress_bar.h"
#include "extractor/wizard/wizard.h"
#include "extractor/wizard/wizard_ids.h"
#include "extractor/wizard/wizard_pages.h"
#include "extractor/wizard/wizard_sequence.h"
#include "extractor/worker_thread.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/ui_text.h"
#include "platform/win32/shell_dialogs.h"
#include "ui/controls.h"

HFONT uiFont = nullptr;

namespace {

using namespace wizard_id;

constexpr uint32_t kAttributeTemporary = 0x100;

void post(HWND window, WPARAM command)
{
    PostMessageA(window, WM_COMMAND, command, 0);
}

void notice(HWND window, const HvlText& text)
{
    showMessageBox(window, text, sfxText(TXT_NOTICE_CAPTION), MB_OK);
}

HvlText quoted(const HvlText& text)
{
    return "\"" + text + "\"";
}

bool isFolder(uint32_t attributes)
{
    return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) != 0;
}

// Destination, Next: an existing folder goes on to Ready; a missing one is
// created after two messages and a Yes. A file of that name counts as
// missing, and then cannot be created.
void checkDestination(HWND window)
{
    destinationFolder = makeAbsolute(getItemText(window, kDestinationField));
    if (isFolder(getAttributes(destinationFolder))) {
        post(window, kShowReady);
        return;
    }
    if (destinationFolder.empty()) {
        notice(window, sfxText(TXT_PATH_INVALID));
        return;
    }
    notice(window, sfxText(TXT_PATH_MISSING) + "\n" + quoted(destinationFolder));
    if (showMessageBox(window, sfxText(TXT_CREATE_FOLDER_QUESTION), sfxText(TXT_NOTICE_CAPTION), MB_YESNO) != IDYES)
        return;
    if (createFolderTree(destinationFolder)) {
        post(window, kShowReady);
        return;
    }
    showMessageBox(window, sfxText(TXT_CANNOT_CREATE_FOLDER) + "\n" + destinationFolder, sfxText(TXT_ERROR_CAPTION),
                   MB_OK);
}

bool isOptionChosen(HWND window, int id)
{
    return SendDlgItemMessageA(window, id, BM_GETCHECK, 0, 0) != 0;
}

// A key file must be an existing, ordinary file.
bool acceptableKeyFile(const HvlText& path)
{
    if (!pathExists(path)) return false;
    return (getAttributes(path) & (kAttributeDirectory | kAttributeTemporary)) == 0;
}

// Window-thread state: the page on show, and whether the key-check thread
// is at work for the Decryption page.
WPARAM shownPage = kNoPage;
bool keyCheckRunning = false;

const int kDecryptionControls[] = {kDecryptionBack, kDecryptionNext, kDecryptionCancel, kPasswordOption,
                                   kKeyFileOption,  kPasswordField,  kKeyFileField,     kKeyFileBrowse};

// While the key is checked nothing on the page can be used; afterwards the
// option rule decides again which field is usable.
void enableDecryptionControls(HWND window, bool enable)
{
    for (int id : kDecryptionControls)
        EnableWindow(GetDlgItem(window, id), enable);
    if (enable) applyKeyOptionRule(window);
}

void finishKeyCheck(HWND window, int result)
{
    if (result == kKeyCheckImpossible) {
        enableDecryptionControls(window, true);  // the page stays as it is
        return;
    }
    post(window, result == kKeyAccepted ? kShowDestination : kShowDecryption);
}

// A key file is hashed on the key-check thread; the page waits, disabled,
// for its result (keyCheckDoneHandler).
void startKeyFileCheck(HWND window)
{
    const bool threadReady = keyCheckThread.hasThread() || keyCheckThread.startWithRoutine(keyCheckThreadMain);
    if (!threadReady) {
        finishKeyCheck(window, checkChosenKey());  // no thread to spare: check here
        return;
    }
    enableDecryptionControls(window, false);
    keyCheckRunning = true;
    keyCheckThread.resume();
}

// Decryption, Next: take the key from the chosen option and try it. A wrong
// key is reported by the reader; the page is then rebuilt. A typed password
// is tried at once.
void checkKey(HWND window)
{
    if (isOptionChosen(window, kPasswordOption)) {
        keyMode = kKeyPassword;
        enteredPassword = getItemText(window, kPasswordField);
    }
    if (isOptionChosen(window, kKeyFileOption)) {
        keyMode = kKeyFile;
        const HvlText path = getItemText(window, kKeyFileField);
        if (!acceptableKeyFile(path)) {
            notice(window,
                   path.empty() ? sfxText(TXT_KEYFILE_INVALID) : sfxText(TXT_KEYFILE_MISSING) + "\n" + quoted(path));
            post(window, kShowDecryption);
            return;
        }
        enteredKeyFile = path;
        startKeyFileCheck(window);
        return;
    }
    finishKeyCheck(window, checkChosenKey());
}

void browseDestination(HWND window)
{
    const HvlText folder = browseForFolder(window, HvlText(), HvlText(), programFolder);
    if (!folder.empty()) setItemText(window, kDestinationField, folder);
}

void browseKeyFile(HWND window)
{
    static const char kAllFiles[] = "All Files(*.*)\0*.*\0";
    // A cancelled dialog gives an empty text, which empties the field.
    setItemText(window, kKeyFileField, openFileDialog(window, HvlText(kAllFiles, sizeof kAllFiles - 1), programFolder));
}

void restoreDefaultDestination()
{
    destinationFolder = defaultDestination.empty() ? programFolder : defaultDestination;
}

void showPage(HWND window, WPARAM command)
{
    setProgressBarActive(false);
    buildWizardPage(window, command);
}

// The unpack counts as busy from here on, before its thread runs, so that a
// close arriving in between is asked about too.
void startExtracting(HWND window)
{
    buildWizardPage(window, kShowExtracting);
    setProgressBarActive(true);
    unpackBusy = 1;
    if (!extractionThread.resume()) unpackBusy = 0;
}

void turnPage(HWND window, WPARAM command)
{
    if (!pageFollows(shownPage, command, archiveEnciphered != 0)) return;
    shownPage = command;
    if (command == kShowExtracting)
        startExtracting(window);
    else
        showPage(window, command);
}

}  // namespace

int keyCheckDoneHandler(HWND window, UINT, WPARAM result, LPARAM)
{
    if (!keyCheckRunning) return 0;  // not asked for
    keyCheckRunning = false;
    finishKeyCheck(window, static_cast<int>(result));
    return 0;
}

int dpiChangedHandler(HWND window, UINT, WPARAM wParam, LPARAM lParam)
{
    const int dpi = LOWORD(wParam);
    if (dpi <= 0 || lParam == 0) return 0;  // not a DPI change the system could send
    fitMainWindowToDpi(window, *reinterpret_cast<const RECT*>(lParam), dpi);
    // Before the wizard starts there is no font yet; it will be made for the
    // window's DPI then.
    if (!uiFont) return 0;
    HFONT previous = uiFont;
    uiFont = createUiFontForDpi(sfxSettings.info.fontPoints, dpi);
    relayoutWizardPage(window, shownPage, dpi);
    DeleteObject(previous);  // no control uses it any more
    return 0;
}

int commandHandler(HWND window, UINT, WPARAM wParam, LPARAM)
{
    // The page is disabled while its key is checked; commands that arrive
    // all the same (posted ones) are dropped, not kept for later.
    if (keyCheckRunning) return 0;
    switch (LOWORD(wParam)) {
        case kWelcomeNext:
            post(window, archiveEnciphered ? kShowDecryption : kShowDestination);
            break;
        case kWelcomeCancel:
        case kDestinationCancel:
        case kReadyCancel:
        case kExtractingCancel:
        case kDecryptionCancel:
            PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        case kDestinationBrowse:
            browseDestination(window);
            break;
        case kDestinationBack:
            post(window, kShowWelcome);
            restoreDefaultDestination();  // the typed folder is dropped
            break;
        case kDestinationNext:
            checkDestination(window);
            break;
        case kReadyBack:
            post(window, kShowDestination);
            break;
        case kReadyNext:
            post(window, kShowExtracting);
            break;
        case kCompletedFinish:
            runPostExtractionActions();
            PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        case kDecryptionBack:
            post(window, kShowWelcome);
            break;
        case kDecryptionNext:
            checkKey(window);
            break;
        case kPasswordOption:
        case kKeyFileOption:
            applyKeyOptionRule(window);
            break;
        case kKeyFileBrowse:
            browseKeyFile(window);
            break;
        case kShowWelcome:
        case kShowDestination:
        case kShowReady:
        case kShowExtracting:
        case kShowCompleted:
        case kShowDecryption:
            turnPage(window, LOWORD(wParam));
            break;
        default:  // fields, disabled buttons, anything else
            break;
    }
    return 0;
}
