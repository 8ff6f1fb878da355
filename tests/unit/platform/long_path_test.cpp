// The long-path form of absolute paths: the system takes it literally, so
// what it names must be what the plain path named.
#include <gtest/gtest.h>

#include <string>

#include "platform/long_path.h"

namespace {

// One table row: a label shown on failure, the input path and the expected long form.
struct LongPathCase {
    const char* what;
    std::string path;
    std::string expected;
};

TEST(LongPathForm, BuildsTheFormFromANormalisedPath)
{
    // Drive and UNC paths get the prefix after separators become single backslashes and "."
    // components drop. ".." removes the previous component but never the drive or share, and
    // trailing dots and spaces leave the last component; inner components lose one trailing dot
    // only. Paths already in long or device form come back unchanged. So do relative,
    // drive-relative, rooted-without-drive and empty paths.
    const LongPathCase cases[] = {
        {"drive path", "C:\\dir\\file.txt", "\\\\?\\C:\\dir\\file.txt"},
        {"drive root", "C:\\", "\\\\?\\C:\\"},
        {"lower-case drive", "z:\\tmp", "\\\\?\\z:\\tmp"},
        {"trailing separator kept", "C:\\dir\\", "\\\\?\\C:\\dir\\"},
        {"slashes", "C:/dir/sub/file.txt", "\\\\?\\C:\\dir\\sub\\file.txt"},
        {"mixed and repeated separators", "C:\\\\dir//sub\\/file", "\\\\?\\C:\\dir\\sub\\file"},
        {"dot components", "C:\\.\\dir\\.\\file", "\\\\?\\C:\\dir\\file"},
        {"dot-dot", "C:\\a\\b\\..\\c", "\\\\?\\C:\\a\\c"},
        {"dot-dot at the end", "C:\\a\\b\\..", "\\\\?\\C:\\a"},
        {"dot-dot never above the drive", "C:\\..\\..\\a", "\\\\?\\C:\\a"},
        {"trailing dots and spaces of the last component", "C:\\dir\\name. .", "\\\\?\\C:\\dir\\name"},
        {"one trailing dot of an inner component", "C:\\dir..\\name", "\\\\?\\C:\\dir.\\name"},
        {"inner trailing space kept", "C:\\dir \\name", "\\\\?\\C:\\dir \\name"},
        {"unc", "\\\\server\\share\\dir\\file", "\\\\?\\UNC\\server\\share\\dir\\file"},
        {"unc with slashes", "//server/share/file", "\\\\?\\UNC\\server\\share\\file"},
        {"unc dot-dot stops at the share", "\\\\server\\share\\a\\..\\..\\b", "\\\\?\\UNC\\server\\share\\b"},
        {"already long", "\\\\?\\C:\\dir\\..\\x", "\\\\?\\C:\\dir\\..\\x"},
        {"already long unc", "\\\\?\\UNC\\server\\share", "\\\\?\\UNC\\server\\share"},
        {"device namespace", "\\\\.\\pipe\\name", "\\\\.\\pipe\\name"},
        {"relative", "dir\\file", "dir\\file"},
        {"relative with dot-dot", "..\\file", "..\\file"},
        {"drive-relative", "C:file", "C:file"},
        {"rooted without drive", "\\dir\\file", "\\dir\\file"},
        {"empty", "", ""},
    };
    for (const LongPathCase& c : cases)
        EXPECT_EQ(longPathForm(c.path), c.expected) << c.what;
}

TEST(LongPathForm, KeepsNonAsciiNamesByteForByte)
{
    // Non-ASCII UTF-8 bytes in the names must pass through untouched behind the prefix.
    const std::string name = "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\caf\xC3\xA9.txt";
    EXPECT_EQ(longPathForm(name), "\\\\?\\" + name);
}

}  // namespace
