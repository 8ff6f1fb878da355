#include <gtest/gtest.h>

#include "archive/entry_name.h"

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
        {"lpt0", true},
        {"nullify", true},
        {"con\\..x", false},
    };
    for (const NameCase& c : cases) EXPECT_EQ(isSafeEntryName(c.name), c.safe) << '"' << c.name << '"';
}

}  // namespace
