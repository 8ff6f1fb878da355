/*
 * Runs the steps that follow an unpack. runPostExtractionActions checks the shared success flag
 * and makes the working folder for the destination current. Then, as the settings switch them on,
 * it opens the document through the shell and starts the program that programCommand builds. Each
 * system call takes the wide entry when useWide allows it, and otherwise the ANSI one, with the
 * text converted from UTF-8.
 */
#include "extractor/post_actions.h"

#include <windows.h>

#include "core/array.h"
#include "core/text.h"

#include "extractor/driver_state.h"
#include "extractor/program_command.h"
#include "extractor/working_folder.h"
#include "platform/text_encoding.h"
#include "platform/win32/shell_dialogs.h"
#include "platform/win32/wide_api.h"
#include "ui/window.h"

namespace {

void enterFolder(const HvlText& folder)
{
    // The wide call is used only when useWide accepts its entry, so the ANSI call is the fallback
    // on every system.
    if (useWide(reinterpret_cast<const void*>(wideApi.SetCurrentDirectoryW)))
        wideApi.SetCurrentDirectoryW(utf8ToWide(folder).c_str());
    else
        SetCurrentDirectoryA(utf8ToAnsi(folder).c_str());
}

// Started by its full path, with `folder` as its current folder, and not
// waited for. The system searches nowhere for it.
void startProgram(const ProgramCommand& command, const HvlText& folder)
{
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);
    BOOL started;
    if (useWide(reinterpret_cast<const void*>(wideApi.CreateProcessW))) {
        STARTUPINFOW startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        WideString line = utf8ToWide(command.commandLine);
        // CreateProcess may write into the command line, so it gets a terminated copy of its own
        // rather than the converted string's buffer.
        HvlArray<wchar_t> writable(line.begin(), line.end());
        writable.push_back(0);
        started = wideApi.CreateProcessW(utf8ToWide(command.application).c_str(), writable.data(), nullptr, nullptr,
                                         FALSE, 0, nullptr, utf8ToWide(folder).c_str(), &startup, &process);
    } else {
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        HvlText line = utf8ToAnsi(command.commandLine);
        HvlArray<char> writable(line.begin(), line.end());
        writable.push_back(0);
        started = CreateProcessA(utf8ToAnsi(command.application).c_str(), writable.data(), nullptr, nullptr, FALSE, 0,
                                 nullptr, utf8ToAnsi(folder).c_str(), &startup, &process);
    }
    // A program that fails to start is dropped without a word. On success both handles are closed
    // at once, since the process is not waited for.
    if (!started) return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

void runPostExtractionActions()
{
    // Any value other than zero counts as success here; a failed or never-run unpack leaves the
    // current folder untouched.
    if (unpackSucceeded.load() == 0) return;
    // A relative destination was unpacked relative to the program's folder;
    // the document and the program are looked for there too.
    const HvlText folder = workingFolderFor(destinationFolder);
    // The folder is made current before the shell is asked to open the document and before the
    // program starts, and it stays current afterwards.
    enterFolder(folder);
    if (sfxSettings.info.openDocument) shellOpen(mainWindow.handle(), sfxText(TXT_DOCUMENT));
    if (sfxSettings.info.runProgram) startProgram(programCommand(folder, sfxText(TXT_PROGRAM)), folder);
}
