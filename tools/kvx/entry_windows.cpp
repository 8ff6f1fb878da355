// kvx.exe: arguments arrive as UTF-16 and are handed on as UTF-8, the text of
// the whole tool; relative paths are taken from the current folder.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace {

std::string currentFolder()
{
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return std::string();
    std::wstring folder(length, L'\0');
    length = GetCurrentDirectoryW(length, folder.data());
    folder.resize(length);
    return wideToUtf8(folder);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Output is the same bytes as on other systems: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    setBaseFolder(currentFolder());

    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        std::string text = wideToUtf8(argv[i]);
        if (text.empty() && argv[i][0] != L'\0') {
            std::fprintf(stderr, "kvx: argument %d is not valid UTF-16\n", i);
            return 2;
        }
        arguments.push_back(std::move(text));
    }
    std::vector<char*> pointers;
    for (auto& a : arguments)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    return kvxMain(argc, pointers.data());
}
