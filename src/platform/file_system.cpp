#include "platform/file_system.h"

#include "platform/paths.h"
#include "platform/system_calls.h"

std::string moduleFileName() { return hvl_system::moduleFileName(); }

std::string moduleFolder()
{
    std::string name = moduleFileName();
    for (size_t i = name.size(); i > 0; --i)
        if (isPathSeparator(name[i - 1])) return name.substr(0, i - 1);
    return name;
}

bool pathExists(const std::string& path) { return hvl_system::findEntry(makeAbsolute(path)); }

bool createFolderTree(const std::string& path)
{
    std::string full = makeAbsolute(path);
    uint32_t attributes = hvl_system::plainAttributes(full);
    if (attributes != kInvalidAttributes) return (attributes & kAttributeDirectory) != 0;
    if (hvl_system::createDirectory(full)) return true;

    // Make the parent (split in the path as given) and try once more. Every
    // step is on a strictly shorter text, so the recursion ends.
    size_t cut = std::string::npos;
    for (size_t i = path.size(); i > 0; --i)
        if (isPathSeparator(path[i - 1])) {
            cut = i - 1;
            break;
        }
    if (cut == std::string::npos) return false;
    createFolderTree(path.substr(0, cut));
    if (hvl_system::createDirectory(full)) return true;
    // With a trailing separator the recursion has already made this very
    // folder; what counts is that a folder now stands there.
    attributes = hvl_system::plainAttributes(full);
    return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) != 0;
}

uint32_t getAttributes(const std::string& path) { return hvl_system::queryAttributes(path); }

bool setAttributes(const std::string& path, uint32_t attributes)
{
    return hvl_system::changeAttributes(path, attributes);
}

uint32_t pathAttributes(const std::string& path) { return hvl_system::pathAttributes(makeAbsolute(path)); }

bool createFolder(const std::string& path) { return hvl_system::createDirectory(makeAbsolute(path)); }

bool replaceFile(const std::string& from, const std::string& to, uint32_t oldAttributes)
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

bool removeFile(const std::string& path) { return hvl_system::removeFile(makeAbsolute(path)); }
