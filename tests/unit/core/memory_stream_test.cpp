/*
 * Checks HvlMemoryStream in two modes. A borrowed caller buffer keeps a fixed capacity that clips
 * reads, writes and seeks. An owned buffer grows by doubling from 1024 bytes when written or
 * sought past its end, up to a limit below 2 GiB. Also covers little-endian fixed-width values and
 * strings stored as a 32-bit length followed by their bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory_stream.h"
#include "support/test_files.h"

TEST(MemoryStream, BorrowedBufferReadsAreBounded)
{
    uint8_t buffer[32] = {};
    HvlMemoryStream s;
    ASSERT_TRUE(s.attachBuffer(buffer, 32));
    EXPECT_EQ(s.eof(), 0u);
    uint8_t out[40];
    // The read is clipped to the 32 bytes available, and only this short read sets eof.
    EXPECT_EQ(s.read(out, 40), 32u);
    EXPECT_EQ(s.eof(), 1u);
    // A borrowed buffer allows positions up to capacity minus one; seeking back to 31 also clears
    // eof.
    EXPECT_FALSE(s.seek(32));  // equal to the capacity: refused on a fixed buffer
    EXPECT_TRUE(s.seek(31));
    EXPECT_EQ(s.eof(), 0u);
}

TEST(MemoryStream, BorrowedBufferNeverGrowsOnWrite)
{
    uint8_t buffer[8] = {};
    HvlMemoryStream s;
    s.attachBuffer(buffer, 8);
    uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Only the first 8 bytes fit, and they land in the caller's array.
    EXPECT_EQ(s.write(data, 12), 8u);
    EXPECT_EQ(s.capacity(), 8u);
    EXPECT_EQ(buffer[7], 8);
}

TEST(MemoryStream, OwnedBufferGrowsByDoubling)
{
    HvlMemoryStream s;
    ASSERT_TRUE(s.allocate(10));
    // A request of 10 still gets the 1024-byte minimum.
    EXPECT_EQ(s.capacity(), 1024u);
    Bytes data = pseudoRandomBytes(3000, 1);
    EXPECT_EQ(s.write(data.data(), 3000), 3000u);
    // 3000 bytes need two doublings: 1024 to 2048 to 4096.
    EXPECT_EQ(s.capacity(), 4096u);
    ASSERT_TRUE(s.seek(0));
    Bytes back(3000);
    EXPECT_EQ(s.read(back.data(), 3000), 3000u);
    EXPECT_EQ(back, data);
}

TEST(MemoryStream, SeekGrowsOwnedBufferButRefusesTwoGiB)
{
    HvlMemoryStream s;
    s.allocate(0);
    EXPECT_TRUE(s.seek(5000));
    // Seeking to 5000 doubles the capacity to 8192, the first power of two above 5000.
    EXPECT_EQ(s.capacity(), 8192u);
    EXPECT_EQ(s.tell(), 5000u);
    EXPECT_FALSE(s.seek(0x80000000ull));
    EXPECT_FALSE(s.seek(0x100000000ull));
    // Refused seeks leave the position unchanged.
    EXPECT_EQ(s.tell(), 5000u);
}

TEST(MemoryStream, TellFollowsSeek)
{
    uint8_t buffer[100] = {};
    HvlMemoryStream s;
    s.attachBuffer(buffer, 100);
    for (uint64_t p : {0ull, 1ull, 50ull, 99ull}) {
        ASSERT_TRUE(s.seek(p));
        EXPECT_EQ(s.tell(), p);
    }
}

TEST(MemoryStream, ReadByteStopsAtTheEnd)
{
    uint8_t buffer[2] = {0xAB, 0xCD};
    HvlMemoryStream s;
    s.attachBuffer(buffer, 2);
    EXPECT_EQ(s.readByte(), 0xAB);
    EXPECT_EQ(s.readByte(), 0xCD);
    // Reading exactly to the end does not set eof; the failed read after it does, returns 0 and
    // leaves the position at 2.
    EXPECT_EQ(s.eof(), 0u);
    EXPECT_EQ(s.readByte(), 0);
    EXPECT_EQ(s.eof(), 1u);
    EXPECT_EQ(s.position(), 2u);
}

TEST(MemoryStream, FixedWidthValuesAreLittleEndian)
{
    HvlMemoryStream s;
    s.allocate(16);
    s.writeU8(0x11);
    s.writeU16(0x2233);
    s.writeU32(0x44556677u);
    // Each value is stored low byte first.
    EXPECT_EQ(std::memcmp(s.data(), "\x11\x33\x22\x77\x66\x55\x44", 7), 0);
    s.seek(0);
    EXPECT_EQ(s.readU8(), 0x11);
    EXPECT_EQ(s.readU16(), 0x2233);
    EXPECT_EQ(s.readU32(), 0x44556677u);
}

struct StringCase {
    const char* name;
    Bytes stored;
    std::string expected;
};

TEST(MemoryStream, ReadStringCases)
{
    const StringCase cases[] = {
        {"whole", {3, 0, 0, 0, 'a', 'b', 'c'}, "abc"},
        {"empty", {0, 0, 0, 0}, ""},
        {"short body", {5, 0, 0, 0, 'a', 'b', 'c'}, ""},
        {"short length", {5, 0}, ""},
        {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 'x'}, ""},
        {"embedded zero", {2, 0, 0, 0, 0, 'z'}, std::string("\0z", 2)},
    };
    for (const auto& c : cases) {
        HvlMemoryStream s;
        s.attachBuffer(c.stored.data(), static_cast<uint32_t>(c.stored.size()));
        EXPECT_EQ(s.readString(), c.expected) << c.name;
    }
}

TEST(MemoryStream, StringRoundTrip)
{
    HvlMemoryStream s;
    s.allocate(0);
    // Multibyte content and the empty string must come back byte for byte.
    s.writeString("f\xC3\xBCr");
    s.writeString("");
    s.seek(0);
    EXPECT_EQ(s.readString(), "f\xC3\xBCr");
    EXPECT_EQ(s.readString(), "");
}
