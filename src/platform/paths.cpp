#include "platform/paths.h"

#include "platform/file_system.h"
#include "platform/lock.h"
#include "platform/system_calls.h"

namespace {

HvlLock baseFolderLock;
std::string baseFolderText;

// Index of the last character accepted by `match`, or npos.
template <typename Match>
size_t lastIndexOf(const std::string& text, Match match)
{
    for (size_t i = text.size(); i > 0; --i)
        if (match(text[i - 1])) return i - 1;
    return std::string::npos;
}

size_t lastSeparator(const std::string& text) { return lastIndexOf(text, isPathSeparator); }
size_t lastColon(const std::string& text)
{
    return lastIndexOf(text, [](char c) { return c == ':'; });
}

}  // namespace

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string directoryOf(const std::string& path)
{
    size_t cut = lastSeparator(path);
    if (cut == std::string::npos) return std::string();
    std::string folder = path.substr(0, cut);
    // A bare drive (or the root) keeps its separator: C:\file -> C:\.
    if (folder.empty() || folder.back() == ':') folder.push_back('\\');
    return folder;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || isPathSeparator(folder.back()) || folder.back() == ':') return folder + name;
    return folder + '\\' + name;
}

std::string makeAbsolute(const std::string& path)
{
    std::string base = baseFolder();
    bool network = path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]);
    if (network || path.find(':') != std::string::npos) return path;
    if (!path.empty() && isPathSeparator(path[0])) {
        size_t colon = lastColon(base);
        return (colon == std::string::npos ? std::string() : base.substr(0, colon + 1)) + path;
    }
    return joinPath(base, path);
}

void setBaseFolder() { setBaseFolder(moduleFolder()); }

void setBaseFolder(const std::string& folder)
{
    HvlLockGuard guard(baseFolderLock);
    baseFolderText = folder;
}

std::string baseFolder()
{
    std::string copy;
    {
        HvlLockGuard guard(baseFolderLock);
        copy = baseFolderText;
    }
    return copy.empty() ? hvl_system::defaultBaseFolder() : copy;
}
