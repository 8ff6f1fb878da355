// HvlRegistryKey against a scratch key under HKEY_CURRENT_USER, which the
// tests create and fill with the system's own calls: the class only reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "extractor/registry_key.h"
#include "platform/text_encoding.h"
#include "unit/platform/win32/wide_api_entries.h"

namespace {

class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the key name keeps test processes that run at the same time from
        // sharing one scratch key.
        path = "Software\\KvxUnitTest-" + std::to_string(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, utf8ToWide(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &scratch, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // The class's handle is closed before the keys are deleted, so no handle under test still
        // points into the scratch key.
        key.close();
        RegCloseKey(scratch);
        // The subkey is deleted before its parent because RegDeleteKeyW fails on a key that still
        // has subkeys. If a failed open had created "missing" anyway, the scratch key would
        // otherwise be left behind.
        RegDeleteKeyW(HKEY_CURRENT_USER, utf8ToWide(path + "\\missing").c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, utf8ToWide(path).c_str());
    }

    void store(const char* name, DWORD type, const void* data, size_t bytes)
    {
        ASSERT_EQ(RegSetValueExW(scratch, utf8ToWide(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                                 static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
    }
    void storeText(const char* name, DWORD type, const std::string& text)
    {
        WideString wide = utf8ToWide(text);
        // The byte count includes the terminator: "D:\Apps" is 7 characters, so 8 × 2 = 16 bytes
        // are stored.
        store(name, type, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    }

    std::string path;
    HKEY scratch = nullptr;
    HvlRegistryKey key;
};

TEST_F(RegistryKeyTest, AMissingKeyIsNotCreated)
{
    // The open must fail, and the probe below then confirms that the failed open left no key
    // behind.
    EXPECT_FALSE(key.open(HKEY_CURRENT_USER, path + "\\missing"));
    HKEY probe = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, utf8ToWide(path + "\\missing").c_str(), 0, KEY_READ, &probe),
              ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(key.open(HKEY_CURRENT_USER, path));
    EXPECT_TRUE(key.close());
}

TEST_F(RegistryKeyTest, TextValuesAreReadAndExpanded)
{
    KVX_WIDE_MODE_ONLY();
    // The variable is set in this process's own environment, so expanding "expand" can resolve it
    // without touching the system's settings.
    ASSERT_TRUE(SetEnvironmentVariableW(L"KVX_TEST_DRIVE", L"E:"));
    const std::string wideText = "C:\\Programme \xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80";
    const WCHAR unterminated[] = L"abc";
    const DWORD number = 0x00410041;  // "AA" if it were read as text
    storeText("plain", REG_SZ, wideText);
    storeText("expand", REG_EXPAND_SZ, "%KVX_TEST_DRIVE%\\Apps");
    storeText("literal", REG_EXPAND_SZ, "D:\\Apps");
    storeText("unknown", REG_EXPAND_SZ, "%KVX_NO_SUCH_VARIABLE%\\x");
    // Six bytes hold the three characters of "abc" but not the terminator that ends the eight-byte
    // array. The read must still stop at the data's end.
    store("raw", REG_SZ, unterminated, 6);
    store("number", REG_DWORD, &number, sizeof number);
    // These are the same six bytes as "raw", but the value's type is not text, so the default is
    // expected.
    store("binary", REG_BINARY, unterminated, 6);
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));

    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"plain", wideText},     {"expand", "E:\\Apps"},
        {"literal", "D:\\Apps"}, {"unknown", "%KVX_NO_SUCH_VARIABLE%\\x"},  // the system leaves unknown names alone
        {"raw", "abc"},          {"number", "fallback"},
        {"binary", "fallback"},  {"none", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key.queryString(c.name, "fallback"), c.expected) << c.name;
}

TEST_F(RegistryKeyTest, LongStringsAreReadAfterDoublingTheBuffer)
{
    // The first and last characters differ from the rest, so a read that loses or shifts either
    // end shows.
    std::string text(3000, 'p');
    text[0] = 'A';
    text[2999] = 'Z';
    storeText("long", REG_SZ, text);
    storeText("longExpand", REG_EXPAND_SZ, text);
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    EXPECT_EQ(key.queryString("long", "x"), text);
    EXPECT_EQ(key.queryString("longExpand", "x"), text);
}

TEST_F(RegistryKeyTest, StringsOfHalfAMebibyteAndMoreGiveTheDefault)
{
    // The largest buffer tried holds 524,288 bytes: the longest text that
    // fits with its terminator reads back, one character more does not.
    size_t fitting = isWideMode() ? 262143 : 524287;
    storeText("big", REG_SZ, std::string(fitting, 'b'));
    storeText("huge", REG_SZ, std::string(fitting + 1, 'h'));
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    EXPECT_EQ(key.queryString("big", "fallback").size(), fitting);
    EXPECT_EQ(key.queryString("huge", "fallback"), "fallback");
}

}  // namespace
