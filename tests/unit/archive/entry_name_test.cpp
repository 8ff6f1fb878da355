#include <gtest/gtest.h>

#include "archive/entry_name.h"
#include "platform/text_encoding.h"

namespace {

struct NameCase {
    std::string name;
    bool safe;
};

TEST(EntryName, OnlyPlainRelativeNamesAreSafe)
{
    const NameCase cases[] = {
        {"a.txt", true},
        {"docs\\readme.txt", true},
        {"docs\\sub\\data.bin", true},
        {"..a\\b..\\c.d", true},
        {"データ\\説明書.txt", true},
        {"a b\\ c", true},
        {"", false},
        {"..", false},
        {".", false},
        {"...", false},
        {". .", false},
        {"..\\x", false},
        {"a\\..\\..\\x", false},
        {"a\\.\\x", false},
        {"a\\..", false},
        {"a/../x", false},
        {"\\x", false},
        {"/x", false},
        {"\\\\server\\share\\x", false},
        {"C:\\x", false},
        {"C:x", false},
        {"x:stream", false},
        {"a\\\\b", false},
        {"a//b", false},
        {"a\\", false},
        {"a/", false},
        {std::string("a\0b", 3), false},
        // Device names open devices on Windows, whatever folder or extension.
        {"CON", false},
        {"docs\\nul.txt", false},
        {"Aux .log", false},
        {"com1", false},
        {"LPT9.dat\\x", false},
        {"console.txt", true},
        {"com10", true},
        {"lpt0", false},
        {"COM0.txt", false},
        {"nullify", true},
        {"con\\..x", false},
        // Windows reads COM and LPT with a superscript one to three as devices.
        {"COM\xC2\xB9", false},
        {"docs\\lpt\xC2\xB2.txt", false},
        {"Com\xC2\xB3 .log", false},
        {"COM\xC2\xB9x", true},
        {"COM\xC2\xBC", true},
        // Wildcards match other files in an existence check; the rest are
        // refused by Windows or read as redirections.
        {"a*.txt", false},
        {"a?.txt", false},
        {"docs\\<a>.txt", false},
        {"say \"hi\".txt", false},
        {"a|b", false},
        {"bell\x07.txt", false},
        {"esc\x1b[2J.txt", false},
        {"tab\there", false},
        {"del\x7f.txt", true},
        // Longer than any path the system can take: refused before any use.
        {std::string(kMaxEntryNameBytes, 'n'), true},
        {std::string(kMaxEntryNameBytes + 1, 'n'), false},
        {std::string(60000, 'n'), false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(isSafeEntryName(c.name), c.safe) << '"' << c.name << '"';
}

// A malformed sequence must never reach the check (or the system) as the
// ASCII character a lenient decoder would make of it.
TEST(EntryName, MalformedUtf8IsRefused)
{
    const NameCase cases[] = {
        {"\xC0\xAE\xC0\xAE\xC1\x9C"
         "escaped.txt",
         false},  // overlong "..\"
        {"a\xC0\x80"
         "b",
         false},                                 // overlong NUL
        {"\xE0\x80\xAE\xE0\x80\xAE\\x", false},  // three-byte overlong "."
        {"\xF0\x80\x80\xAF"
         "x",
         false},                          // four-byte overlong "/"
        {"\xED\xA0\x80.txt", false},      // surrogate U+D800
        {"\xF4\x90\x80\x80.txt", false},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},  // five-byte form
        {"a\x80"
         "b",
         false},                 // stray continuation
        {"caf\xC3", false},      // cut short by the end
        {"caf\xC3.txt", false},  // cut short by an ASCII byte
        {"\xE3\x81"
         "\\x",
         false},  // cut short by a separator
        {"caf\xC3\xA9.txt", true},
        {"\xF0\x9F\x98\x80.txt", true},
        {"\xED\x9F\xBF\xEE\x80\x80", true},  // U+D7FF and U+E000 around the surrogates
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(isSafeEntryName(c.name), c.safe) << testing::PrintToString(c.name);
}

// The fullwidth full stop, solidus and reverse solidus are ordinary characters
// where the system takes the name unchanged (wide mode and POSIX); ANSI mode
// refuses them where the code page lacks them (ansi_mode_test.cpp).
TEST(EntryName, FullwidthLookAlikesAreOrdinaryWhereTheSystemKeepsThem)
{
#ifdef _WIN32
    if (!isWideMode()) GTEST_SKIP() << "wide mode only";
#endif
    for (const char* name : {"\xEF\xBC\x8E\xEF\xBC\x8E\xEF\xBC\x8F"
                             "x",
                             "\xEF\xBC\x8E\xEF\xBC\x8E\xEF\xBC\xBC"
                             "x"}) {
        EXPECT_TRUE(reachesSystemUnchanged(name));
        EXPECT_TRUE(isSafeEntryName(name));
    }
}

}  // namespace
