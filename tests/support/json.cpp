/*
 * Parses JSON text into JsonValue trees and implements the typed accessors. JsonParser is a
 * recursive-descent reader and a friend of JsonValue, so it fills the private fields directly: the
 * kind, the flag, text holding string contents or the verbatim number literal, and, for objects,
 * names and elements kept in parallel. Accessors check the kind through expect and convert number
 * text only when asked, so integers wider than a double read back exactly. Every fault becomes a
 * JsonError, and readJsonFile turns that into a test failure.
 */
#include "support/json.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_files.h"

namespace {

// parseValue fails once depth passes this bound. The top value is depth 0, so input nested 202
// containers deep throws instead of exhausting the stack through recursion.
constexpr int kMaxDepth = 200;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes one code point as 1 to 4 UTF-8 bytes. Example: U+00E9 gives 0xC3 0xA9. Lone surrogates
// never get here, because parseUnicodeEscape rejects them.
void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

const char* kindName(JsonValue::Kind kind)
{
    switch (kind) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Bool:
            return "bool";
        case JsonValue::Kind::Number:
            return "number";
        case JsonValue::Kind::String:
            return "string";
        case JsonValue::Kind::Array:
            return "array";
        case JsonValue::Kind::Object:
            return "object";
    }
    return "?";
}

// Magnitude of an integer literal's digits; throws past UINT64_MAX.
uint64_t parseMagnitude(const std::string& digits)
{
    uint64_t value = 0;
    for (char c : digits) {
        uint64_t d = uint64_t(c - '0');
        // Checks before multiplying, so the value never wraps. Example: at the last digit of
        // 18446744073709551616, value 1844674407370955161 exceeds (UINT64_MAX - 6) / 10 =
        // 1844674407370955160 and throws, while a last digit of 5 fits exactly.
        if (value > (UINT64_MAX - d) / 10) throw JsonError("integer out of range: " + digits);
        value = value * 10 + d;
    }
    return value;
}

}  // namespace

// Recursive descent over the whole text; `pos` only ever moves forward.
class JsonParser {
public:
    // Only a reference is kept, so the source string must outlive the parser; parseJson uses it
    // within one expression.
    explicit JsonParser(const std::string& source) : text(source) {}

    JsonValue parseDocument()
    {
        // Skips a UTF-8 byte order mark. On text shorter than three bytes, compare simply reports
        // a mismatch.
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
        JsonValue value = parseValue(0);
        skipSpace();
        // A complete value followed by anything but whitespace, such as "1 2", is refused.
        if (pos != text.size()) fail("trailing characters");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        // The offset is pos at the moment of failure, so it points at or just past the offending
        // byte.
        throw JsonError("JSON: " + why + " at offset " + std::to_string(pos));
    }

    void skipSpace()
    {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    }

    bool atEnd() const { return pos >= text.size(); }

    void expectLiteral(const char* word)
    {
        // pos advances with each matched letter. "tru" fails at the end, and "trux" fails at the
        // 'x'.
        for (const char* w = word; *w; ++w, ++pos)
            if (atEnd() || text[pos] != *w) fail(std::string("expected ") + word);
    }

    JsonValue parseValue(int depth)
    {
        if (depth > kMaxDepth) fail("nesting too deep");
        skipSpace();
        if (atEnd()) fail("unexpected end");
        JsonValue value;
        char c = text[pos];
        if (c == '{') {
            parseObject(value, depth);
        } else if (c == '[') {
            parseArray(value, depth);
        } else if (c == '"') {
            value.type = JsonValue::Kind::String;
            value.text = parseString();
        } else if (c == 't') {
            expectLiteral("true");
            value.type = JsonValue::Kind::Bool;
            value.flag = true;
        } else if (c == 'f') {
            expectLiteral("false");
            value.type = JsonValue::Kind::Bool;
        } else if (c == 'n') {
            expectLiteral("null");
        } else if (c == '-' || isDigit(c)) {
            value.type = JsonValue::Kind::Number;
            value.text = parseNumber();
        } else {
            fail("unexpected character");
        }
        return value;
    }

    void parseObject(JsonValue& value, int depth)
    {
        value.type = JsonValue::Kind::Object;
        ++pos;  // '{'
        skipSpace();
        if (!atEnd() && text[pos] == '}') {
            ++pos;
            return;
        }
        for (;;) {
            skipSpace();
            // After a comma a member name is required, so a trailing comma as in {"a":1,} fails
            // here.
            if (atEnd() || text[pos] != '"') fail("expected member name");
            // Duplicate names are all kept in order; find returns the first one.
            value.names.push_back(parseString());
            skipSpace();
            if (atEnd() || text[pos] != ':') fail("expected ':'");
            ++pos;
            value.elements.push_back(parseValue(depth + 1));
            skipSpace();
            if (atEnd()) fail("unterminated object");
            if (text[pos] == '}') {
                ++pos;
                return;
            }
            if (text[pos] != ',') fail("expected ',' or '}'");
            ++pos;
        }
    }

    void parseArray(JsonValue& value, int depth)
    {
        value.type = JsonValue::Kind::Array;
        ++pos;  // '['
        skipSpace();
        if (!atEnd() && text[pos] == ']') {
            ++pos;
            return;
        }
        for (;;) {
            // A trailing comma as in [1,] reaches parseValue at ']' and fails as an unexpected
            // character.
            value.elements.push_back(parseValue(depth + 1));
            skipSpace();
            if (atEnd()) fail("unterminated array");
            if (text[pos] == ']') {
                ++pos;
                return;
            }
            if (text[pos] != ',') fail("expected ',' or ']'");
            ++pos;
        }
    }

    uint32_t parseHex4()
    {
        // pos never exceeds the text size here, so the subtraction cannot wrap.
        if (text.size() - pos < 4) fail("short \\u escape");
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i, ++pos) {
            int v = hexValue(text[pos]);
            if (v < 0) fail("bad \\u escape");
            code = code << 4 | uint32_t(v);
        }
        return code;
    }

    uint32_t parseUnicodeEscape()
    {
        uint32_t code = parseHex4();
        if (code >= 0xDC00 && code <= 0xDFFF) fail("unpaired low surrogate");
        if (code < 0xD800 || code > 0xDBFF) return code;
        if (text.compare(pos, 2, "\\u") != 0) fail("unpaired high surrogate");
        pos += 2;
        uint32_t low = parseHex4();
        if (low < 0xDC00 || low > 0xDFFF) fail("bad low surrogate");
        return 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }

    std::string parseString()
    {
        ++pos;  // opening quote
        std::string out;
        for (;;) {
            if (atEnd()) fail("unterminated string");
            char c = text[pos++];
            if (c == '"') return out;
            // Raw control bytes below 0x20 must be escaped; bytes of 0x80 and above are copied
            // without UTF-8 checks.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
            if (c != '\\') {
                out += c;  // UTF-8 passes through unchanged
                continue;
            }
            if (atEnd()) fail("unterminated escape");
            char e = text[pos++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    appendUtf8(out, parseUnicodeEscape());
                    break;
                default:
                    // Steps back so the reported offset points at the bad escape letter rather
                    // than past it.
                    --pos;
                    fail("bad escape");
            }
        }
    }

    void digits()
    {
        size_t start = pos;
        while (!atEnd() && isDigit(text[pos]))
            ++pos;
        if (pos == start) fail("expected digit");
    }

    std::string parseNumber()
    {
        size_t start = pos;
        if (text[pos] == '-') ++pos;
        // A leading zero ends the integer part, so "01" parses as 0 and the '1' then fails as a
        // trailing or unexpected character.
        if (!atEnd() && text[pos] == '0') {
            ++pos;
        } else {
            digits();
        }
        if (!atEnd() && text[pos] == '.') {
            ++pos;
            digits();
        }
        if (!atEnd() && (text[pos] == 'e' || text[pos] == 'E')) {
            ++pos;
            if (!atEnd() && (text[pos] == '+' || text[pos] == '-')) ++pos;
            digits();
        }
        // The literal is returned verbatim, so "1.50" and "1.5" stay distinct in numberText.
        return text.substr(start, pos - start);
    }

    const std::string& text;
    size_t pos = 0;
};

void JsonValue::expect(Kind wanted, const char* what) const
{
    if (type != wanted)
        throw JsonError(std::string("JSON: ") + what + " needs " + kindName(wanted) + ", value is " + kindName(type));
}

bool JsonValue::asBool() const
{
    expect(Kind::Bool, "asBool");
    return flag;
}

const std::string& JsonValue::asString() const
{
    expect(Kind::String, "asString");
    return text;
}

const std::string& JsonValue::numberText() const
{
    expect(Kind::Number, "numberText");
    return text;
}

uint64_t JsonValue::asUint64() const
{
    expect(Kind::Number, "asUint64");
    // Only plain digits pass, so "-1", "1.0" and "1e3" all throw even when their value is a whole
    // number.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        throw JsonError("JSON: not an unsigned integer: " + text);
    return parseMagnitude(text);
}

int64_t JsonValue::asInt64() const
{
    expect(Kind::Number, "asInt64");
    bool negative = !text.empty() && text[0] == '-';
    std::string magnitudeDigits = negative ? text.substr(1) : text;
    if (magnitudeDigits.find_first_not_of("0123456789") != std::string::npos)
        throw JsonError("JSON: not an integer: " + text);
    uint64_t magnitude = parseMagnitude(magnitudeDigits);
    // A negative value may reach 2^63. The negation below is done in unsigned arithmetic, so
    // -9223372036854775808 maps to INT64_MIN without signed overflow.
    uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (magnitude > limit) throw JsonError("JSON: integer out of range: " + text);
    return negative ? int64_t(0 - magnitude) : int64_t(magnitude);
}

uint32_t JsonValue::asUint32() const
{
    uint64_t value = asUint64();
    if (value > UINT32_MAX) throw JsonError("JSON: integer out of u32 range: " + text);
    return uint32_t(value);
}

double JsonValue::asDouble() const
{
    expect(Kind::Number, "asDouble");
    // No error check is needed: the parser has already validated the literal against the JSON
    // number grammar, which strtod accepts.
    return std::strtod(text.c_str(), nullptr);
}

size_t JsonValue::size() const
{
    // Objects count too, because their values live in elements; other kinds throw through expect
    // with an "array" wording.
    if (type != Kind::Array && type != Kind::Object) expect(Kind::Array, "size");
    return elements.size();
}

const JsonValue& JsonValue::at(size_t index) const
{
    if (type != Kind::Array && type != Kind::Object) expect(Kind::Array, "at(index)");
    if (index >= elements.size())
        throw JsonError("JSON: index " + std::to_string(index) + " past " + std::to_string(elements.size()));
    return elements[index];
}

const JsonValue& JsonValue::operator[](int index) const
{
    // Negative ints are refused before the conversion to size_t, which would otherwise give a huge
    // index.
    if (index < 0) throw JsonError("JSON: negative index " + std::to_string(index));
    return at(size_t(index));
}

const std::vector<JsonValue>& JsonValue::items() const
{
    if (type != Kind::Array && type != Kind::Object) expect(Kind::Array, "items");
    return elements;
}

const std::vector<std::string>& JsonValue::keys() const
{
    expect(Kind::Object, "keys");
    return names;
}

const JsonValue* JsonValue::find(const std::string& key) const
{
    expect(Kind::Object, "find");
    // A linear search in source order, so the first of any duplicate keys wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return &elements[i];
    return nullptr;
}

const JsonValue& JsonValue::at(const std::string& key) const
{
    const JsonValue* value = find(key);
    if (!value) throw JsonError("JSON: no member \"" + key + "\"");
    return *value;
}

JsonValue parseJson(const std::string& text)
{
    return JsonParser(text).parseDocument();
}

JsonValue readJsonFile(const std::string& path)
{
    try {
        return parseJson(readFileText(path));
    } catch (const JsonError& e) {
        // ADD_FAILURE does not stop the test. The caller gets a Null value, and any key lookup on
        // it then throws JsonError.
        ADD_FAILURE() << path << ": " << e.what();
        return JsonValue();
    }
}

// Example: "0aFF" gives {0x0A, 0xFF}, and an empty text gives an empty vector.
std::vector<uint8_t> hexToBytes(const std::string& hex)
{
    if (hex.size() % 2) throw JsonError("hex text of odd length");
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) throw JsonError("not a hex digit in \"" + hex + "\"");
        bytes[i] = uint8_t(hi << 4 | lo);
    }
    return bytes;
}
