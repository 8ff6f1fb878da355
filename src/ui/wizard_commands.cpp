// The wizard's state machine: what every button and every posted page
// command does. Page changes are always posted, so a page's controls are
// destroyed only after the click that asked for the change was handled.
#include <memory>

#include "archive/kvxa_file.h"
#include "extractor/driver_state.h"
#include "extractor/extraction_worker.h"
#include "extractor/message_box.h"
#include "extractor/post_actions.h"
#include "extractor/worker_thread.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/ui_text.h"
#include "platform/win32/shell_dialogs.h"
#include "ui/progress_bar.h"
#include "ui/wizard.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_pages.h"

HFONT uiFont = nullptr;

namespace {

using namespace wizard_id;

constexpr uint32_t kAttributeTemporary = 0x100;

void post(HWND window, WPARAM command)
{
    PostMessageA(window, WM_COMMAND, command, 0);
}

void notice(HWND window, const std::string& text)
{
    showMessageBox(window, text, sfxText(TXT_NOTICE_CAPTION), MB_OK);
}

std::string quoted(const std::string& text)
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
bool acceptableKeyFile(const std::string& path)
{
    if (!pathExists(path)) return false;
    return (getAttributes(path) & (kAttributeDirectory | kAttributeTemporary)) == 0;
}

// Whether the chosen key opens the catalogue, with a reader of its own.
// -1 when the check cannot be made at all (no memory, no archive found).
int keyOpensCatalogue()
{
    // Several MiB of block buffers: never on the stack.
    std::unique_ptr<HvlKVXAFile> reader(new HvlKVXAFile);
    if (!prepareReader(*reader)) return -1;
    return reader->openCatalogue() ? 1 : 0;
}

// Decryption, Next: take the key from the chosen option and try it. A wrong
// key is reported by the reader; the page is then rebuilt.
void checkKey(HWND window)
{
    if (isOptionChosen(window, kPasswordOption)) {
        keyMode = kKeyPassword;
        enteredPassword = getItemText(window, kPasswordField);
    }
    if (isOptionChosen(window, kKeyFileOption)) {
        keyMode = kKeyFile;
        const std::string path = getItemText(window, kKeyFileField);
        if (!acceptableKeyFile(path)) {
            notice(window,
                   path.empty() ? sfxText(TXT_KEYFILE_INVALID) : sfxText(TXT_KEYFILE_MISSING) + "\n" + quoted(path));
            post(window, kShowDecryption);
            return;
        }
        enteredKeyFile = path;
    }
    const int opened = keyOpensCatalogue();
    if (opened < 0) return;
    post(window, opened ? kShowDestination : kShowDecryption);
}

void browseDestination(HWND window)
{
    const std::string folder = browseForFolder(window, std::string(), std::string(), programFolder);
    if (!folder.empty()) setItemText(window, kDestinationField, folder);
}

void browseKeyFile(HWND window)
{
    static const char kAllFiles[] = "All Files(*.*)\0*.*\0";
    // A cancelled dialog gives an empty text, which empties the field.
    setItemText(window, kKeyFileField,
                openFileDialog(window, std::string(kAllFiles, sizeof kAllFiles - 1), programFolder));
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

void startExtracting(HWND window)
{
    buildWizardPage(window, kShowExtracting);
    setProgressBarActive(true);
    extractionThread.resume();
}

}  // namespace

int commandHandler(HWND window, UINT, WPARAM wParam, LPARAM)
{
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
        case kShowCompleted:
        case kShowDecryption:
            showPage(window, LOWORD(wParam));
            break;
        case kShowExtracting:
            startExtracting(window);
            break;
        default:  // fields, disabled buttons, anything else
            break;
    }
    return 0;
}
