/*
 * Checks formatIntoFromList, a printf-style formatter that writes into a caller buffer of given
 * capacity. It always returns the length the full output would have, even when truncated.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/format.h"

namespace {

std::string formatted(size_t capacity, const char* format, ...)
{
    // Zeroed so the buffer reads as a string even when nothing is written.
    char buffer[64] = {};
    va_list args;
    va_start(args, format);
    const size_t length = formatIntoFromList(buffer, capacity, format, args);
    va_end(args);
    // Joins the text and the returned length with "|" so one string checks both.
    return std::string(buffer) + "|" + std::to_string(length);
}

}  // namespace

TEST(FormatInto, ConversionsWidthsAndModifiers)
{
    struct Case {
        std::string got;
        const char* expected;
    };
    const Case cases[] = {
        {formatted(64, "%02x", 10u), "0a|2"},
        {formatted(64, "%02x", 0x1ffu), "1ff|3"},
        {formatted(64, "%08x", 0xdeadbeefu), "deadbeef|8"},
        {formatted(64, "%08X", 0xbeefu), "0000BEEF|8"},
        {formatted(64, "%10d(0x%08x)", 123456789, 123456789u), " 123456789(0x075bcd15)|22"},
        {formatted(64, "%10d", -42), "       -42|10"},
        {formatted(64, "%05d", -42), "-0042|5"},
        {formatted(64, "%-4d|", 7), "7   ||5"},
        {formatted(64, "%d %i", INT32_MIN, 0), "-2147483648 0|13"},
        {formatted(64, "%u", 4294967295u), "4294967295|10"},
        {formatted(64, "%llu", 18446744073709551615ull), "18446744073709551615|20"},
        {formatted(64, "%lld", -9000000000ll), "-9000000000|11"},
        {formatted(64, "%zu", static_cast<size_t>(4096)), "4096|4"},
        {formatted(64, "%lu", 123456ul), "123456|6"},
        {formatted(64, "%s and %s", "this", ""), "this and |9"},
        {formatted(64, "%5s|%-3s|", "ab", "c"), "   ab|c  ||10"},
        {formatted(64, "%c%c", 'o', 'k'), "ok|2"},
        {formatted(64, "100%% %q"), "100% %q|7"},
        {formatted(8, "%s", "0123456789"), "0123456|10"},
        {formatted(3, "%08x", 1u), "00|8"},
        {formatted(64, "tail %"), "tail %|6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(FormatInto, ZeroCapacityWritesNothing)
{
    char untouched = 'z';
    // With zero capacity, not even a terminator is written, yet the full length is still returned.
    EXPECT_EQ(formatInto(&untouched, 0, "%s", "abc"), 3u);
    EXPECT_EQ(untouched, 'z');
}
