/*
 * Drives the program from start to exit. runProgram installs out-of-memory handling, sets the
 * folders, loads the settings and picks the destination. It then creates the main window and takes
 * the silent path or the wizard path. Both paths end in the main window's pumpDialog loop, after
 * which the worker threads are paused and the exit code is read from the shared unpack flags.
 */
#include "extractor/start_up.h"

#include "core/out_of_memory.h"
#include "core/report.h"
#include "extractor/driver_state.h"
#include "extractor/extraction_worker.h"
#include "extractor/load_settings.h"
#include "extractor/message_box.h"
#include "extractor/post_actions.h"
#include "extractor/wizard/main_window.h"
#include "extractor/wizard/wizard.h"
#include "extractor/worker_thread.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/controls.h"
#include "ui/dpi.h"
#include "ui/window.h"

void runSilentPath()
{
    HWND window = mainWindow.handle();
    ShowWindow(window, SW_HIDE);
    if (!runExtraction()) {
        SetForegroundWindow(window);
        showMessageBox(window, sfxText(TXT_EXTRACT_FAILED), sfxText(TXT_NOTICE_CAPTION), MB_OK);
        // The busy flag is cleared after the failure box and before the post actions, which do
        // nothing without success anyway.
        unpackBusy = 0;
    }
    runPostExtractionActions();
    // The close is queued before the loop below starts, so that loop handles it.
    PostMessageA(window, WM_CLOSE, 0, 0);
    mainWindow.pumpDialog();
}

void runWizardPath()
{
    ShowWindow(mainWindow.handle(), SW_SHOWNORMAL);
    // The progress thread idles until the Extracting page shows its bar; the
    // extraction thread waits, paused, for that page to resume it once.
    if (progressThread.startWithRoutine(drawProgressTick)) progressThread.resume();
    extractionThread.startWithRoutine(extractionThreadMain);
    // The font is made only once the window exists, because its size depends on that window's DPI.
    // It is deleted after the loop has ended.
    uiFont = createUiFontForDpi(sfxSettings.info.fontPoints, windowDpi(mainWindow.handle()));
    PostMessageA(mainWindow.handle(), WM_COMMAND, kShowWelcome, 0);
    mainWindow.pumpDialog();
    DeleteObject(uiFont);
    uiFont = nullptr;
}

int programExitCode()
{
    // An unpack that was never started exits with 0, as does one that succeeded.
    return unpackStarted.load() && !unpackSucceeded.load() ? 1 : 0;
}

namespace {

// What the entry point has always shown for a failure it did not expect.
void showOutOfMemory()
{
    setReportMode(kReportShowBox);
    report(0, kHvlErrUnknownException, HvlText());
}

}  // namespace

void installOutOfMemoryHandling()
{
    setOutOfMemoryHandling(showOutOfMemory, programExitCode);
}

int runProgram(HINSTANCE instance)
{
    installOutOfMemoryHandling();
    setBaseFolder();
    programFolder = moduleFolder();
    // Settings that fail to load end the program at once with 0, before any window is created.
    if (!loadSettings()) return 0;
    // An empty default destination falls back to the program's own folder.
    destinationFolder = defaultDestination.empty() ? programFolder : defaultDestination;

    if (createMainWindow(instance)) {
        if (sfxSettings.info.silent)
            runSilentPath();
        else
            runWizardPath();
    }

    // Reached whether or not the window was created, so both threads are paused before the exit
    // code is read.
    extractionThread.pause();
    progressThread.pause();
    return programExitCode();
}
