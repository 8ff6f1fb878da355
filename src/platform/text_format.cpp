/*
 * Renders bytes as lower-case hex and formats printf-style text through a heap buffer of a fixed
 * size. Both formatString overloads collect their arguments and pass them to one shared helper,
 * which cuts the result to what the buffer held.
 */
#include "platform/text_format.h"

#include <cstdarg>
#include <memory>

#include "core/format.h"

HvlText hexString(const void* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    HvlText text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // The high nibble comes first, so byte 0x3C gives '3' then 'c'.
        text.push_back(digits[p[i] >> 4]);
        text.push_back(digits[p[i] & 15]);
    }
    return text;
}

HvlText hexString(const HvlText& text)
{
    return hexString(text.data(), text.size());
}

namespace {

HvlText formatSized(uint32_t bufferSize, const char* format, va_list args)
{
    // Returning early for a zero size also keeps bufferSize - 1 below from wrapping around.
    if (bufferSize == 0) return HvlText();
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    const size_t length = formatIntoFromList(buffer.get(), bufferSize, format, args);
    // The full length is reported; only what fits was written.
    const size_t kept = length < bufferSize ? length : bufferSize - 1;
    // Example: bufferSize 8 and a 12-character result keep 7 bytes, one short of the buffer; a
    // 5-character result keeps all 5.
    return HvlText(buffer.get(), kept);
}

}  // namespace

HvlText formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HvlText text = formatSized(1024, format, args);
    va_end(args);
    return text;
}

HvlText formatString(uint32_t bufferSize, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HvlText text = formatSized(bufferSize, format, args);
    va_end(args);
    return text;
}
