/*
 * Turns a destination into a working folder: backslashes only, long-path prefix removed, made
 * absolute, and in wide mode put back in long-path form when too long in UTF-16.
 */
#include "extractor/working_folder.h"

#include <windows.h>

#include <algorithm>

#include "platform/long_path.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace {

const char kLongPrefix[] = "\\\\?\\";
const char kLongUncPrefix[] = "\\\\?\\UNC\\";

HvlText withoutLongPrefix(const HvlText& folder)
{
    // sizeof counts the terminating null, hence the minus one: \\?\UNC\srv\share becomes
    // \\srv\share.
    if (folder.starts_with(kLongUncPrefix)) return "\\\\" + folder.substr(sizeof kLongUncPrefix - 1);
    if (folder.starts_with(kLongPrefix)) return folder.substr(sizeof kLongPrefix - 1);
    return folder;
}

}  // namespace

HvlText workingFolderFor(const HvlText& destination)
{
    HvlText folder = destination;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    folder = makeAbsolute(withoutLongPrefix(folder));
    const size_t longestCurrentFolder = MAX_PATH - 2;
    if (isWideMode() && utf8ToWide(folder).size() > longestCurrentFolder) return longPathForm(folder);
    return folder;
}
