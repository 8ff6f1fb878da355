/*
 * Builds a JSON string literal by walking the text one UTF-8 sequence at a time and choosing an
 * escape for each sequence; well-formed printable text is copied through byte for byte.
 */
#include "json_writer.h"

#include <cstdint>
#include <cstdio>

#include "platform/utf8_decoder.h"
#include "terminal_text.h"

namespace {

void appendUnicodeEscape(std::string& out, unsigned value)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    out += escape;
}

}  // namespace

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t at = 0; at < text.size();) {
        const utf8::Sequence s = utf8::decode(bytes + at, text.size() - at);
        const uint8_t c = bytes[at];
        // A malformed sequence spans s.length bytes, and `c` is only its first byte, so it is not
        // used as a character here.
        if (!s.wellFormed) {
            // Each byte of the malformed sequence on its own.
            for (size_t i = 0; i < s.length; ++i)
                appendUnicodeEscape(out, bytes[at + i]);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (isTerminalControl(s.codePoint)) {
            // Control characters, C1 included, so that a listing cannot drive a terminal.
            appendUnicodeEscape(out, s.codePoint);
        } else {
            // Copies the whole sequence, so a multi-byte character passes through unescaped.
            out.append(text, at, s.length);
        }
        at += s.length;
    }
    return out + "\"";
}
