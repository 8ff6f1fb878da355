#include "platform/long_path.h"

#include <vector>

namespace {

bool isSlash(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isDriveAbsolute(const std::string& p) { return p.size() >= 3 && isDriveLetter(p[0]) && p[1] == ':' && isSlash(p[2]); }

bool isUnc(const std::string& p) { return p.size() >= 3 && isSlash(p[0]) && isSlash(p[1]) && !isSlash(p[2]); }

bool isPrefixed(const std::string& p)
{
    return p.size() >= 4 && isSlash(p[0]) && isSlash(p[1]) && (p[2] == '?' || p[2] == '.') && isSlash(p[3]);
}

// The components of `rest`, split at either separator, without empty ones.
std::vector<std::string> componentsOf(const std::string& rest)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !isSlash(rest[i])) continue;
        if (i > begin) parts.push_back(rest.substr(begin, i - begin));
        begin = i + 1;
    }
    return parts;
}

void trimLast(std::string& component)
{
    while (!component.empty() && (component.back() == '.' || component.back() == ' ')) component.pop_back();
}

// "." and ".." resolved; `kept` components at the front (the server and
// share of a UNC path) are never taken away.
std::vector<std::string> resolveDots(const std::vector<std::string>& parts, size_t kept)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (i >= kept && part == ".") continue;
        if (i >= kept && part == "..") {
            if (out.size() > kept) out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    return out;
}

// The system trims every trailing dot and space from the last component and
// one trailing dot from the others; a component left empty goes.
void trimLikeTheSystem(std::vector<std::string>& parts, size_t kept)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = parts[i];
        if (i >= kept) {
            if (i + 1 == parts.size())
                trimLast(part);
            else if (part.back() == '.')
                part.pop_back();
        }
        if (!part.empty()) out.push_back(part);
    }
    parts.swap(out);
}

std::string joined(const std::string& root, const std::vector<std::string>& parts, bool trailingSeparator)
{
    std::string out = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '\\';
        out += parts[i];
    }
    if (trailingSeparator && !parts.empty()) out += '\\';
    return out;
}

}  // namespace

std::string longPathForm(const std::string& path)
{
    if (isPrefixed(path)) return path;
    const bool trailing = !path.empty() && isSlash(path.back());
    if (isDriveAbsolute(path)) {
        std::vector<std::string> parts = resolveDots(componentsOf(path.substr(3)), 0);
        trimLikeTheSystem(parts, 0);
        return joined("\\\\?\\" + path.substr(0, 2) + "\\", parts, trailing);
    }
    if (isUnc(path)) {
        // The server and the share stay, whatever follows.
        std::vector<std::string> parts = resolveDots(componentsOf(path.substr(2)), 2);
        trimLikeTheSystem(parts, 2);
        return joined("\\\\?\\UNC\\", parts, trailing);
    }
    return path;
}
