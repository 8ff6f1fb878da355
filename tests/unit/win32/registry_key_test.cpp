// HvlRegistryKey against a scratch key under HKEY_CURRENT_USER.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "extractor/registry_key.h"
#include "platform/text_encoding.h"
#include "wide_api_entries.h"

namespace {

// Each test works on a scratch key under HKEY_CURRENT_USER whose name carries the process id, so
// separate runs of the suite use separate keys; it is cleared before and after every test.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = "Software\\KvxUnitTest-" + std::to_string(GetCurrentProcessId());
        // Clearing first means a key left by an interrupted earlier run cannot turn the expected
        // kCreatedNewKey into kOpenedExistingKey.
        removeScratchKey();
    }
    void TearDown() override
    {
        // The fixture's own handle is released before its key is deleted.
        key.close();
        removeScratchKey();
    }
    void removeScratchKey()
    {
        HvlRegistryKey any;
        // The child goes first because DeleteKeyRemovesIt leaves one under the scratch key;
        // results are ignored since either key may already be missing.
        any.deleteKey(HKEY_CURRENT_USER, path + "\\child");
        any.deleteKey(HKEY_CURRENT_USER, path);
    }

    std::string path;
    HvlRegistryKey key;
};

TEST_F(RegistryKeyTest, OpenCreatesAMissingKeyThenOpensIt)
{
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    // The disposition is what separates this first open, which created the key, from the second
    // one below.
    EXPECT_EQ(key.disposition(), HvlRegistryKey::kCreatedNewKey);
    EXPECT_NE(key.keyHandle(), nullptr);
    EXPECT_TRUE(key.close());
    EXPECT_EQ(key.keyHandle(), nullptr);

    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    EXPECT_EQ(key.disposition(), HvlRegistryKey::kOpenedExistingKey);
}

TEST_F(RegistryKeyTest, MissingValuesGiveTheDefaults)
{
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    EXPECT_EQ(key.queryString("none", "C:\\Program Files"), "C:\\Program Files");
    EXPECT_EQ(key.queryStringOrEmpty("none"), "");
    EXPECT_EQ(key.queryDword("none", 77), 77u);
    EXPECT_EQ(key.queryDwordOrZero("none"), 0u);
    unsigned char buffer[4];
    // A missing binary value reads as zero bytes and leaves the buffer alone.
    EXPECT_EQ(key.queryBytes("none", buffer, sizeof buffer), 0u);
}

TEST_F(RegistryKeyTest, ValuesRoundTrip)
{
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    // 0xDEADBEEF has its top bit set, so the whole 32 bits must survive the round trip.
    EXPECT_TRUE(key.setDword("count", 0xDEADBEEF));
    EXPECT_EQ(key.queryDword("count", 1), 0xDEADBEEFu);
    // Characters of every plane in wide mode; the code page's own in ANSI mode.
    const std::string text = isWideMode() ? "C:\\Programme \xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80" : "C:\\Programme";
    EXPECT_TRUE(key.setString("dir", text));
    EXPECT_EQ(key.queryString("dir", "x"), text);
    // The empty name addresses the key's unnamed default value.
    EXPECT_TRUE(key.setString("", "default value"));
    EXPECT_EQ(key.queryStringOrEmpty(""), "default value");
    const unsigned char bytes[5] = {1, 0, 2, 0, 3};
    EXPECT_TRUE(key.setBytes("blob", bytes, sizeof bytes));
    unsigned char back[8] = {};
    EXPECT_EQ(key.queryBytes("blob", back, sizeof back), 5u);
    // Compared as 5-byte strings so the embedded zero bytes count too.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 5), std::string(reinterpret_cast<const char*>(bytes), 5));
    // Too small a buffer reads nothing.
    EXPECT_EQ(key.queryBytes("blob", back, 2), 0u);
}

TEST_F(RegistryKeyTest, StringTypeIsNotExamined)
{
    KVX_WIDE_MODE_ONLY();
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    // Three WCHARs are 6 bytes, which leaves out the terminating zero.
    const WCHAR raw[] = L"abc";  // stored as binary, without terminator
    EXPECT_TRUE(key.setBytes("raw", raw, 6));
    EXPECT_EQ(key.queryString("raw", "x"), "abc");
    // A DWORD is read whatever its type too; a longer value does not fit.
    EXPECT_EQ(key.queryDword("raw", 5), 5u);
}

TEST_F(RegistryKeyTest, LongStringsAreReadAfterDoublingTheBuffer)
{
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    std::string text(3000, 'p');
    // Distinct first and last characters show that neither end is lost when the buffer grows.
    text[0] = 'A';
    text[2999] = 'Z';
    ASSERT_TRUE(key.setString("long", text));
    EXPECT_EQ(key.queryString("long", "x"), text);
}

TEST_F(RegistryKeyTest, StringsOfHalfAMebibyteAndMoreGiveTheDefault)
{
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path));
    // The largest buffer tried holds 524,288 bytes: the longest text that
    // fits with its terminator reads back, one character more does not.
    size_t fitting = isWideMode() ? 262143 : 524287;
    ASSERT_TRUE(key.setString("big", std::string(fitting, 'b')));
    EXPECT_EQ(key.queryString("big", "fallback").size(), fitting);
    ASSERT_TRUE(key.setString("huge", std::string(fitting + 1, 'h')));
    // One character past the limit gives the default, not a cut text.
    EXPECT_EQ(key.queryString("huge", "fallback"), "fallback");
}

TEST_F(RegistryKeyTest, DeleteKeyRemovesIt)
{
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path + "\\child"));
    EXPECT_TRUE(key.close());
    EXPECT_TRUE(key.deleteKey(HKEY_CURRENT_USER, path + "\\child"));
    // Deleting the now missing key fails.
    EXPECT_FALSE(key.deleteKey(HKEY_CURRENT_USER, path + "\\child"));
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path + "\\child"));
    // Reopening creates the key anew, so the delete really removed it.
    EXPECT_EQ(key.disposition(), HvlRegistryKey::kCreatedNewKey);
}

}  // namespace
