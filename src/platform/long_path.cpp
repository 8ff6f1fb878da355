#include "platform/long_path.h"

namespace {

bool isSlash(char c)
{
    return c == '\\' || c == '/';
}

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDriveAbsolute(const HvlText& p)
{
    return p.size() >= 3 && isDriveLetter(p[0]) && p[1] == ':' && isSlash(p[2]);
}

bool isUnc(const HvlText& p)
{
    return p.size() >= 3 && isSlash(p[0]) && isSlash(p[1]) && !isSlash(p[2]);
}

bool isPrefixed(const HvlText& p)
{
    return p.size() >= 4 && isSlash(p[0]) && isSlash(p[1]) && (p[2] == '?' || p[2] == '.') && isSlash(p[3]);
}

// Reads the component that starts at or after `at` (separators skipped);
// `at` moves past it. False at the end of the path. Each call consumes at
// least one character or ends, so a loop over it ends.
bool nextComponent(const HvlText& path, size_t& at, HvlText& component)
{
    while (at < path.size() && isSlash(path[at]))
        ++at;
    if (at >= path.size()) return false;
    const size_t begin = at;
    while (at < path.size() && !isSlash(path[at]))
        ++at;
    component.assign(path.data() + begin, at - begin);
    return true;
}

bool onlySeparatorsFrom(const HvlText& path, size_t at)
{
    for (; at < path.size(); ++at)
        if (!isSlash(path[at])) return false;
    return true;
}

// The system trims every trailing dot and space from the last component of
// a plain path and one trailing dot from the others.
void trimLikeTheSystem(HvlText& component, bool last)
{
    if (!last) {
        if (component.back() == '.') component.pop_back();
        return;
    }
    while (!component.empty() && (component.back() == '.' || component.back() == ' '))
        component.pop_back();
}

// Appends the components from `at` on to `out`, each after a backslash:
// "." goes, ".." takes away the last one appended (never any of the first
// `rootLength` characters), and dots and spaces are trimmed.
void appendNormalised(HvlText& out, size_t rootLength, const HvlText& path, size_t at)
{
    HvlText component;
    while (nextComponent(path, at, component)) {
        if (component == ".") continue;
        if (component == "..") {
            // Every component appended after the root begins with a backslash.
            if (out.size() > rootLength) out.resize(out.rfind('\\'));
            continue;
        }
        trimLikeTheSystem(component, onlySeparatorsFrom(path, at));
        if (component.empty()) continue;
        out += '\\';
        out += component;
    }
}

}  // namespace

HvlText longPathForm(const HvlText& path)
{
    if (isPrefixed(path)) return path;
    HvlText out;
    size_t at;
    if (isDriveAbsolute(path)) {
        out = "\\\\?\\" + path.substr(0, 2);
        at = 3;
    } else if (isUnc(path)) {
        // The server and the share stay as they are, whatever follows.
        out = "\\\\?\\UNC";
        at = 2;
        HvlText component;
        for (int i = 0; i < 2 && nextComponent(path, at, component); ++i)
            out += '\\' + component;
    } else {
        return path;
    }
    const size_t rootLength = out.size();
    appendNormalised(out, rootLength, path, at);
    const bool bareDrive = out.size() == rootLength && path[1] == ':';
    if (isSlash(path.back()) || bareDrive) out += '\\';
    return out;
}
