#include "platform/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

HvlText hexString(const void* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    HvlText text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[p[i] >> 4]);
        text.push_back(digits[p[i] & 15]);
    }
    return text;
}

HvlText hexString(const HvlText& text) { return hexString(text.data(), text.size()); }

namespace {

HvlText formatInto(uint32_t bufferSize, const char* format, va_list args)
{
    if (bufferSize == 0) return HvlText();
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    int length = std::vsnprintf(buffer.get(), bufferSize, format, args);
    if (length <= 0) return HvlText();
    // vsnprintf reports the full length; only what fits was written.
    uint32_t kept = static_cast<uint32_t>(length) < bufferSize ? static_cast<uint32_t>(length) : bufferSize - 1;
    return HvlText(buffer.get(), kept);
}

}  // namespace

HvlText formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HvlText text = formatInto(1024, format, args);
    va_end(args);
    return text;
}

HvlText formatString(uint32_t bufferSize, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HvlText text = formatInto(bufferSize, format, args);
    va_end(args);
    return text;
}
