// In ANSI mode no wide entry is ever called, although the table is loaded.
// Runs when the suite is started as a 9x-family program (under wine: the
// per-program Windows version "win98"); skipped on NT-family systems.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "archive/entry_name.h"
#include "extractor/registry_key.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "platform/ui_text.h"
#include "platform/win32/wide_api.h"
#include "support/temp_folder.h"
#include "wide_api_entries.h"

namespace {

// Stands in for every entry. It cannot return through a foreign signature,
// so it ends the program with a message.
void wideEntryCalled()
{
    std::fputs("FATAL: a wide function was called in ANSI mode\n", stderr);
    std::fflush(stderr);
    std::_Exit(3);
}

class AnsiModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (isWideMode()) GTEST_SKIP() << "ANSI mode only";
        saved = wideApi;
        ASSERT_EQ(wideApi.loaded, 1);
#define KVX_TRAP(name) \
    wideApi.name = reinterpret_cast<decltype(wideApi.name)>(reinterpret_cast<void*>(wideEntryCalled));
        KVX_FOR_EACH_WIDE_ENTRY(KVX_TRAP)
#undef KVX_TRAP
    }
    void TearDown() override
    {
        if (saved.loaded) wideApi = saved;
    }
    WideApiTable saved{};
};

TEST_F(AnsiModeTest, FileHelpersUseTheAnsiFunctions)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "caf\xC3\xA9.txt");
    HvlFileStream stream;
    ASSERT_TRUE(stream.open(file, HvlFileStream::kWriteCreate));
    stream.close();
    EXPECT_TRUE(pathExists(file));
    EXPECT_TRUE(createFolderTree(joinPath(temp.path(), "a\\b")));
    EXPECT_TRUE(setAttributes(file, FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_NE(getAttributes(file), kInvalidAttributes);
    EXPECT_FALSE(moduleFileName().empty());

    // What extraction does with each file: a new file, attributes, a move
    // over the old one, removal.
    std::string fresh = joinPath(temp.path(), "fresh.txt");
    ASSERT_TRUE(stream.open(fresh, HvlFileStream::kWriteCreateNew));
    EXPECT_TRUE(
        stream.setWriteTimeAndAttributes(133500000000000000ULL, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    stream.close();
    EXPECT_EQ(pathAttributes(fresh) & (kAttributeLink | kAttributeDirectory), 0u);
    EXPECT_TRUE(setAttributes(file, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(replaceFile(fresh, file, pathAttributes(file)));
    EXPECT_EQ(getAttributes(file), static_cast<uint32_t>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(removeFile(file));
    EXPECT_FALSE(pathExists(file));
}

TEST_F(AnsiModeTest, RegistryUsesTheAnsiFunctions)
{
    std::string path = "Software\\KvxAnsiTest-" + std::to_string(GetCurrentProcessId());
    HKEY scratch = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch, nullptr),
        ERROR_SUCCESS);
    const std::string text = utf8ToAnsi("caf\xC3\xA9");
    RegSetValueExA(scratch, "s", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    static const char expandable[] = "%KVX_ANSI_DIR%\\x";
    RegSetValueExA(scratch, "e", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expandable), sizeof expandable);
    RegCloseKey(scratch);
    SetEnvironmentVariableA("KVX_ANSI_DIR", "D:");

    HvlRegistryKey key;
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    EXPECT_EQ(key.queryString("s", ""), "caf\xC3\xA9");
    EXPECT_EQ(key.queryString("e", ""), "D:\\x");
    key.close();
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
}

TEST_F(AnsiModeTest, WindowTextUsesTheAnsiFunctions)
{
    HWND control =
        createWindowText(0, "STATIC", "caf\xC3\xA9", WS_CHILD, 0, 0, 10, 10, HWND_MESSAGE,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(control, nullptr);
    HWND root = GetAncestor(control, GA_PARENT);
    EXPECT_EQ(getItemText(root, 7), "caf\xC3\xA9");
    setItemText(root, 7, std::string(2000, 'y'));
    EXPECT_EQ(getItemText(root, 7), std::string(2000, 'y'));  // read whole, not cut
    DestroyWindow(control);

    HDC context = CreateCompatibleDC(nullptr);
    SIZE size = {0, 0};
    EXPECT_TRUE(measureText(context, "caf\xC3\xA9", &size));
    DeleteDC(context);
}

// A name the code page cannot carry exactly is refused up front: best fit
// would turn fullwidth ．．＼ into a real "..\".
TEST_F(AnsiModeTest, NamesMustSurviveTheCodePage)
{
    const char* fullwidth[] = {
        "\xEF\xBC\x8E\xEF\xBC\x8E\xEF\xBC\xBC"
        "escaped.txt",
        "\xEF\xBC\x8E\xEF\xBC\x8E\xEF\xBC\x8F"
        "escaped.txt",
        "a\xEF\xBC\x8Etxt"};
    for (const char* name : fullwidth) {
        EXPECT_FALSE(reachesSystemUnchanged(name)) << name;
        EXPECT_FALSE(isSafeEntryName(name)) << name;
    }
    EXPECT_TRUE(reachesSystemUnchanged("docs\\readme.txt"));
    EXPECT_TRUE(isSafeEntryName("docs\\readme.txt"));
}

}  // namespace
