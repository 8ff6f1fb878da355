// In ANSI mode no wide entry is ever called, although the table is loaded.
// Runs when the suite is started as a 9x-family program (under wine: the
// per-program Windows version "win98"); skipped on NT-family systems.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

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
#define KVX_TRAP(name) wideApi.name = reinterpret_cast<decltype(wideApi.name)>(reinterpret_cast<void*>(wideEntryCalled));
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
}

TEST_F(AnsiModeTest, RegistryUsesTheAnsiFunctions)
{
    std::string path = "Software\\KvxAnsiTest-" + std::to_string(GetCurrentProcessId());
    HvlRegistryKey key;
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    EXPECT_TRUE(key.setString("s", "caf\xC3\xA9"));
    EXPECT_EQ(key.queryString("s", ""), "caf\xC3\xA9");
    EXPECT_TRUE(key.setDword("d", 7));
    EXPECT_EQ(key.queryDwordOrZero("d"), 7u);
    key.close();
    EXPECT_TRUE(key.deleteKey(HKEY_CURRENT_USER, path));
}

TEST_F(AnsiModeTest, WindowTextUsesTheAnsiFunctions)
{
    HWND control = createWindowText(0, "STATIC", "caf\xC3\xA9", WS_CHILD, 0, 0, 10, 10, HWND_MESSAGE,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), GetModuleHandleA(nullptr),
                                    nullptr);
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

}  // namespace
