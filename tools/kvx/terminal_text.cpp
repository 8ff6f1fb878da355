/*
 * Makes archive text fit to print by decoding UTF-8 one sequence at a time: well-formed characters
 * that are not controls are copied as they are, while controls and malformed sequences are written
 * byte by byte as \xNN escapes.
 */
#include "terminal_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/utf8_decoder.h"

namespace {

void appendEscaped(std::string& out, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Five bytes: backslash, x, two hex digits and the terminator.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", bytes[i]);
        out += escape;
    }
}

}  // namespace

std::string printableText(const std::string& text)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::string out;
    // The input size is a lower bound; each escaped byte takes four.
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const utf8::Sequence s = utf8::decode(bytes + at, text.size() - at);
        // e.g. ESC in "a\x1b[31m" becomes \x1b, and U+0085 (bytes C2 85) is a C1 control, so it
        // becomes \xc2\x85, while "é" (C3 A9) passes.
        if (!s.wellFormed || isTerminalControl(s.codePoint))
            appendEscaped(out, bytes + at, s.length);
        else
            out.append(text, at, s.length);
        at += s.length;
    }
    return out;
}
