#include "extractor/post_actions.h"

#include <windows.h>

#include <string>
#include <vector>

#include "extractor/driver_state.h"
#include "extractor/working_folder.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "platform/win32/shell_dialogs.h"
#include "platform/win32/wide_api.h"
#include "ui/window.h"

namespace {

void enterFolder(const std::string& folder)
{
    if (useWide(reinterpret_cast<const void*>(wideApi.SetCurrentDirectoryW)))
        wideApi.SetCurrentDirectoryW(utf8ToWide(folder).c_str());
    else
        SetCurrentDirectoryA(utf8ToAnsi(folder).c_str());
}

// The program and its arguments as one unquoted command line; started with
// `folder` as its current folder and not waited for.
void startProgram(const std::string& commandLine, const std::string& folder)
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
        WideString command = utf8ToWide(commandLine);
        std::vector<wchar_t> writable(command.begin(), command.end());
        writable.push_back(0);
        started = wideApi.CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                         utf8ToWide(folder).c_str(), &startup, &process);
    } else {
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        std::string command = utf8ToAnsi(commandLine);
        std::vector<char> writable(command.begin(), command.end());
        writable.push_back(0);
        started = CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 utf8ToAnsi(folder).c_str(), &startup, &process);
    }
    if (!started) return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

void runPostExtractionActions()
{
    if (unpackSucceeded.load() == 0) return;
    // A relative destination was unpacked relative to the program's folder;
    // the document and the program are looked for there too.
    const std::string folder = workingFolderFor(destinationFolder);
    enterFolder(folder);
    if (sfxSettings.info.openDocument) shellOpen(mainWindow.handle(), sfxText(TXT_DOCUMENT));
    // The command line names the program under the destination as given.
    if (sfxSettings.info.runProgram)
        startProgram(joinPath(makeAbsolute(destinationFolder), sfxText(TXT_PROGRAM)), folder);
}
