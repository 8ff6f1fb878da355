/*
 * Windows back end of the file stream. A mode index picks access and creation flags from a table,
 * and the opened handle then serves reads, writes, seeks and the setting of times and attributes.
 * Opening goes through the wide function with the long-path form when wide mode and that function
 * are available, and otherwise through the ANSI function with a converted path. Read and write
 * loop until the count is done or the system stops or fails, so a short result marks where they
 * ended. close puts back the closed-handle value that the other members test through isOpen.
 */
#include <windows.h>

#include <cstdint>

#include "platform/file_stream.h"
#include "platform/long_path.h"
#include "platform/paths.h"
#include "platform/system_calls.h"
#include "platform/text_encoding.h"
#include "platform/win32/wide_api.h"

const HvlFileHandle HvlFileStream::kClosedHandle = INVALID_HANDLE_VALUE;

namespace {

struct ModeFlags {
    DWORD access;
    DWORD creation;
};

// The table is indexed directly by the mode value, so its rows follow the mode numbering.
const ModeFlags modeFlags[] = {
    {GENERIC_READ, OPEN_EXISTING},
    {GENERIC_WRITE, OPEN_EXISTING},
    {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING},
    {GENERIC_WRITE, CREATE_ALWAYS},
    {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS},
    {GENERIC_WRITE | DELETE, CREATE_NEW},  // DELETE: see setDeleteWhenClosed
    {GENERIC_READ, OPEN_EXISTING},
};

// A named pipe's server could otherwise act with our token, and a pipe or
// device could make a read wait forever.
DWORD openAttributes(uint32_t mode)
{
    // SECURITY_SQOS_PRESENT with SECURITY_IDENTIFICATION lets a pipe server only identify the
    // caller, not impersonate it. Other modes keep plain attributes.
    if (mode == HvlFileStream::kReadDiskFile)
        return FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
    return FILE_ATTRIBUTE_NORMAL;
}

bool isDiskFileWithSize(HANDLE h)
{
    LARGE_INTEGER size;
    // Rejects pipes, consoles and other non-disk types, and any handle whose size cannot be read.
    return GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size) && size.QuadPart >= 0;
}

FILETIME toFileTime(uint64_t value)
{
    FILETIME t;
    // Splits the 64-bit count into halves: 0x0000000100000002 gives low 2 and high 1.
    t.dwLowDateTime = static_cast<DWORD>(value);
    t.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return t;
}

}  // namespace

// In wide mode through the long-path form: files deep below the destination
// pass the 260-character limit.
bool HvlFileStream::openSystemFile(const HvlText& absolutePath, uint32_t mode)
{
    const ModeFlags& flags = modeFlags[mode];
    const DWORD attributes = openAttributes(mode);
    HANDLE h;
    if (isWideMode() && wideApi.CreateFileW)
        h = wideApi.CreateFileW(utf8ToWide(longPathForm(absolutePath)).c_str(), flags.access, FILE_SHARE_READ, nullptr,
                                flags.creation, attributes, nullptr);
    else
        h = CreateFileA(utf8ToAnsi(absolutePath).c_str(), flags.access, FILE_SHARE_READ, nullptr, flags.creation,
                        attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // A disk-file read that lands on something else is closed and reported as failed, so the
    // handle is not kept.
    if (mode == kReadDiskFile && !isDiskFileWithSize(h)) {
        CloseHandle(h);
        return false;
    }
    fileHandle = h;
    return true;
}

uint64_t HvlFileStream::querySize() const
{
    LARGE_INTEGER size64;
    if (!GetFileSizeEx(fileHandle, &size64) || size64.QuadPart < 0) return 0;
    return static_cast<uint64_t>(size64.QuadPart);
}

bool HvlFileStream::close()
{
    if (isOpen()) CloseHandle(fileHandle);
    fileHandle = kClosedHandle;
    return true;
}

uint32_t HvlFileStream::read(void* target, uint32_t count)
{
    if (!isOpen()) return 0;
    uint8_t* out = static_cast<uint8_t*>(target);
    uint32_t done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!ReadFile(fileHandle, out + done, count - done, &n, nullptr)) break;
        // A successful read of zero bytes is the end of the file. A failed read stops without
        // setting the flag.
        if (n == 0) {
            eofFlag = 1;
            break;
        }
        done += n;
    }
    return done;
}

uint32_t HvlFileStream::write(const void* source, uint32_t count)
{
    if (!isOpen()) return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint32_t done = 0;
    while (done < count) {
        DWORD n = 0;
        // A write that reports zero bytes would otherwise loop forever, so it also stops.
        if (!WriteFile(fileHandle, in + done, count - done, &n, nullptr) || n == 0) break;
        done += n;
    }
    return done;
}

bool HvlFileStream::seek(uint64_t position)
{
    // Positions above INT64_MAX would turn negative in the signed LONGLONG.
    if (!isOpen() || position > static_cast<uint64_t>(INT64_MAX)) return false;
    LARGE_INTEGER target;
    target.QuadPart = static_cast<LONGLONG>(position);
    return SetFilePointerEx(fileHandle, target, nullptr, FILE_BEGIN) != 0;
}

uint64_t HvlFileStream::tell()
{
    LARGE_INTEGER zero, at;
    zero.QuadPart = 0;
    // A zero move from the current point reads the position without changing it. UINT64_MAX marks
    // failure.
    if (!isOpen() || !SetFilePointerEx(fileHandle, zero, &at, FILE_CURRENT)) return UINT64_MAX;
    return static_cast<uint64_t>(at.QuadPart);
}

bool HvlFileStream::setWriteTimeAndAttributes(uint64_t fileTime, uint32_t attributes)
{
    if (!isOpen()) return false;
    // Without the by-handle call, the time goes through the handle and the attributes through the
    // path, and both must succeed.
    if (!isWideMode() || !wideApi.SetFileInformationByHandle) {
        FILETIME t = toFileTime(fileTime);
        bool timed = SetFileTime(fileHandle, nullptr, nullptr, &t) != 0;
        return hvl_system::changeAttributes(makeAbsolute(fileName), attributes) && timed;
    }
    // Each file costs a round trip to the system per call, so both go in one.
    FILE_BASIC_INFO info = {};  // zero times: left as they are
    info.LastWriteTime.QuadPart = static_cast<LONGLONG>(fileTime);
    // Zero attributes would mean "unchanged" here.
    info.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    return wideApi.SetFileInformationByHandle(fileHandle, FileBasicInfo, &info, sizeof info) != 0;
}

bool HvlFileStream::setDeleteWhenClosed(bool deleted)
{
    if (!isOpen() || !isWideMode() || !wideApi.SetFileInformationByHandle) return false;
    FILE_DISPOSITION_INFO info;
    // Marks or unmarks the open file for deletion at its last close. This relies on the DELETE
    // access that the CREATE_NEW row of the mode table requests.
    info.DeleteFile = deleted ? TRUE : FALSE;
    return wideApi.SetFileInformationByHandle(fileHandle, FileDispositionInfo, &info, sizeof info) != 0;
}

bool HvlFileStream::canMarkForDeletion()
{
    return isWideMode() && wideApi.SetFileInformationByHandle;
}

bool HvlFileStream::lastWriteTime(uint64_t& fileTime) const
{
    FILETIME t;
    if (!isOpen() || !GetFileTime(fileHandle, nullptr, nullptr, &t)) return false;
    // Joins the halves back into the same 64-bit count that toFileTime splits.
    fileTime = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return true;
}
