/*
 * A small printf-style formatter that writes into a caller's buffer and truncates as vsnprintf
 * does. formatInto collects its variadic arguments and hands them to formatIntoFromList. That
 * function copies plain characters into a Sink and passes each '%' to putConversion. putConversion
 * parses flags, width and length, pulls the argument, and renders through putNumber and putPadded.
 * The Sink counts every character, even those past the buffer, so the return value is the length
 * the whole text would need.
 */
#include "core/format.h"

#include <cstdint>

namespace {

// Output cut at the buffer, counted in full.
struct Sink {
    char* buffer;
    size_t capacity;
    size_t length = 0;

    void put(char c)
    {
        // The last slot stays free for the terminator. With capacity 4, "hello" stores "hel" and
        // still counts 5.
        if (length + 1 < capacity) buffer[length] = c;
        ++length;
    }
    void repeat(char c, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            put(c);
    }
};

struct Field {
    bool leftAligned = false;
    bool zeroPadded = false;
    size_t width = 0;
};

void putPadded(Sink& out, const Field& field, const char* text, size_t length, bool negative)
{
    const size_t used = length + (negative ? 1 : 0);
    // Example: width 5 and "-42" use 3 characters, leaving a pad of 2. Space padding gives "  -42"
    // and zero padding gives "-0042", the zeros going after the sign.
    const size_t pad = field.width > used ? field.width - used : 0;
    if (!field.leftAligned && !field.zeroPadded) out.repeat(' ', pad);
    if (negative) out.put('-');
    if (!field.leftAligned && field.zeroPadded) out.repeat('0', pad);
    for (size_t i = 0; i < length; ++i)
        out.put(text[i]);
    // With '-' the padding is always spaces on the right, and any '0' flag is ignored.
    if (field.leftAligned) out.repeat(' ', pad);
}

void putNumber(Sink& out, const Field& field, uint64_t magnitude, bool negative, unsigned base, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[24];
    // Digits fill the array from its end. A 64-bit value needs at most 20 decimal or 16 hex
    // digits, so 24 characters suffice.
    size_t at = sizeof text;
    do {
        text[--at] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    putPadded(out, field, text + at, sizeof text - at, negative);
}

enum class Length { kInt, kLong, kLongLong, kSize };

int64_t signedArgument(Length length, va_list& args)
{
    switch (length) {
        case Length::kLong:
            return va_arg(args, long);
        case Length::kLongLong:
            return va_arg(args, long long);
        case Length::kSize:
            // A size_t is read unsigned and cast, so values above INT64_MAX print as negative.
            return static_cast<int64_t>(va_arg(args, size_t));
        case Length::kInt:
            break;
    }
    return va_arg(args, int);
}

uint64_t unsignedArgument(Length length, va_list& args)
{
    switch (length) {
        case Length::kLong:
            return va_arg(args, unsigned long);
        case Length::kLongLong:
            return va_arg(args, unsigned long long);
        case Length::kSize:
            return va_arg(args, size_t);
        case Length::kInt:
            break;
    }
    return va_arg(args, unsigned);
}

// Reads one conversion after its '%'; returns where the format goes on.
const char* putConversion(Sink& out, const char* cursor, va_list& args)
{
    const char* start = cursor;
    Field field;
    for (;; ++cursor) {
        if (*cursor == '-')
            field.leftAligned = true;
        else if (*cursor == '0')
            field.zeroPadded = true;
        else
            break;
    }
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor)
        field.width = field.width * 10 + static_cast<size_t>(*cursor - '0');
    Length length = Length::kInt;
    if (*cursor == 'z') {
        length = Length::kSize;
        ++cursor;
    } else if (cursor[0] == 'l' && cursor[1] == 'l') {
        length = Length::kLongLong;
        cursor += 2;
    } else if (*cursor == 'l') {
        length = Length::kLong;
        ++cursor;
    }
    switch (*cursor) {
        case 'd':
        case 'i': {
            const int64_t value = signedArgument(length, args);
            // Negating in unsigned arithmetic gives the magnitude of every int64 value, INT64_MIN
            // included.
            const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            putNumber(out, field, magnitude, value < 0, 10, false);
            return cursor + 1;
        }
        case 'u':
            putNumber(out, field, unsignedArgument(length, args), false, 10, false);
            return cursor + 1;
        case 'x':
            putNumber(out, field, unsignedArgument(length, args), false, 16, false);
            return cursor + 1;
        case 'X':
            putNumber(out, field, unsignedArgument(length, args), false, 16, true);
            return cursor + 1;
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            // Characters and strings never take zero padding, only spaces.
            field.zeroPadded = false;
            putPadded(out, field, &c, 1, false);
            return cursor + 1;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text) text = "(null)";
            size_t n = 0;
            while (text[n] != 0)
                ++n;
            field.zeroPadded = false;
            putPadded(out, field, text, n, false);
            return cursor + 1;
        }
        case '%':
            out.put('%');
            return cursor + 1;
        default:
            break;
    }
    // Not a conversion this formatter knows: the text stays as written.
    out.put('%');
    // The '%' is written and parsing resumes at the character after it, so a text such as "%5q"
    // comes out unchanged.
    return start;
}

}  // namespace

size_t formatIntoFromList(char* buffer, size_t capacity, const char* format, va_list args)
{
    Sink out{buffer, capacity};
    va_list walk;
    // The helpers take `walk` by reference and advance it across conversions, and the caller's
    // `args` itself is not read.
    va_copy(walk, args);
    while (*format != 0) {
        if (*format != '%')
            out.put(*format++);
        else
            format = putConversion(out, format + 1, walk);
    }
    va_end(walk);
    // The terminator goes after the text, or into the last slot when the text was cut.
    if (capacity != 0) buffer[out.length < capacity ? out.length : capacity - 1] = 0;
    return out.length;
}

size_t formatInto(char* buffer, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const size_t length = formatIntoFromList(buffer, capacity, format, args);
    va_end(args);
    return length;
}
