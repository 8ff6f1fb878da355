// UTF-8 <-> UTF-16 conversions, including the decoder's lenient rules and
// sequences cut short by the end of the input.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/text_encoding.h"

namespace {

WideString units(std::initializer_list<unsigned> list)
{
    WideString w;
    for (unsigned u : list) w.push_back(static_cast<WideUnit>(u));
    return w;
}

std::string bytes(std::initializer_list<unsigned> list)
{
    std::string s;
    for (unsigned b : list) s.push_back(static_cast<char>(b));
    return s;
}

struct Utf8Case {
    const char* what;
    std::string utf8;
    WideString wide;
};

TEST(Utf8ToWide, DecodesByTheLeadByteTable)
{
    const Utf8Case cases[] = {
        {"empty", "", units({})},
        {"ascii", "A", units({0x41})},
        {"two bytes", bytes({0xC3, 0xA9}), units({0xE9})},
        {"three bytes", bytes({0xE3, 0x81, 0x82}), units({0x3042})},
        {"four bytes", bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xD83D, 0xDE00})},
        {"largest", bytes({0xF4, 0x8F, 0xBF, 0xBF}), units({0xDBFF, 0xDFFF})},
        // Following bytes are not checked: their low six bits are used.
        {"unchecked follower", bytes({0xC3, 0x29}), units({0xE9})},
        // A stray continuation byte leads a two-byte sequence.
        {"stray continuation", bytes({0x80, 0x80, 0x41}), units({0x00, 0x41})},
        {"stray continuation bits", bytes({0xA9, 0x81}), units({0x241})},
        // Overlong forms give the smaller code point.
        {"overlong slash", bytes({0xC0, 0xAF}), units({0x2F})},
        {"overlong three", bytes({0xE0, 0x80, 0xC1}), units({0x01})},
        // Leads beyond F4 still make four-byte sequences.
        {"lead FF", bytes({0xFF, 0x80, 0x80, 0x80, 0x42}), units({0xD800 | (0x1C0000 - 0x10000) >> 10, 0xDC00, 0x42})},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << c.what;
}

TEST(Utf8ToWide, StopsAtTheFirstNul)
{
    std::string text("ab\0cd", 5);
    EXPECT_EQ(utf8ToWide(text), units({'a', 'b'}));
}

TEST(Utf8ToWide, ASequenceCutShortByTheEndReadsNothingBeyond)
{
    // Each cut sequence consumes what is there and gives U+FFFD.
    EXPECT_EQ(utf8ToWide(bytes({0x41, 0xC3})), units({0x41, 0xFFFD}));
    EXPECT_EQ(utf8ToWide(bytes({0xE3, 0x81})), units({0xFFFD}));
    EXPECT_EQ(utf8ToWide(bytes({0xF0, 0x9F, 0x98})), units({0xFFFD}));
    // The terminator counts as the end even with bytes stored behind it.
    std::string cut = bytes({0xE3, 0x00, 0x81, 0x82});
    EXPECT_EQ(utf8ToWide(cut), units({0xFFFD}));
}

TEST(Utf8BufferToWide, ConvertsExactlyTheCountNulsIncluded)
{
    std::string list("All\0*.*\0\0", 9);
    std::vector<WideUnit> out(list.size(), WideUnit(0x7777));
    size_t n = utf8BufferToWide(out.data(), list.data(), list.size());
    ASSERT_EQ(n, 9u);
    EXPECT_EQ(WideString(out.data(), n), units({'A', 'l', 'l', 0, '*', '.', '*', 0, 0}));
}

TEST(Utf8BufferToWide, NeverWritesMoreUnitsThanBytes)
{
    // Worst cases: four-byte sequences (two units) and cut sequences.
    const std::string inputs[] = {
        bytes({0xF0, 0x9F, 0x98, 0x80}),
        bytes({0xF0, 0x9F, 0x98, 0x80, 0xF0}),
        bytes({0xC3}),
        bytes({0x80, 0x80, 0x80}),
    };
    for (const std::string& in : inputs) {
        std::vector<WideUnit> out(in.size() + 1, WideUnit(0x7777));
        size_t n = utf8BufferToWide(out.data(), in.data(), in.size());
        EXPECT_LE(n, in.size());
        EXPECT_EQ(out[in.size()], WideUnit(0x7777));
    }
}

TEST(Utf8BufferToWide, ACutSequenceStopsAtTheCount)
{
    // The third byte lies beyond the count and must not be used.
    std::string in = bytes({0xE3, 0x81, 0x82});
    WideUnit out[3] = {0, 0, 0};
    EXPECT_EQ(utf8BufferToWide(out, in.data(), 2), 1u);
    EXPECT_EQ(out[0], WideUnit(0xFFFD));
}

TEST(WideToUtf8, EncodesPairsAndLoneLowSurrogates)
{
    const Utf8Case cases[] = {
        {"empty", "", units({})},
        {"ascii", "A", units({0x41})},
        {"two bytes", bytes({0xC3, 0xA9}), units({0xE9})},
        {"three bytes", bytes({0xE3, 0x81, 0x82}), units({0x3042})},
        {"pair", bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xD83D, 0xDE00})},
        {"first pair", bytes({0xF0, 0x90, 0x80, 0x80}), units({0xD800, 0xDC00})},
        {"last pair", bytes({0xF4, 0x8F, 0xBF, 0xBF}), units({0xDBFF, 0xDFFF})},
        {"lone low", bytes({0xED, 0xB0, 0x80}), units({0xDC00})},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(wideToUtf8(c.wide), c.utf8) << c.what;
}

TEST(WideToUtf8, AnUnpairedHighSurrogateEmptiesTheResult)
{
    EXPECT_EQ(wideToUtf8(units({0xD800, 0x41})), "");
    EXPECT_EQ(wideToUtf8(units({0x41, 0xD800})), "");
    EXPECT_EQ(wideToUtf8(units({0x41, 0xDBFF, 0, 0xDC00})), "");
}

TEST(WideToUtf8, StopsAtTheFirstZeroUnit)
{
    EXPECT_EQ(wideToUtf8(units({'a', 0, 'b'})), "a");
}

TEST(TextRoundTrip, EveryBasicPlaneCharacterAndSomePairsSurvive)
{
    for (unsigned cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDBFF) continue;  // a high surrogate alone voids the text
        WideString w = units({cp});
        ASSERT_EQ(utf8ToWide(wideToUtf8(w)), w) << cp;
    }
    for (unsigned cp = 0x10000; cp <= 0x10FFFF; cp += 0x1111) {
        WideString w = units({0xD800 | ((cp - 0x10000) >> 10), 0xDC00 | ((cp - 0x10000) & 0x3FF)});
        ASSERT_EQ(utf8ToWide(wideToUtf8(w)), w) << cp;
    }
}

}  // namespace
