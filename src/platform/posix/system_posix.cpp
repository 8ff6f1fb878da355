#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/file_mode.h"
#include "platform/posix/native_path.h"
#include "platform/system_calls.h"

namespace {

bool statPath(const HvlText& path, struct stat& info)
{
    return ::stat(nativePath(path).c_str(), &info) == 0;
}

// Windows-style attributes from a POSIX mode. A missing owner write bit is
// the read-only attribute; folders never report it, since on Windows a
// read-only folder still accepts new files.
uint32_t attributesFromMode(mode_t mode)
{
    if (S_ISDIR(mode)) return kAttributeDirectory;
    uint32_t attributes = kAttributeArchive;
    if (!(mode & S_IWUSR)) attributes |= kAttributeReadOnly;
    return attributes;
}

}  // namespace

namespace hvl_system {

HvlText moduleFileName()
{
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return HvlText();
    return HvlText(buffer.data(), static_cast<size_t>(n));
}

HvlText defaultBaseFolder()
{
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return HvlText();
        buffer.resize(buffer.size() * 2);
    }
    return HvlText(buffer.data());
}

bool findEntry(const HvlText& fullPath)
{
    HvlText native = nativePath(fullPath);
    if (!native.empty() && native.back() == '/') {
        // Searching a folder's contents finds at least its dot entries.
        DIR* folder = ::opendir(native.c_str());
        if (!folder) return false;
        ::closedir(folder);
        return true;
    }
    struct stat info;
    return ::lstat(native.c_str(), &info) == 0;
}

uint32_t plainAttributes(const HvlText& path)
{
    struct stat info;
    return statPath(path, info) ? attributesFromMode(info.st_mode) : kInvalidAttributes;
}

bool createDirectory(const HvlText& path)
{
    return ::mkdir(nativePath(path).c_str(), 0777) == 0;
}

uint32_t queryAttributes(const HvlText& path)
{
    return plainAttributes(path);
}

bool changeAttributes(const HvlText& path, uint32_t attributes)
{
    struct stat info;
    if (!statPath(path, info)) return false;
    if (S_ISDIR(info.st_mode)) return true;
    mode_t wanted = modeWithAttributes(info.st_mode, attributes);
    if (wanted == (info.st_mode & 07777)) return true;
    return ::chmod(nativePath(path).c_str(), wanted) == 0;
}

uint32_t pathAttributes(const HvlText& path)
{
    struct stat info;
    if (::lstat(nativePath(path).c_str(), &info) != 0) return kInvalidAttributes;
    return S_ISLNK(info.st_mode) ? kAttributeLink : attributesFromMode(info.st_mode);
}

// rename() replaces the name itself: a link there is replaced, not followed,
// and the old file's permissions do not matter.
bool moveReplacing(const HvlText& from, const HvlText& to)
{
    return ::rename(nativePath(from).c_str(), nativePath(to).c_str()) == 0;
}

bool removeFile(const HvlText& path)
{
    return ::unlink(nativePath(path).c_str()) == 0;
}

}  // namespace hvl_system
