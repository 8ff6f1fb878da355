// The JSON reader in tests/support, used by the vector tests.
#include <gtest/gtest.h>

#include <string>

#include "support/json.h"

TEST(JsonReader, ObjectsAndArraysKeepSourceOrder)
{
    // keys() returns names in source order, not sorted.
    JsonValue doc = parseJson(R"( {"name": "x", "list": [1, [2, 3], {}], "flag": true, "none": null, "no": false} )");
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.keys(), (std::vector<std::string>{"name", "list", "flag", "none", "no"}));
    EXPECT_EQ(doc["name"].asString(), "x");
    EXPECT_EQ(doc["list"].size(), 3u);
    EXPECT_EQ(doc["list"][1][1].asUint64(), 3u);
    EXPECT_TRUE(doc["list"][2].isObject());
    EXPECT_EQ(doc["list"][2].size(), 0u);
    EXPECT_TRUE(doc["flag"].asBool());
    EXPECT_FALSE(doc["no"].asBool());
    EXPECT_TRUE(doc["none"].isNull());
    EXPECT_TRUE(doc.has("none"));
    EXPECT_EQ(doc.find("missing"), nullptr);
    // operator[] throws on a missing key or an index past the end, while find returns null.
    EXPECT_THROW(doc["missing"], JsonError);
    EXPECT_THROW(doc["list"][3], JsonError);
}

TEST(JsonReader, IntegersReadBackExactly)
{
    // The first value is above 2^53, so it reads back exactly only if integers are not routed
    // through double.
    JsonValue doc = parseJson("[133506796634647349, 18446744073709551615, -9223372036854775808, 4294967295, 0, -0]");
    EXPECT_EQ(doc[0].asUint64(), 133506796634647349ull);
    EXPECT_EQ(doc[1].asUint64(), UINT64_MAX);
    EXPECT_EQ(doc[2].asInt64(), INT64_MIN);
    EXPECT_EQ(doc[3].asUint32(), UINT32_MAX);
    EXPECT_EQ(doc[4].asInt64(), 0);
    // -0 reads back as 0.
    EXPECT_EQ(doc[5].asInt64(), 0);
    // numberText gives the number exactly as spelled in the source.
    EXPECT_EQ(doc[1].numberText(), "18446744073709551615");
}

TEST(JsonReader, NumbersOutsideTheAskedTypeThrow)
{
    // 2^64 overflows uint64, -1 is negative, 2^32 overflows uint32, and the last value is
    // INT64_MAX + 1.
    JsonValue doc = parseJson("[18446744073709551616, -1, 4294967296, 1.5, 2e3, 9223372036854775808]");
    EXPECT_THROW(doc[0].asUint64(), JsonError);
    EXPECT_THROW(doc[1].asUint64(), JsonError);
    EXPECT_EQ(doc[1].asInt64(), -1);
    EXPECT_THROW(doc[2].asUint32(), JsonError);
    // A fraction is refused by the integer accessors but read by asDouble.
    EXPECT_THROW(doc[3].asUint64(), JsonError);
    EXPECT_DOUBLE_EQ(doc[3].asDouble(), 1.5);
    EXPECT_DOUBLE_EQ(doc[4].asDouble(), 2000.0);
    EXPECT_THROW(doc[5].asInt64(), JsonError);
}

TEST(JsonReader, StringEscapesBecomeUtf8)
{
    JsonValue doc =
        parseJson(R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "docs\\readme.txt", "\u00E9"])");
    EXPECT_EQ(doc[0].asString(), "a\"b\\c/d\b\f\n\r\t");
    EXPECT_EQ(doc[1].asString(), "\xC3\xA9\xE2\x82\xAC");
    // A surrogate pair joins into one four-byte UTF-8 sequence.
    EXPECT_EQ(doc[2].asString(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(doc[3].asString(), "docs\\readme.txt");
    EXPECT_EQ(doc[4].asString(), "\xC3\xA9");
    // Raw UTF-8 passes through untouched.
    EXPECT_EQ(parseJson("\"\xE3\x83\x91\"").asString(), "\xE3\x83\x91");
}

TEST(JsonReader, ByteOrderMarkAndSurroundingSpaceAreAccepted)
{
    // A leading UTF-8 byte order mark and whitespace on both sides are skipped.
    EXPECT_EQ(parseJson("\xEF\xBB\xBF \r\n\t[7]\n").at(size_t(0)).asUint64(), 7u);
}

TEST(JsonReader, MalformedDocumentsThrow)
{
    // Trailing commas, unquoted keys, leading zeros, incomplete numbers and words, unterminated
    // strings, bad or short escapes, lone or unpaired surrogates, trailing content, a raw newline
    // in a string and a plus sign.
    const char* bad[] = {
        "",      "   ",     "{",         "[1,]",        "{\"a\":1,}",  "{\"a\" 1}",   "{a:1}",
        "01",    "1.",      "-",         ".5",          "1e",          "tru",         "nul",
        "\"abc", "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "[1] x", "[1][2]",  "\"a\nb\"",  "[",           "]",           "{\"a\":}",    "+1",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseJson(text), JsonError);
    }
}

TEST(JsonReader, DeepNestingFailsCleanly)
{
    // 100000 open brackets must give JsonError rather than exhaust the stack, while 50 levels must
    // parse.
    EXPECT_THROW(parseJson(std::string(100000, '[')), JsonError);
    std::string nested = std::string(50, '[') + std::string(50, ']');
    EXPECT_NO_THROW(parseJson(nested));
}

TEST(JsonReader, WrongKindAccessThrows)
{
    JsonValue doc = parseJson(R"({"s": "1", "n": 1, "a": []})");
    EXPECT_THROW(doc["s"].asUint64(), JsonError);
    EXPECT_THROW(doc["n"].asString(), JsonError);
    EXPECT_THROW(doc["a"].asBool(), JsonError);
    EXPECT_THROW(doc["a"]["key"], JsonError);
    EXPECT_THROW(doc["n"].size(), JsonError);
    // A negative index throws rather than wrapping.
    EXPECT_THROW(doc["a"][-1], JsonError);
}

TEST(JsonReader, HexTextToBytes)
{
    // Hex digits are accepted in either case; odd length or a non-hex digit throws.
    EXPECT_EQ(hexToBytes("00ff7Fa0"), (std::vector<uint8_t>{0x00, 0xFF, 0x7F, 0xA0}));
    EXPECT_TRUE(hexToBytes("").empty());
    EXPECT_THROW(hexToBytes("abc"), JsonError);
    EXPECT_THROW(hexToBytes("zz"), JsonError);
}
