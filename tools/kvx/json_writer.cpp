#include "json_writer.h"

#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence at p (at most `left` bytes), 0 if invalid.
size_t utf8SequenceLength(const unsigned char* p, size_t left)
{
    size_t n = p[0] < 0x80 ? 1 : (p[0] >> 5) == 6 ? 2 : (p[0] >> 4) == 14 ? 3 : (p[0] >> 3) == 30 ? 4 : 0;
    if (n == 0 || n > left) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        unsigned char c = *p;
        size_t n = utf8SequenceLength(p, left);
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || n == 0) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            n = 1;
        } else {
            out.append(reinterpret_cast<const char*>(p), n);
        }
        if (n == 0) n = 1;
        p += n;
        left -= n;
    }
    return out + "\"";
}
