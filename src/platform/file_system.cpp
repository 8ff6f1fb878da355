#include "platform/file_system.h"

#include "platform/paths.h"
#include "platform/system_calls.h"

#include "core/array.h"

HvlText moduleFileName()
{
    return hvl_system::moduleFileName();
}

HvlText moduleFolder()
{
    HvlText name = moduleFileName();
    for (size_t i = name.size(); i > 0; --i)
        if (isPathSeparator(name[i - 1])) return name.substr(0, i - 1);
    return name;
}

bool pathExists(const HvlText& path)
{
    return hvl_system::findEntry(makeAbsolute(path));
}

namespace {

bool isFolderAt(const HvlText& full)
{
    const uint32_t attributes = hvl_system::plainAttributes(full);
    return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) != 0;
}

// Index of the last separator before `end`, or npos.
size_t lastSeparatorBefore(const HvlText& path, size_t end)
{
    for (size_t i = end; i > 0; --i)
        if (isPathSeparator(path[i - 1])) return i - 1;
    return HvlText::npos;
}

}  // namespace

bool createFolderTree(const HvlText& path)
{
    const HvlText full = makeAbsolute(path);
    const uint32_t attributes = hvl_system::plainAttributes(full);
    if (attributes != kInvalidAttributes) return (attributes & kAttributeDirectory) != 0;
    if (hvl_system::createDirectory(full)) return true;

    // Walk up the path as given to the nearest ancestor that stands or can be
    // made, remembering where each missing one ends, then make them downward.
    // A loop, not a call per level: an archive's name may nest thousands deep.
    HvlArray<size_t> missingEnds;
    size_t end = path.size();
    for (size_t cut; (cut = lastSeparatorBefore(path, end)) != HvlText::npos; end = cut) {
        const HvlText ancestor = makeAbsolute(path.substr(0, cut));
        if (hvl_system::plainAttributes(ancestor) != kInvalidAttributes) break;
        if (hvl_system::createDirectory(ancestor)) break;
        missingEnds.push_back(cut);
    }
    for (size_t i = missingEnds.size(); i > 0; --i)
        hvl_system::createDirectory(makeAbsolute(path.substr(0, missingEnds[i - 1])));
    if (hvl_system::createDirectory(full)) return true;
    // With a trailing separator the loop has already made this very folder;
    // what counts is that a folder now stands there.
    return isFolderAt(full);
}

uint32_t getAttributes(const HvlText& path)
{
    return hvl_system::queryAttributes(path);
}

bool setAttributes(const HvlText& path, uint32_t attributes)
{
    return hvl_system::changeAttributes(path, attributes);
}

uint32_t pathAttributes(const HvlText& path)
{
    return hvl_system::pathAttributes(makeAbsolute(path));
}

bool createFolder(const HvlText& path)
{
    return hvl_system::createDirectory(makeAbsolute(path));
}

bool replaceFile(const HvlText& from, const HvlText& to, uint32_t oldAttributes)
{
    if (oldAttributes != kInvalidAttributes) {
        if (oldAttributes & (kAttributeLink | kAttributeDirectory)) return false;
        // The old file's attributes go with it, so clearing them all is fine.
        constexpr uint32_t kBlocking = kAttributeReadOnly | kAttributeHidden | kAttributeSystem;
        if ((oldAttributes & kBlocking) && !setAttributes(makeAbsolute(to), 0)) return false;
        return hvl_system::moveReplacing(makeAbsolute(from), makeAbsolute(to));
    }
    if (hvl_system::moveReplacing(makeAbsolute(from), makeAbsolute(to))) return true;
    // Something the caller did not know of stands there after all.
    uint32_t found = pathAttributes(to);
    return found != kInvalidAttributes && replaceFile(from, to, found);
}

bool removeFile(const HvlText& path)
{
    return hvl_system::removeFile(makeAbsolute(path));
}
