#include "archive/entry_name.h"

#include <string>

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool stemIs(const std::string& name, size_t begin, size_t length, const char* word)
{
    for (size_t i = 0; i < length; ++i)
        if (lower(name[begin + i]) != word[i]) return false;
    return true;
}

// Windows opens a device, not a file, for these names in any folder, with
// any extension and trailing spaces: CON, PRN, AUX, NUL, COM1-9, LPT1-9.
bool isDeviceName(const std::string& name, size_t begin, size_t end)
{
    size_t stem = begin;
    while (stem < end && name[stem] != '.') ++stem;
    while (stem > begin && name[stem - 1] == ' ') --stem;
    const size_t length = stem - begin;
    if (length == 3)
        return stemIs(name, begin, 3, "con") || stemIs(name, begin, 3, "prn") || stemIs(name, begin, 3, "aux") ||
               stemIs(name, begin, 3, "nul");
    return length == 4 && (stemIs(name, begin, 3, "com") || stemIs(name, begin, 3, "lpt")) &&
           name[begin + 3] >= '1' && name[begin + 3] <= '9';
}

bool isSafeComponent(const std::string& name, size_t begin, size_t end)
{
    if (begin == end) return false;
    if (isDeviceName(name, begin, end)) return false;
    for (size_t i = begin; i < end; ++i)
        if (name[i] != '.' && name[i] != ' ') return true;
    return false;
}

}  // namespace

bool isSafeEntryName(const std::string& name)
{
    if (name.empty()) return false;
    for (char c : name)
        if (c == ':' || c == '\0') return false;
    size_t begin = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isSeparator(name[i])) continue;
        if (!isSafeComponent(name, begin, i)) return false;
        begin = i + 1;
    }
    return true;
}
