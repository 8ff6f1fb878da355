#include <windows.h>

#include <memory>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/system_calls.h"
#include "platform/win32/wide_text.h"

namespace {

bool isDriveAbsolute(const std::string& p)
{
    return p.size() >= 3 && p[1] == ':' && p[2] == '\\' &&
           ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// The long-path form lifts the 260-character limit. The system takes such a
// path literally, so slashes become backslashes first; a UNC path takes the
// "UNC" form, and relative paths stay as they are (the prefix would break them).
std::string longPathForm(const std::string& path)
{
    std::string p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    if (p.compare(0, 4, "\\\\?\\") == 0 || p.compare(0, 4, "\\\\.\\") == 0) return p;
    if (isDriveAbsolute(p)) return "\\\\?\\" + p;
    if (p.compare(0, 2, "\\\\") == 0) return "\\\\?\\UNC\\" + p.substr(2);
    return p;
}

}  // namespace

namespace hvl_system {

std::string moduleFileName()
{
    const DWORD capacity = 0xFFFF;
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[capacity + 1]);
    DWORD length = GetModuleFileNameW(nullptr, buffer.get(), capacity);
    if (length == 0 || length >= capacity) return std::string();
    return narrow(buffer.get(), static_cast<int>(length));
}

// Windows resolves relative paths itself when no base folder was set.
std::string defaultBaseFolder() { return std::string(); }

bool findEntry(const std::string& fullPath)
{
    std::string pattern = fullPath;
    if (!pattern.empty() && pattern.back() == '\\') pattern = joinPath(pattern, "*.*");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widen(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

uint32_t plainAttributes(const std::string& path) { return GetFileAttributesW(widen(path).c_str()); }

bool createDirectory(const std::string& path) { return CreateDirectoryW(widen(path).c_str(), nullptr) != 0; }

uint32_t queryAttributes(const std::string& path) { return GetFileAttributesW(widen(longPathForm(path)).c_str()); }

bool changeAttributes(const std::string& path, uint32_t attributes)
{
    return SetFileAttributesW(widen(longPathForm(path)).c_str(), attributes) != 0;
}

}  // namespace hvl_system
