// The source tree as Windows keeps it: names in UTF-16, the attributes and
// last-write times of the file system, reparse points (symbolic links,
// junctions) refused unless followed.
#include <windows.h>

#include <algorithm>
#include <map>

#include "pack/pack_error.h"
#include "platform/file_system.h"
#include "platform/long_path.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "source_tree.h"

namespace {

// What a folder entry carries into the package; the directory bit aside.
constexpr uint32_t kKeptFileAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// A folder's read-only bit only marks it customised; it is not kept.
constexpr uint32_t kKeptFolderAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Attributes, last-write FILETIME and size of one entry, taken from a listing or from followPath,
// before they become a PackEntry.
struct FoundEntry {
    uint32_t attributes = 0;
    uint64_t lastWriteTime = 0;
    uint64_t size = 0;
};

// A folder on the way down, to tell a loop through a followed link.
struct FolderIdentity {
    // The volume serial number and file index together tell one file from another across the
    // system.
    DWORD volume;
    uint64_t index;
    bool operator==(const FolderIdentity& o) const { return volume == o.volume && index == o.index; }
};

uint64_t joinHalves(DWORD high, DWORD low)
{
    // e.g. high 1 and low 5 give 0x100000005.
    return (static_cast<uint64_t>(high) << 32) | low;
}

WideString systemPath(const std::string& path)
{
    return utf8ToWide(longPathForm(path));
}

// The entries of one folder, "." and ".." among them.
class DirectorySearch {
public:
    // The pattern folder\* matches every entry; FindExInfoBasic leaves the short 8.3 names
    // unfilled. A failed first call is kept in error, so atEntry is false at once.
    explicit DirectorySearch(const std::string& folder)
        : handle(FindFirstFileExW(systemPath(joinPath(folder, "*")).c_str(), FindExInfoBasic, &found,
                                  FindExSearchNameMatch, nullptr, 0))
    {
        if (handle == INVALID_HANDLE_VALUE) error = GetLastError();
    }
    ~DirectorySearch()
    {
        if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    }
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;

    bool atEntry() const { return handle != INVALID_HANDLE_VALUE && error == ERROR_SUCCESS; }
    const WIN32_FIND_DATAW& current() const { return found; }
    void next()
    {
        // The end of the listing also lands here, as ERROR_NO_MORE_FILES, which failed does not
        // count as a failure.
        if (!FindNextFileW(handle, &found)) error = GetLastError();
    }
    // Whether the listing ended early rather than at its last entry.
    bool failed() const { return error != ERROR_SUCCESS && error != ERROR_NO_MORE_FILES; }

private:
    WIN32_FIND_DATAW found;
    HANDLE handle;
    DWORD error = ERROR_SUCCESS;
};

// What a path leads to, a link followed: its attributes, time, size and
// identity. False when it leads nowhere.
bool followPath(const std::string& path, FoundEntry& entry, FolderIdentity& identity)
{
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all; without
    // FILE_FLAG_OPEN_REPARSE_POINT the open goes through links, so the information is the
    // target's. Only attributes are asked for, with all sharing, so files held open elsewhere can
    // still be queried.
    HANDLE h = CreateFileW(systemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    // Closed before ok is checked, so the handle is released on both paths.
    CloseHandle(h);
    if (!ok) return false;
    entry.attributes = info.dwFileAttributes;
    entry.lastWriteTime = joinHalves(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    entry.size = joinHalves(info.nFileSizeHigh, info.nFileSizeLow);
    identity = FolderIdentity{info.dwVolumeSerialNumber, joinHalves(info.nFileIndexHigh, info.nFileIndexLow)};
    return true;
}

class TreeWalker {
public:
    TreeWalker(const SourceTreeOptions& chosen, std::vector<PackEntry>& collected) : options(chosen), out(collected) {}

    void walk(const std::string& folder, const std::string& prefix)
    {
        // Keys are the UTF-8 names; walk copies them out so that sortAndCheckNames can order and
        // check them before any entry is described.
        std::map<std::string, FoundEntry> found = listFolder(folder);
        std::vector<std::string> names;
        for (const auto& [name, entry] : found)
            names.push_back(name);
        sortAndCheckNames(joinPath(folder, ""), names, prefix);
        for (const auto& n : names) {
            const std::string path = joinPath(folder, n);
            // n comes from the keys of found, so operator[] only looks up here and never inserts.
            FoundEntry entry = found[n];
            FolderIdentity identity{};
            // A reparse point is replaced by what it leads to, and only then is identity filled;
            // for other entries it stays zero.
            if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) entry = resolveLink(path, identity);
            PackEntry e = describe(path, prefix + n, entry);
            const bool isFolder = e.folder;
            out.push_back(std::move(e));
            if (!isFolder) continue;
            // A plain folder has no identity yet, so with followLinks it is fetched here; a
            // resolved link already has one from resolveLink, and without followLinks enter
            // ignores it.
            if (options.followLinks && !(found[n].attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                followPath(path, entry, identity);
            enter(path, identity);
            walk(path, prefix + n + "\\");
            ancestors.pop_back();
        }
    }

    // Identities matter only where links are followed: without them the
    // tree cannot lead back into itself.
    void enter(const std::string& folder, const FolderIdentity& identity)
    {
        if (!options.followLinks) return;
        if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
            throw PackError(folder + ": symbolic link loop (leads back into a folder that holds it)");
        ancestors.push_back(identity);
    }

private:
    static std::map<std::string, FoundEntry> listFolder(const std::string& folder)
    {
        std::map<std::string, FoundEntry> found;
        DirectorySearch search(folder);
        for (; search.atEntry(); search.next()) {
            const WIN32_FIND_DATAW& d = search.current();
            const std::string name = wideToUtf8(d.cFileName);
            if (name == "." || name == "..") continue;
            // The code takes an empty result from wideToUtf8 as a failed conversion, since a
            // listing never yields an empty name.
            if (name.empty()) throw PackError(folder + ": holds a name that is not valid UTF-16");
            FoundEntry& e = found[name];
            e.attributes = d.dwFileAttributes;
            e.lastWriteTime = joinHalves(d.ftLastWriteTime.dwHighDateTime, d.ftLastWriteTime.dwLowDateTime);
            e.size = joinHalves(d.nFileSizeHigh, d.nFileSizeLow);
        }
        // Reached only after the loop ends; failed tells a listing cut short from one that ran out
        // of entries.
        if (search.failed()) throw PackError(folder + ": cannot list the folder");
        return found;
    }

    FoundEntry resolveLink(const std::string& path, FolderIdentity& identity) const
    {
        if (!options.followLinks)
            throw PackError(path + ": symbolic links cannot be packed (--follow-links packs their targets)");
        FoundEntry target;
        // A target that is still a reparse point could not be resolved to a plain file or folder,
        // so it is refused as a dead end.
        if (!followPath(path, target, identity) || (target.attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            throw PackError(path + ": the symbolic link leads nowhere (or into a loop)");
        return target;
    }

    static PackEntry describe(const std::string& path, const std::string& name, const FoundEntry& found)
    {
        PackEntry e;
        e.name = name;
        // The long form, so that files deeper than 260 characters can be read.
        e.sourcePath = longPathForm(path);
        e.lastWriteTime = found.lastWriteTime;
        if (found.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            e.folder = true;
            // e.g. a folder with READONLY|HIDDEN (0x3) is kept as kAttributeDirectory plus HIDDEN;
            // the read-only bit is dropped.
            e.attributes = kAttributeDirectory | (found.attributes & kKeptFolderAttributes);
        } else if (found.attributes & FILE_ATTRIBUTE_DEVICE) {
            throw PackError(path + ": not a regular file or folder");
        } else {
            // e.g. READONLY|ARCHIVE|COMPRESSED (0x821) keeps 0x21; compression and other bits stay
            // behind.
            e.attributes = found.attributes & kKeptFileAttributes;
            e.size = found.size;
        }
        return e;
    }

    const SourceTreeOptions& options;
    std::vector<PackEntry>& out;
    std::vector<FolderIdentity> ancestors;
};

}  // namespace

std::vector<PackEntry> collectSourceTree(const std::string& folder, const SourceTreeOptions& options)
{
    // Made absolute first, so the long form built by systemPath and describe has a full path to
    // work from.
    const std::string absolute = makeAbsolute(folder);
    FoundEntry root;
    FolderIdentity identity{};
    // followPath goes through links, so the root may be a link to a folder even without
    // followLinks.
    if (!followPath(absolute, root, identity) || !(root.attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw PackError(folder + ": not a folder");
    std::vector<PackEntry> entries;
    TreeWalker walker(options, entries);
    // The root's identity goes first so that a followed link back to the root is refused as a
    // loop.
    walker.enter(absolute, identity);
    walker.walk(absolute, "");
    return entries;
}
