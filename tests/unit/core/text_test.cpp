/*
 * Exercises HvlText (the char form of HvlBasicText), its char16_t form and HvlArray through edits,
 * searches, comparisons and foreign ranges, and checks that impossible sizes end the process with
 * code 1 and "out of memory". The edit cases are a table: each lambda builds a text from nothing,
 * and one loop checks the value and that the unit at size() is a terminating zero, so every
 * mutating path must keep the terminator. The search text holds an embedded zero, which shows that
 * the stored length, not a terminator, bounds the contents.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/array.h"
#include "core/text.h"

namespace {

// The explicit count keeps embedded zeros; the terminated constructor would stop at the first
// zero, as the bytes("a\0", 2) != HvlText("a") check shows.
HvlText bytes(const char* units, size_t count)
{
    return HvlText(units, count);
}

}  // namespace

// Each case builds a text from an empty start with one operation sequence.
TEST(HvlText, EditsGiveTheExpectedUnits)
{
    struct Case {
        const char* name;
        // A captureless lambda converts to this function pointer, so each case builds its own text
        // from scratch.
        HvlText (*build)();
        HvlText expected;
    };
    const Case cases[] = {
        {"empty", [] { return HvlText(); }, bytes("", 0)},
        {"from terminated", [] { return HvlText("abc"); }, bytes("abc", 3)},
        {"embedded zeros", [] { return bytes("a\0b\0", 4); }, bytes("a\0b\0", 4)},
        {"append across growth",
         [] {
             HvlText t;
             for (int i = 0; i < 1000; ++i)
                 t.push_back(static_cast<char>('a' + i % 26));
             // After 1000 pushes the storage has grown several times; units 990..999 are 'a' + 2
             // through 'a' + 11, i.e. "cdefghijkl".
             return t.substr(990);
         },
         HvlText("cdefghijkl")},
        {"self append",
         [] {
             HvlText t("xyz");
             // Each pass appends the text to itself, doubling it from 3 to 6, 12 and 24 units, so
             // the source is read while the same object grows.
             for (int i = 0; i < 3; ++i)
                 t.append(t);
             return t;
         },
         HvlText("xyzxyzxyzxyzxyzxyzxyzxyz")},
        {"self append of a part",
         [] {
             HvlText t("abcd");
             // The source points into the text's own storage: 2 units from offset 1 are "bc".
             t.append(t.data() + 1, 2);
             return t;
         },
         HvlText("abcdbc")},
        {"assign a part of itself",
         [] {
             HvlText t("abcdef");
             // Assigns an overlapping range of itself, units 2..4 of "abcdef", giving "cde".
             t.assign(t.data() + 2, 3);
             return t;
         },
         HvlText("cde")},
        {"repeat and zero fill",
         [] {
             HvlText t(2, 'q');
             // Growing by resize fills the new units with zero, so the result is "qq" followed by
             // two zeros.
             t.resize(4);
             return t;
         },
         bytes("qq\0\0", 4)},
        {"insert and erase",
         [] {
             HvlText t("held");
             // Inserting at 2 turns "held" into "hello world"; erasing the first unit leaves "ello
             // world".
             t.insert(2, HvlText("llo wor"));
             t.erase(0, 1);
             return t;
         },
         HvlText("ello world")},
        {"positions past the end are clamped",
         [] {
             HvlText t("abc");
             // Erasing from 7 in a 3-unit text changes nothing. substr(5) is empty, and substr(1,
             // 99) clamps the count to give "bc".
             t.erase(7);
             return t.substr(5) + t.substr(1, 99);
         },
         HvlText("bc")},
        {"replace", [] { return HvlText("a<X>b").replace(1, 3, HvlText("yes")); }, HvlText("ayesb")},
        {"joined", [] { return "pre" + HvlText("-") + 'x' + "-post"; }, HvlText("pre-x-post")},
        {"moved from is empty",
         [] {
             HvlText a("abc");
             HvlText b(std::move(a));
             // The moved-from text is empty, so the join is "|abc".
             return a + "|" + b;
         },
         HvlText("|abc")},
    };
    for (const Case& c : cases) {
        const HvlText got = c.build();
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(got.c_str()[got.size()], '\0') << c.name << ": not terminated";
    }
}

TEST(HvlText, SearchesAndComparisons)
{
    // Seven units: a at 0, / at 1, b at 2, zero at 3, c at 4, / at 5, d at 6.
    const HvlText t = bytes("a/b\0c/d", 7);
    EXPECT_EQ(t.find('/'), 1u);
    EXPECT_EQ(t.find('/', 2), 5u);
    EXPECT_EQ(t.find('\0'), 3u);
    EXPECT_EQ(t.find('z'), HvlText::npos);
    EXPECT_EQ(t.rfind('/'), 5u);
    // rfind with a position looks at or before it, so the slash at 5 is skipped and 1 is found.
    EXPECT_EQ(t.rfind('/', 4), 1u);
    EXPECT_EQ(t.rfind('\0'), 3u);
    EXPECT_EQ(t.find(HvlText("c/")), 4u);
    // An empty needle matches at position 0.
    EXPECT_EQ(t.find(HvlText("")), 0u);
    EXPECT_EQ(t.find(HvlText("d/")), HvlText::npos);
    EXPECT_EQ(t.find_first_of("\\/"), 1u);
    EXPECT_EQ(t.find_last_of("\\/"), 5u);
    EXPECT_EQ(HvlText("  x ").find_first_not_of(" "), 2u);
    EXPECT_EQ(HvlText("  x ").find_last_not_of(" "), 2u);
    EXPECT_EQ(HvlText().rfind('a'), HvlText::npos);

    EXPECT_TRUE(HvlText("ab") < HvlText("abc"));
    // 0x80 sorts above 0x7f only if units compare unsigned; with signed char it would sort below.
    EXPECT_TRUE(HvlText("ab\x7f") < HvlText("ab\x80")) << "units compare unsigned";
    EXPECT_NE(bytes("a\0", 2), HvlText("a"));
    EXPECT_TRUE(HvlText("prefix.rest").starts_with("prefix"));
    EXPECT_TRUE(HvlText("name.exe").ends_with(".exe"));
    EXPECT_FALSE(HvlText("exe").ends_with(".exe"));
}

TEST(HvlText, WideUnitsAndForeignStrings)
{
    // Four units to start; the appended backslash makes five, and the last backslash sits at 4.
    HvlBasicText<char16_t> wide(u"C:\\a");
    wide += u'\\';
    EXPECT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide.c_str()[5], u'\0');
    EXPECT_EQ(wide.rfind(u'\\'), 4u);

    // The constructor takes size() units from data() rather than reading up to a terminator, so
    // only "abc" is copied.
    struct View {  // any contiguous range with data() and size()
        const char* data() const { return "abcdef"; }
        size_t size() const { return 3; }
    };
    EXPECT_EQ(HvlText(View()), "abc");
}

TEST(HvlTextDeathTest, AnImpossibleSizeEndsTheProcess)
{
    // Half the address space in bytes cannot be reserved; the process must exit through the
    // out-of-memory path with code 1.
    EXPECT_EXIT(
        {
            HvlText t("a");
            t.reserve(static_cast<size_t>(-1) / 2);
        },
        ::testing::ExitedWithCode(1), "out of memory");
    // A count of SIZE_MAX added to the current length cannot fit, so the append ends the process
    // the same way.
    EXPECT_EXIT(
        {
            HvlText t("a");
            t.append(t.data(), static_cast<size_t>(-1));
        },
        ::testing::ExitedWithCode(1), "out of memory");
}

TEST(HvlArray, GrowsMovesAndErases)
{
    // The elements are move-only, so each growth must move them rather than copy them.
    HvlArray<std::unique_ptr<int>> owned;
    for (int i = 0; i < 100; ++i)
        owned.push_back(std::make_unique<int>(i));
    ASSERT_EQ(owned.size(), 100u);
    // Erasing index 10 shifts later elements down, so slot 10 now holds 11 and the size drops to
    // 99.
    owned.erase(owned.begin() + 10);
    EXPECT_EQ(*owned[10], 11);
    EXPECT_EQ(*owned.back(), 99);

    HvlArray<HvlText> texts;
    texts.push_back("first");
    for (int i = 0; i < 20; ++i)
        texts.push_back(texts[0]);  // a value of itself, across growth
    EXPECT_EQ(texts[20], "first");
    // The copy owns its own elements: clearing the source leaves the copy's 21 texts in place.
    HvlArray<HvlText> copy(texts);
    texts.clear();
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(copy.size(), 21u);

    HvlArray<uint32_t> numbers;
    // Resize value-initializes the new numbers to zero.
    numbers.resize(3);
    EXPECT_EQ(numbers[2], 0u);
}

TEST(HvlArrayDeathTest, AnImpossibleSizeEndsTheProcess)
{
    // SIZE_MAX / 4 eight-byte elements need more bytes than a size_t can hold, so the reserve ends
    // the process with code 1.
    EXPECT_EXIT(
        {
            HvlArray<uint64_t> huge;
            huge.reserve(static_cast<size_t>(-1) / 4);
        },
        ::testing::ExitedWithCode(1), "out of memory");
}
