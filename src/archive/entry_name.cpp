#include "archive/entry_name.h"

#include <cstring>
#include "core/text.h"

#include "platform/text_encoding.h"
#include "platform/utf8_decoder.h"

namespace {

// Characters Windows refuses in a name or reads as something else: a drive
// or stream colon, wildcards (an existence check would match other files),
// redirection characters, NUL and the other control characters.
bool isForbiddenCharacter(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || std::strchr(":<>\"|?*", c) != nullptr;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool stemIs(const HvlText& name, size_t begin, size_t length, const char* word)
{
    for (size_t i = 0; i < length; ++i)
        if (lower(name[begin + i]) != word[i]) return false;
    return true;
}

// The unit after COM or LPT that makes a device: a digit, or a superscript
// one, two or three (U+00B9, U+00B2, U+00B3 in UTF-8).
bool isPortNumber(const HvlText& name, size_t begin, size_t length)
{
    if (length == 1) return name[begin] >= '0' && name[begin] <= '9';
    if (length != 2 || name[begin] != '\xC2') return false;
    const char c = name[begin + 1];
    return c == '\xB9' || c == '\xB2' || c == '\xB3';
}

// Windows opens a device, not a file, for these names in any folder, with
// any extension and trailing spaces.
bool isDeviceName(const HvlText& name, size_t begin, size_t end)
{
    size_t stem = begin;
    while (stem < end && name[stem] != '.')
        ++stem;
    while (stem > begin && name[stem - 1] == ' ')
        --stem;
    const size_t length = stem - begin;
    if (length == 3)
        return stemIs(name, begin, 3, "con") || stemIs(name, begin, 3, "prn") || stemIs(name, begin, 3, "aux") ||
               stemIs(name, begin, 3, "nul");
    return length > 3 && (stemIs(name, begin, 3, "com") || stemIs(name, begin, 3, "lpt")) &&
           isPortNumber(name, begin + 3, length - 3);
}

bool isSafeComponent(const HvlText& name, size_t begin, size_t end)
{
    if (begin == end) return false;
    if (isDeviceName(name, begin, end)) return false;
    for (size_t i = begin; i < end; ++i)
        if (name[i] != '.' && name[i] != ' ') return true;
    return false;
}

}  // namespace

bool isWindowsDeviceName(const HvlText& component)
{
    return isDeviceName(component, 0, component.size());
}

bool isSafeEntryName(const HvlText& name)
{
    if (name.empty() || name.size() > kMaxEntryNameBytes) return false;
    // Only well-formed UTF-8 decodes to exactly the characters checked below:
    // an overlong C0 AE would otherwise reach the system as a '.'.
    if (!utf8::isWellFormed(name)) return false;
    for (char c : name)
        if (isForbiddenCharacter(c)) return false;
    size_t begin = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isEntryNameSeparator(name[i])) continue;
        if (!isSafeComponent(name, begin, i)) return false;
        begin = i + 1;
    }
    return reachesSystemUnchanged(name);
}

bool isEntryNameSeparator(char c)
{
    return c == '\\' || c == '/';
}
