/*
 * Walks a POSIX folder depth first and records a PackEntry for each file and folder in archive
 * order. collectSourceTree stats the root, registers its identity as the first ancestor and starts
 * TreeWalker::walk. walk lists and sorts each folder's names, reads each name's attributes
 * (following a link only when allowed), appends its entry and then descends into folders. The
 * ancestors stack of device and inode pairs is pushed by enter before each descent and popped
 * after it, so a followed link back into an enclosing folder is refused.
 */
#include "source_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "pack/pack_error.h"
#include "platform/file_system.h"

namespace fs = std::filesystem;

namespace {

// A folder on the way down from the packed folder, to tell a link loop.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity& o) const { return device == o.device && inode == o.inode; }
};

class TreeWalker {
public:
    TreeWalker(const SourceTreeOptions& chosen, std::vector<PackEntry>& collected) : options(chosen), out(collected) {}

    void walk(const fs::path& folder, const std::string& prefix)
    {
        const std::vector<std::string> names = checkedNames(folder, prefix);
        for (const auto& n : names) {
            // attributesOf has already replaced a followed link by its target, so a link to a
            // folder is described and entered as that folder.
            struct stat st = attributesOf(folder / n);
            PackEntry e = describe(folder / n, prefix + n, st);
            // Read before the move, because e is left moved-from once it is in out.
            const bool isFolder = e.folder;
            out.push_back(std::move(e));
            if (!isFolder) continue;
            // The stack holds only the current path: the pop after walk returns means a folder
            // reached twice through links from sibling places is packed twice, while only a link
            // to an ancestor counts as a loop.
            enter(folder / n, st);
            // Archive names use a backslash between levels whatever the system separator is, so
            // "a" inside "docs" is named "docs\a".
            walk(folder / n, prefix + n + "\\");
            ancestors.pop_back();
        }
    }

    void enter(const fs::path& folder, const struct stat& st)
    {
        const FolderIdentity id{st.st_dev, st.st_ino};
        if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end())
            throw PackError(folder.string() + ": symbolic link loop (leads back into a folder that holds it)");
        ancestors.push_back(id);
    }

    struct stat attributesOf(const fs::path& path) const
    {
        struct stat st;
        // lstat first, so a link is seen as a link and not as what it points at.
        if (lstat(path.c_str(), &st) != 0) throw PackError(path.string() + ": cannot read its attributes");
        if (!S_ISLNK(st.st_mode)) return st;
        if (!options.followLinks)
            throw PackError(path.string() + ": symbolic links cannot be packed (--follow-links packs their targets)");
        // stat follows the whole chain of links; it fails for a dangling target and for a chain
        // the system gives up on, both reported the same way.
        if (stat(path.c_str(), &st) != 0)
            throw PackError(path.string() + ": the symbolic link leads nowhere (or into a loop)");
        return st;
    }

private:
    // The folder's names, sorted, each fit to unpack on Windows.
    static std::vector<std::string> checkedNames(const fs::path& folder, const std::string& prefix)
    {
        std::vector<std::string> names;
        std::error_code ec;
        // The error_code overloads turn a listing failure into a PackError; the loop stops at the
        // first error.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        if (ec) throw PackError(folder.string() + ": cannot list the folder (" + ec.message() + ")");
        // Appending an empty element gives the trailing separator that sortAndCheckNames expects.
        sortAndCheckNames((folder / "").string(), names, prefix);
        return names;
    }

    static PackEntry describe(const fs::path& path, const std::string& name, const struct stat& st)
    {
        PackEntry e;
        e.name = name;
        e.sourcePath = path.string();
        e.lastWriteTime = fileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        if (S_ISDIR(st.st_mode)) {
            e.folder = true;
            e.attributes = kAttributeDirectory;
        } else if (S_ISREG(st.st_mode)) {
            e.attributes = kAttributeArchive;
            e.size = static_cast<uint64_t>(st.st_size);
        } else {
            throw PackError(path.string() + ": not a regular file or folder");
        }
        // Only the owner's write bit decides: mode 0444 gives read-only, 0644 does not.
        if (!(st.st_mode & S_IWUSR)) e.attributes |= kAttributeReadOnly;
        return e;
    }

    const SourceTreeOptions& options;
    std::vector<PackEntry>& out;
    std::vector<FolderIdentity> ancestors;
};

}  // namespace

std::vector<PackEntry> collectSourceTree(const std::string& folder, const SourceTreeOptions& options)
{
    struct stat st;
    // stat follows links, so the root itself may be a link to a folder even when followLinks is
    // off.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw PackError(folder + ": not a folder");
    std::vector<PackEntry> entries;
    TreeWalker walker(options, entries);
    // The root's identity goes first so that a link pointing back at the root is caught as a loop.
    walker.enter(fs::path(folder), st);
    walker.walk(fs::path(folder), "");
    return entries;
}
