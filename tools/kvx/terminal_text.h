// Text from an archive on its way to a terminal.
#pragma once

#include <string>

// `text` with every byte that could drive a terminal written as \xNN: the
// control characters (C0, DEL and C1) and the bytes of malformed UTF-8.
// Printable characters, the backslash included, pass unchanged.
std::string printableText(const std::string& text);
