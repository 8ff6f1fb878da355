// Symbolic links planted by tests where a hostile package's victim would
// find them. Paths are this system's UTF-8 paths (backslashes allowed).
#pragma once

#include <string>

#include "platform/file_system.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/text_encoding.h"
#else
#include <unistd.h>
#endif

inline bool isLinkAt(const std::string& path)
{
    uint32_t attributes = pathAttributes(path);
    return attributes != kInvalidAttributes && (attributes & kAttributeLink);
}

// False where the system cannot make one: wine's CreateSymbolicLinkW, for
// one, reports success and makes nothing, hence the check at the end.
inline bool plantLink(const std::string& target, const std::string& link, bool toFolder)
{
#ifdef _WIN32
    const DWORD unprivileged = 0x2;  // honoured where developer mode allows it
    DWORD flags = (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | unprivileged;
    if (!CreateSymbolicLinkW(utf8ToWide(link).c_str(), utf8ToWide(target).c_str(), flags)) return false;
#else
    (void)toFolder;
    auto native = [](std::string p) {
        for (char& c : p)
            if (c == '\\') c = '/';
        return p;
    };
    if (::symlink(native(target).c_str(), native(link).c_str()) != 0) return false;
#endif
    return isLinkAt(link);
}

#define KVX_PLANT_LINK_OR_SKIP(target, link, toFolder) \
    if (plantLink(target, link, toFolder)) {           \
    } else                                             \
        GTEST_SKIP() << "this system cannot make symbolic links here"
