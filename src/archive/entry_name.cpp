#include "archive/entry_name.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isSafeComponent(const std::string& name, size_t begin, size_t end)
{
    if (begin == end) return false;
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
