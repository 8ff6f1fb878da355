// Text from an archive on its way to a terminal.
#pragma once

#include <cstdint>
#include <string>

// `text` with every byte that could drive a terminal written as \xNN: the
// control characters (C0, DEL and C1) and the bytes of malformed UTF-8.
// Printable characters, the backslash included, pass unchanged.
std::string printableText(const std::string& text);

// C0 controls, DEL and the C1 controls: characters a terminal acts on.
inline bool isTerminalControl(uint32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}
