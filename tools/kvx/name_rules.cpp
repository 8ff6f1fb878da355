/*
 * Checks names for packing. componentProblem tests one component against what Windows and the
 * extractor accept, and findCaseCollision compares a folder's names through windowsCaseKey, which
 * upper-cases each UTF-16 unit the way Windows does when case does not count. The case mapping
 * comes from the system: the invariant locale on Windows, and glibc's C.UTF-8 tables elsewhere.
 */
#include "name_rules.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif
#include <wctype.h>

#include <cstring>
#include <map>

#include "archive/entry_name.h"
#include "pack/pack_error.h"
#include "platform/utf8_decoder.h"

namespace {

#ifdef _WIN32
// The system's own simple case mapping, one UTF-16 unit at a time.
uint32_t systemUpper(char16_t unit)
{
    wchar_t mapped = unit;
    // The unit is mapped in place; any result other than exactly one unit keeps the original unit.
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &mapped, 1, &mapped, 1, nullptr, nullptr, 0) != 1)
        return unit;
    return mapped;
}
#else
// glibc's built-in C.UTF-8 carries the Unicode simple case mappings, the
// same kind of one-to-one mapping Windows applies to each UTF-16 unit.
uint32_t systemUpper(char16_t unit)
{
    // Created once, on the first call, and kept for the whole process. If the locale is missing,
    // this call and every later one throw.
    static locale_t tables = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!tables) throw PackError("the C.UTF-8 character tables are missing");
    return towupper_l(unit, tables);
}
#endif

char16_t upperUnit(char16_t unit)
{
    // ASCII is mapped without the system: 'a' (0x61) becomes 'A' (0x41).
    if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    // Surrogate halves are returned unchanged, which leaves characters outside the Basic
    // Multilingual Plane as they are.
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
    const uint32_t upper = systemUpper(unit);
    // A mapping that would leave the Basic Multilingual Plane cannot fit in one unit, so the unit
    // is kept.
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

}  // namespace

// The order of the checks decides which reason the user sees: "a:b." reports the colon, not the
// trailing dot.
std::string componentProblem(const std::string& component)
{
    if (component.empty()) return "an empty name";
    if (!utf8::isWellFormed(component)) return "the name is not valid UTF-8";
    // Testing single bytes is enough because every byte of a multi-byte UTF-8 sequence is 0x80 or
    // above, so none can be mistaken for an ASCII character.
    for (char c : component) {
        if (c == '\\') return "a backslash, which separates folders in a package";
        // This test must come before strchr, which would match a zero byte against the string's
        // terminator.
        if (static_cast<unsigned char>(c) < 0x20) return "a control character, which Windows does not allow";
        if (std::strchr("<>:\"|?*", c)) return std::string("the character ") + c + ", which Windows does not allow";
    }
    const char last = component.back();
    if (last == '.' || last == ' ') return "a trailing dot or space, which Windows drops";
    if (isWindowsDeviceName(component)) return "a device name on Windows";
    if (!isSafeEntryName(component)) return "a name the extractor refuses";
    return {};
}

std::u16string windowsCaseKey(const std::string& name)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    std::u16string key;
    // Relies on well-formed input: each decoded sequence's length moves `at` forward.
    for (size_t at = 0; at < name.size();) {
        const utf8::Sequence s = utf8::decode(bytes + at, name.size() - at);
        at += s.length;
        uint16_t units[2];
        const size_t count = utf8::toUtf16(s.codePoint, units);
        for (size_t i = 0; i < count; ++i)
            key.push_back(upperUnit(units[i]));
    }
    return key;
}

std::optional<std::pair<size_t, size_t>> findCaseCollision(const std::vector<std::string>& names)
{
    std::map<std::u16string, size_t> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        // emplace keeps the first index stored under a key. For {"Read.me", "README.ME"} the
        // second insert fails and the pair (0, 1) is returned.
        auto [at, added] = seen.emplace(windowsCaseKey(names[i]), i);
        if (!added) return std::make_pair(at->second, i);
    }
    return std::nullopt;
}
