#include "platform/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

std::string hexString(const void* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[p[i] >> 4]);
        text.push_back(digits[p[i] & 15]);
    }
    return text;
}

std::string hexString(const std::string& text) { return hexString(text.data(), text.size()); }

namespace {

std::string formatInto(uint32_t bufferSize, const char* format, va_list args)
{
    if (bufferSize == 0) return std::string();
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    int length = std::vsnprintf(buffer.get(), bufferSize, format, args);
    if (length <= 0) return std::string();
    // vsnprintf reports the full length; only what fits was written.
    uint32_t kept = static_cast<uint32_t>(length) < bufferSize ? static_cast<uint32_t>(length) : bufferSize - 1;
    return std::string(buffer.get(), kept);
}

}  // namespace

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatInto(1024, format, args);
    va_end(args);
    return text;
}

std::string formatString(uint32_t bufferSize, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatInto(bufferSize, format, args);
    va_end(args);
    return text;
}
