// The window text wrappers against real controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"
#include "platform/ui_text.h"
#include "platform/win32/wide_api.h"
#include "wide_api_entries.h"

namespace {

constexpr int kEditId = 100;

class ItemTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Message-only windows need no display. The control's parent is the
        // system's message-window root, which then serves as the dialog.
        edit = createWindowText(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 80, 20, HWND_MESSAGE,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), GetModuleHandleA(nullptr),
                                nullptr);
        ASSERT_NE(edit, nullptr);
        parent = GetAncestor(edit, GA_PARENT);
        // The item-text helpers look the control up by id under a parent, so the root must find
        // the edit through GetDlgItem.
        ASSERT_EQ(GetDlgItem(parent, kEditId), edit);
    }
    void TearDown() override
    {
        // Skipped when SetUp failed before the edit existed.
        if (edit) DestroyWindow(edit);
    }

    HWND parent = nullptr;
    HWND edit = nullptr;
};

TEST_F(ItemTextTest, CreateWindowTextSetsTheWideTitle)
{
    KVX_WIDE_MODE_ONLY();
    // A 16-character buffer holds the six expected characters plus the terminator.
    HWND titled = createWindowText(0, "STATIC", "caf\xC3\xA9 \xE3\x81\x82", WS_CHILD, 0, 0, 10, 10, HWND_MESSAGE,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(titled, nullptr);
    WCHAR title[16] = {};
    GetWindowTextW(titled, title, 16);
    DestroyWindow(titled);
    EXPECT_EQ(std::wstring(title), std::wstring(L"caf\u00e9 \u3042"));
}

// Shown text is never blanked by one malformed sequence (a refused entry's
// name in a message, say): each becomes U+FFFD.
TEST_F(ItemTextTest, MalformedTextIsShownWithReplacements)
{
    KVX_WIDE_MODE_ONLY();
    // Each byte of the two malformed pairs becomes its own U+FFFD, giving four replacements before
    // "x".
    setItemText(parent, kEditId,
                "name: \xC0\xAE\xC0\xAE"
                "x");
    WCHAR shown[16] = {};
    GetWindowTextW(edit, shown, 16);
    EXPECT_EQ(std::wstring(shown), std::wstring(L"name: \uFFFD\uFFFD\uFFFD\uFFFDx"));
}

TEST_F(ItemTextTest, TextRoundTripsThroughTheControl)
{
    KVX_WIDE_MODE_ONLY();
    // Mixes two-, three- and four-byte sequences; the last becomes a surrogate pair in the
    // control.
    const std::string text = "Zielordner: C:\\Programme\\\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80";
    setItemText(parent, kEditId, text);
    EXPECT_EQ(getItemText(parent, kEditId), text);
    setItemText(parent, kEditId, "");
    EXPECT_EQ(getItemText(parent, kEditId), "");
}

// A destination typed long: the folder read back must be the one typed, not
// a shorter one next to it.
std::string longFolder(size_t minimumBytes, const std::string& piece)
{
    // Appends piece + "\\" until at least minimumBytes long: longFolder(2000, "folder") adds 7
    // bytes per step from 3, giving 2005 bytes after 286 steps.
    std::string path = "C:\\";
    while (path.size() < minimumBytes)
        path += piece + "\\";
    return path;
}

TEST_F(ItemTextTest, LongTextIsReadWhole)
{
    const std::string smile = "\xF0\x9F\x98\x80";
    struct Case {
        const char* what;
        std::string text;
        bool wideOnly;
    };
    // Covers both sides of 1024 units, a path near 2000 bytes, and text beyond 32767 units.
    const Case cases[] = {
        {"1023 units", std::string(1023, 'x'), false},
        {"1024 units", std::string(1024, 'x'), false},
        {"a long path", longFolder(2000, "folder"), false},
        {"past 32767 units", longFolder(40000, "abc"), false},
        {"pairs across the old cut", longFolder(2100, "caf\xC3\xA9" + smile), true},
    };
    for (const Case& c : cases) {
        // Text outside the code page cannot round-trip in ANSI mode, so that case runs only in
        // wide mode.
        if (c.wideOnly && !isWideMode()) continue;
        setItemText(parent, kEditId, c.text);
        EXPECT_EQ(getItemText(parent, kEditId), c.text) << c.what;
    }
}

TEST_F(ItemTextTest, MissingControlGivesEmptyText)
{
    // An unknown control id and a null parent both read as empty text.
    EXPECT_EQ(getItemText(parent, kEditId + 1), "");
    EXPECT_EQ(getItemText(nullptr, kEditId), "");
}

TEST_F(ItemTextTest, WithoutTheWideEntriesTheAnsiFunctionsServe)
{
    auto savedGet = wideApi.GetDlgItemTextW;
    auto savedSet = wideApi.SetDlgItemTextW;
    wideApi.GetDlgItemTextW = nullptr;
    wideApi.SetDlgItemTextW = nullptr;
    // The 3000-byte path checks that the "A" route also reads long text whole.
    const std::string texts[] = {"plain text", longFolder(3000, "ansi folder")};
    std::string read[2];
    for (int i = 0; i < 2; ++i) {
        setItemText(parent, kEditId, texts[i]);
        read[i] = getItemText(parent, kEditId);
    }
    wideApi.GetDlgItemTextW = savedGet;
    wideApi.SetDlgItemTextW = savedSet;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(read[i], texts[i]) << i;
}

class MeasureTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = CreateCompatibleDC(nullptr);
        ASSERT_NE(context, nullptr);
        // Both measurements use the same selected font, so widths compare exactly and are nonzero.
        SelectObject(context, GetStockObject(DEFAULT_GUI_FONT));
    }
    void TearDown() override { DeleteDC(context); }

    SIZE wideExtent(const wchar_t* text, int units)
    {
        // Starting at -1 shows whether the call filled the size in at all.
        SIZE size = {-1, -1};
        GetTextExtentPoint32W(context, text, units, &size);
        return size;
    }

    HDC context = nullptr;
};

TEST_F(MeasureTextTest, CountsUtf16UnitsSoPairsCountTwice)
{
    KVX_WIDE_MODE_ONLY();
    struct Case {
        const char* utf8;
        const wchar_t* wide;
        int units;
    };
    // The unit count is UTF-16 units: a four-byte UTF-8 sequence becomes a surrogate pair, so "a",
    // the pair and "b" make 4.
    const Case cases[] = {
        {"Next >", L"Next >", 6},
        {"\xC3\xA9t\xC3\xA9", L"\u00e9t\u00e9", 3},
        {"a\xF0\x9F\x98\x80"
         "b",
         L"a\xD83D\xDE00"
         L"b",
         4},
        {"\xF0\x90\x80\x80\xF0\x90\x80\x80", L"\xD800\xDC00\xD800\xDC00", 4},
    };
    for (const Case& c : cases) {
        SIZE measured = {-1, -1};
        ASSERT_TRUE(measureText(context, c.utf8, &measured)) << c.utf8;
        SIZE expected = wideExtent(c.wide, c.units);
        EXPECT_EQ(measured.cx, expected.cx) << c.utf8;
        EXPECT_EQ(measured.cy, expected.cy) << c.utf8;
        EXPECT_GT(measured.cx, 0) << c.utf8;
    }
}

TEST_F(MeasureTextTest, EmptyTextHasNoWidth)
{
    SIZE measured = {-1, -1};
    // Empty text still succeeds, with zero width.
    ASSERT_TRUE(measureText(context, "", &measured));
    EXPECT_EQ(measured.cx, 0);
}

}  // namespace
