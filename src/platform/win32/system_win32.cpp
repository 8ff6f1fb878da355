// The Win32 system backend. Each call takes the wide entry of the function
// table in wide mode (when it resolved) and the "A" function otherwise.
#include <windows.h>

#include <memory>

#include "platform/file_system.h"
#include "platform/long_path.h"
#include "platform/paths.h"
#include "platform/system_calls.h"
#include "platform/text_encoding.h"
#include "platform/win32/wide_api.h"

namespace {

constexpr DWORD kResultCapacity = 0xFFFF;  // characters declared to the system

// Wide calls on absolute paths take the long-path form, so that entries deep
// below the destination are reached past the 260-character limit.
WideString widePath(const HvlText& path)
{
    return utf8ToWide(longPathForm(path));
}

bool findWide(const HvlText& pattern)
{
    WIN32_FIND_DATAW found;
    HANDLE search = wideApi.FindFirstFileW(widePath(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

bool findAnsi(const HvlText& pattern)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(utf8ToAnsi(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

uint32_t attributesOf(const HvlText& path)
{
    if (isWideMode() && wideApi.GetFileAttributesW) return wideApi.GetFileAttributesW(widePath(path).c_str());
    return GetFileAttributesA(utf8ToAnsi(path).c_str());
}

// Zero would not clear anything; "normal" is the empty attribute set.
DWORD settableAttributes(uint32_t attributes)
{
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool moveReplacingWide(const HvlText& from, const HvlText& to)
{
    return wideApi.MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// Systems without MoveFileEx report it as not implemented; there the old file
// goes first.
bool moveReplacingAnsi(const HvlText& from, const HvlText& to)
{
    HvlText source = utf8ToAnsi(from), target = utf8ToAnsi(to);
    if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
    DeleteFileA(target.c_str());
    return MoveFileA(source.c_str(), target.c_str()) != 0;
}

}  // namespace

namespace hvl_system {

HvlText moduleFileName()
{
    if (isWideMode() && wideApi.GetModuleFileNameW) {
        std::unique_ptr<WCHAR[]> buffer(new WCHAR[kResultCapacity + 1]);
        DWORD length = wideApi.GetModuleFileNameW(nullptr, buffer.get(), kResultCapacity);
        if (length == 0 || length >= kResultCapacity) return HvlText();
        return wideToUtf8(WideString(buffer.get(), length));
    }
    std::unique_ptr<char[]> buffer(new char[kResultCapacity + 1]);
    DWORD length = GetModuleFileNameA(nullptr, buffer.get(), kResultCapacity);
    if (length == 0 || length >= kResultCapacity) return HvlText();
    return ansiToUtf8(HvlText(buffer.get(), length));
}

// Windows resolves relative paths itself when no base folder was set.
HvlText defaultBaseFolder()
{
    return HvlText();
}

bool findEntry(const HvlText& fullPath)
{
    HvlText pattern = fullPath;
    if (!pattern.empty() && pattern.back() == '\\') pattern = joinPath(pattern, "*.*");
    if (isWideMode() && wideApi.FindFirstFileW) return findWide(pattern);
    return findAnsi(pattern);
}

uint32_t plainAttributes(const HvlText& path)
{
    return attributesOf(path);
}

bool createDirectory(const HvlText& path)
{
    if (isWideMode() && wideApi.CreateDirectoryW) return wideApi.CreateDirectoryW(widePath(path).c_str(), nullptr) != 0;
    return CreateDirectoryA(utf8ToAnsi(path).c_str(), nullptr) != 0;
}

uint32_t queryAttributes(const HvlText& path)
{
    return attributesOf(path);
}

bool changeAttributes(const HvlText& path, uint32_t attributes)
{
    if (isWideMode() && wideApi.SetFileAttributesW)
        return wideApi.SetFileAttributesW(widePath(path).c_str(), settableAttributes(attributes)) != 0;
    return SetFileAttributesA(utf8ToAnsi(path).c_str(), settableAttributes(attributes)) != 0;
}

// The plain attribute query does not follow the last component, so a link
// or junction there shows its reparse-point bit.
// The plain attribute query does not follow the last component, so a link
// or junction there shows its reparse-point bit.
static_assert(kAttributeLink == FILE_ATTRIBUTE_REPARSE_POINT, "the link bit is the system's");
uint32_t pathAttributes(const HvlText& path)
{
    return attributesOf(path);
}

bool moveReplacing(const HvlText& from, const HvlText& to)
{
    if (isWideMode() && wideApi.MoveFileExW) return moveReplacingWide(from, to);
    return moveReplacingAnsi(from, to);
}

bool removeFile(const HvlText& path)
{
    uint32_t attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (attributes & FILE_ATTRIBUTE_READONLY) changeAttributes(path, 0);  // else it cannot be deleted
    if (isWideMode() && wideApi.DeleteFileW) return wideApi.DeleteFileW(widePath(path).c_str()) != 0;
    return DeleteFileA(utf8ToAnsi(path).c_str()) != 0;
}

}  // namespace hvl_system
