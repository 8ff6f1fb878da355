#include "extractor/working_folder.h"

#include <windows.h>

#include <algorithm>

#include "platform/long_path.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace {

const char kLongPrefix[] = "\\\\?\\";
const char kLongUncPrefix[] = "\\\\?\\UNC\\";

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string withoutLongPrefix(const std::string& folder)
{
    if (startsWith(folder, kLongUncPrefix)) return "\\\\" + folder.substr(sizeof kLongUncPrefix - 1);
    if (startsWith(folder, kLongPrefix)) return folder.substr(sizeof kLongPrefix - 1);
    return folder;
}

}  // namespace

std::string workingFolderFor(const std::string& destination)
{
    std::string folder = destination;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    folder = makeAbsolute(withoutLongPrefix(folder));
    const size_t longestCurrentFolder = MAX_PATH - 2;
    if (isWideMode() && utf8ToWide(folder).size() > longestCurrentFolder) return longPathForm(folder);
    return folder;
}
