/*
 * Helpers that write a small file tree and compare two trees. writeTree turns a list of TreeFile
 * records into folders and files, optionally clearing owner write. compareTrees scans both roots
 * with scan into maps keyed by relative path, then reports the first difference. It walks the
 * expected tree in sorted path order and then looks for names that exist only in the actual tree.
 */
#include "tree_compare.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

void writeTree(const std::string& root, const std::vector<TreeFile>& files)
{
    fs::create_directories(root);
    for (const auto& f : files) {
        fs::path p = fs::path(root) / fs::u8path(f.path);
        // A path ending in '/' is a folder: it gets no contents and no permission change, and any
        // readOnly flag on it is ignored.
        if (!f.path.empty() && f.path.back() == '/') {
            fs::create_directories(p);
            continue;
        }
        fs::create_directories(p.parent_path());
        // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
        // before the next line removes owner write.
        std::ofstream(p, std::ios::binary) << f.contents;
        if (f.readOnly) fs::permissions(p, fs::perms::owner_write, fs::perm_options::remove);
    }
}

namespace {

struct Node {
    bool folder;
    std::string contents;
    int64_t mtimeTicks;  // 100 ns units
    bool writable;
};

// Every entry under root is read into a Node: kind, full file contents, modification time and
// owner-write bit.
std::map<std::string, Node> scan(const std::string& root)
{
    std::map<std::string, Node> nodes;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        struct stat st;
        stat(it->path().c_str(), &st);
        // Ticks count from the Unix epoch, and both trees are scanned the same way, so the epoch
        // cancels out. Example: tv_sec 1, tv_nsec 250 gives 10000002, and nanoseconds below 100
        // are dropped.
        Node n{S_ISDIR(st.st_mode), "", (int64_t)st.st_mtim.tv_sec * 10000000 + st.st_mtim.tv_nsec / 100,
               (st.st_mode & S_IWUSR) != 0};
        if (!n.folder) {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            n.contents = s.str();
        }
        // The key is the path relative to root. The sorted map makes the reported first difference
        // the same from run to run.
        nodes[fs::relative(it->path(), root).string()] = n;
    }
    return nodes;
}

}  // namespace

std::string compareTrees(const std::string& expected, const std::string& actual)
{
    auto a = scan(expected), b = scan(actual);
    for (const auto& [name, node] : a) {
        auto it = b.find(name);
        if (it == b.end()) return name + ": missing";
        if (node.folder != it->second.folder) return name + ": kind differs";
        // For folders only existence and kind are compared, not their times or permissions.
        if (node.folder) continue;
        if (node.contents != it->second.contents) return name + ": contents differ";
        if (node.mtimeTicks != it->second.mtimeTicks) return name + ": modification time differs";
        if (node.writable != it->second.writable) return name + ": write permission differs";
    }
    // Names present only in the actual tree are reported after every expected name has been
    // checked.
    for (const auto& [name, node] : b)
        if (!a.count(name)) return name + ": unexpected";
    return "";
}
