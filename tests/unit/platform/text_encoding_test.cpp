// UTF-8 <-> UTF-16 conversions, including the strict decoder's handling of
// malformed input and of sequences cut short by the end of the input.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/text_encoding.h"

namespace {

WideString units(std::initializer_list<unsigned> list)
{
    WideString w;
    for (unsigned u : list)
        w.push_back(static_cast<WideUnit>(u));
    return w;
}

std::string bytes(std::initializer_list<unsigned> list)
{
    std::string s;
    for (unsigned b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

struct Utf8Case {
    const char* what;
    std::string utf8;
    WideString wide;
};

TEST(Utf8ToWide, DecodesWellFormedSequences)
{
    const Utf8Case cases[] = {
        {"empty", "", units({})},
        {"ascii", "A", units({0x41})},
        {"two bytes", bytes({0xC3, 0xA9}), units({0xE9})},
        {"smallest two", bytes({0xC2, 0x80}), units({0x80})},
        {"three bytes", bytes({0xE3, 0x81, 0x82}), units({0x3042})},
        {"smallest three", bytes({0xE0, 0xA0, 0x80}), units({0x800})},
        {"below the surrogates", bytes({0xED, 0x9F, 0xBF}), units({0xD7FF})},
        {"above the surrogates", bytes({0xEE, 0x80, 0x80}), units({0xE000})},
        {"four bytes", bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xD83D, 0xDE00})},
        {"smallest four", bytes({0xF0, 0x90, 0x80, 0x80}), units({0xD800, 0xDC00})},
        {"largest", bytes({0xF4, 0x8F, 0xBF, 0xBF}), units({0xDBFF, 0xDFFF})},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << c.what;
}

// Malformed input: utf8ToWide gives nothing at all (a path must not turn into
// another name), the buffer form one U+FFFD per malformed sequence. A sequence
// ends before the first byte that cannot continue it, and that byte is read
// afresh as a lead.
TEST(Utf8ToWide, MalformedTextIsRefusedWholeAndReplacedInBuffers)
{
    const unsigned R = 0xFFFD;
    const Utf8Case cases[] = {
        {"overlong dot dot backslash", bytes({0xC0, 0xAE, 0xC0, 0xAE, 0xC1, 0x9C, 'x'}),
         units({R, R, R, R, R, R, 'x'})},
        {"overlong NUL", bytes({'a', 0xC0, 0x80, 'b'}), units({'a', R, R, 'b'})},
        {"overlong three", bytes({0xE0, 0x80, 0xAF}), units({R, R, R})},
        {"overlong four", bytes({0xF0, 0x8F, 0xBF, 0xBF}), units({R, R, R, R})},
        {"surrogate", bytes({0xED, 0xA0, 0x80}), units({R, R, R})},
        {"low surrogate", bytes({0xED, 0xBF, 0xBF}), units({R, R, R})},
        {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), units({R, R, R, R})},
        {"lead F5", bytes({0xF5, 0x80, 0x80, 0x80}), units({R, R, R, R})},
        {"lead FF", bytes({0xFF, 'B'}), units({R, 'B'})},
        {"stray continuation", bytes({0x80, 0x80, 0x41}), units({R, R, 0x41})},
        {"missing continuation", bytes({0xC3, 0x29}), units({R, 0x29})},
        {"cut three keeps its prefix", bytes({0xE3, 0x81, 0x41}), units({R, 0x41})},
        {"cut four keeps its prefix", bytes({0xF0, 0x9F, 0x98, 0xE3, 0x81, 0x82}), units({R, 0x3042})},
        {"cut by the end", bytes({0x41, 0xF0, 0x9F, 0x98}), units({0x41, R})},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(utf8ToWide(c.utf8), units({})) << c.what;
        std::vector<WideUnit> out(c.utf8.size(), WideUnit(0x7777));
        size_t n = utf8BufferToWide(out.data(), c.utf8.data(), c.utf8.size());
        EXPECT_EQ(WideString(out.data(), n), c.wide) << c.what;
    }
}

// Whatever the decoder accepts must be the one canonical encoding of what it
// decoded: no other byte pattern may stand for the same characters.
TEST(Utf8ToWide, AnythingAcceptedIsTheCanonicalEncoding)
{
    std::vector<std::string> inputs;
    for (unsigned a = 1; a < 0x100; ++a)
        for (unsigned b = 1; b < 0x100; ++b)
            inputs.push_back(bytes({a, b}));
    for (unsigned lead = 0xE0; lead < 0x100; ++lead)
        for (unsigned second = 1; second < 0x100; ++second) {
            inputs.push_back(bytes({lead, second, 0x80}));
            inputs.push_back(bytes({lead, second, 0xBF, 0xBF}));
        }
    size_t accepted = 0;
    for (const std::string& in : inputs) {
        WideString wide = utf8ToWide(in);
        if (wide.empty()) continue;
        ++accepted;
        ASSERT_EQ(wideToUtf8(wide), in) << testing::PrintToString(in);
    }
    EXPECT_GT(accepted, 0x4000u);  // the check above did run on real characters
}

TEST(Utf8ToWide, StopsAtTheFirstNul)
{
    std::string text("ab\0cd", 5);
    EXPECT_EQ(utf8ToWide(text), units({'a', 'b'}));
    // What follows the terminator does not count, well-formed or not.
    EXPECT_EQ(utf8ToWide(bytes({'a', 0x00, 0xC0, 0xAE})), units({'a'}));
    // A sequence cut by the terminator is malformed, whatever is stored behind.
    EXPECT_EQ(utf8ToWide(bytes({'a', 0xE3, 0x00, 0x81, 0x82})), units({}));
}

TEST(Utf8BufferToWide, ANulEndsASequenceAndIsKept)
{
    // A NUL is never swallowed as a continuation byte.
    const std::string inputs[] = {bytes({0xC3, 0x00, 0x41}), bytes({0xE3, 0x81, 0x00, 0x41}),
                                  bytes({0xF0, 0x9F, 0x98, 0x00, 0x41})};
    for (const std::string& in : inputs) {
        std::vector<WideUnit> out(in.size(), WideUnit(0x7777));
        size_t n = utf8BufferToWide(out.data(), in.data(), in.size());
        EXPECT_EQ(WideString(out.data(), n), units({0xFFFD, 0x00, 0x41}));
    }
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
    for (const Utf8Case& c : cases)
        EXPECT_EQ(wideToUtf8(c.wide), c.utf8) << c.what;
}

TEST(TextRoundTrip, ALoneLowSurrogateDoesNotComeBack)
{
    // wideToUtf8 encodes it on its own; the strict decoder refuses that form.
    EXPECT_EQ(utf8ToWide(wideToUtf8(units({'a', 0xDC00}))), units({}));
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
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // lone surrogates are not characters
        WideString w = units({cp});
        ASSERT_EQ(utf8ToWide(wideToUtf8(w)), w) << cp;
    }
    for (unsigned cp = 0x10000; cp <= 0x10FFFF; cp += 0x1111) {
        WideString w = units({0xD800 | ((cp - 0x10000) >> 10), 0xDC00 | ((cp - 0x10000) & 0x3FF)});
        ASSERT_EQ(utf8ToWide(wideToUtf8(w)), w) << cp;
    }
}

}  // namespace
