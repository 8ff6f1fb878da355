/*
 * Splits, joins and resolves paths in the program's backslash terms, and keeps the process-wide
 * base folder that relative paths resolve against. baseFolderText is shared by every thread and is
 * touched only under baseFolderLock. baseFolder copies it under the lock and falls back to the
 * system default outside the lock when nothing was set, so makeAbsolute always resolves against
 * the base that is current at the time of the call.
 */
#include "platform/paths.h"

#include "platform/file_system.h"
#include "platform/lock.h"
#include "platform/system_calls.h"

namespace {

HvlLock baseFolderLock;
HvlText baseFolderText;

// Index of the last character accepted by `match`, or npos.
template <typename Match>
size_t lastIndexOf(const HvlText& text, Match match)
{
    // Counting down from the size and indexing with i - 1 lets an empty text end the loop without
    // wrapping the unsigned index.
    for (size_t i = text.size(); i > 0; --i)
        if (match(text[i - 1])) return i - 1;
    return HvlText::npos;
}

size_t lastSeparator(const HvlText& text)
{
    return lastIndexOf(text, isPathSeparator);
}
size_t lastColon(const HvlText& text)
{
    return lastIndexOf(text, [](char c) { return c == ':'; });
}

}  // namespace

bool isPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

HvlText directoryOf(const HvlText& path)
{
    size_t cut = lastSeparator(path);
    if (cut == HvlText::npos) return HvlText();
    HvlText folder = path.substr(0, cut);
    // A bare drive (or the root) keeps its separator: C:\file -> C:\.
    if (folder.empty() || folder.back() == ':') folder.push_back('\\');
    return folder;
}

HvlText joinPath(const HvlText& folder, const HvlText& name)
{
    if (folder.empty() || isPathSeparator(folder.back()) || folder.back() == ':') return folder + name;
    return folder + '\\' + name;
}

HvlText makeAbsolute(const HvlText& path)
{
    HvlText base = baseFolder();
    bool network = path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]);
    // A colon anywhere in the path counts as a drive, so such a path is returned as it is.
    if (network || path.find(':') != HvlText::npos) return path;
    if (!path.empty() && isPathSeparator(path[0])) {
        // With base C:\dir, \x becomes C:\x; a base with no colon, such as a POSIX folder, adds
        // nothing, and \x stays \x.
        size_t colon = lastColon(base);
        return (colon == HvlText::npos ? HvlText() : base.substr(0, colon + 1)) + path;
    }
    return joinPath(base, path);
}

void setBaseFolder()
{
    setBaseFolder(moduleFolder());
}

void setBaseFolder(const HvlText& folder)
{
    HvlLockGuard guard(baseFolderLock);
    baseFolderText = folder;
}

HvlText baseFolder()
{
    HvlText copy;
    {
        HvlLockGuard guard(baseFolderLock);
        copy = baseFolderText;
    }
    return copy.empty() ? hvl_system::defaultBaseFolder() : copy;
}
