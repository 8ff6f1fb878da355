#include "source_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "pack/pack_error.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kReadOnly = 0x01;
constexpr uint32_t kDirectory = 0x10;
constexpr uint32_t kArchive = 0x20;

PackEntry describe(const fs::path& path, const std::string& name)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) throw PackError(path.string() + ": cannot read its attributes");
    PackEntry e;
    e.name = name;
    e.sourcePath = path.string();
    e.lastWriteTime = fileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    if (S_ISDIR(st.st_mode)) {
        e.folder = true;
        e.attributes = kDirectory;
    } else if (S_ISREG(st.st_mode)) {
        e.attributes = kArchive;
        e.size = static_cast<uint64_t>(st.st_size);
    } else if (S_ISLNK(st.st_mode)) {
        throw PackError(path.string() + ": symbolic links cannot be packed");
    } else {
        throw PackError(path.string() + ": not a regular file or folder");
    }
    if (!(st.st_mode & S_IWUSR)) e.attributes |= kReadOnly;
    return e;
}

void walk(const fs::path& folder, const std::string& prefix, std::vector<PackEntry>& out)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) throw PackError(folder.string() + ": cannot list the folder (" + ec.message() + ")");
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
        if (n.find('\\') != std::string::npos)
            throw PackError((folder / n).string() + ": names with a backslash cannot be stored");
        PackEntry e = describe(folder / n, prefix + n);
        bool isFolder = e.folder;
        out.push_back(std::move(e));
        if (isFolder) walk(folder / n, prefix + n + "\\", out);
    }
}

}  // namespace

uint64_t fileTimeFromUnix(int64_t seconds, int64_t nanoseconds)
{
    const int64_t epochDifference = 11644473600;  // seconds from 1601 to 1970
    int64_t ticks = (seconds + epochDifference) * 10000000 + nanoseconds / 100;
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

std::vector<PackEntry> collectSourceTree(const std::string& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw PackError(folder + ": not a folder");
    std::vector<PackEntry> entries;
    walk(fs::path(folder), "", entries);
    return entries;
}
