#include "codec/bwt_inverter.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Last column and primary index of `text` by sorting its rotations.
Bytes forwardBwt(const Bytes& text, uint32_t& primary)
{
    const size_t n = text.size();
    std::vector<uint32_t> rows(n);
    for (uint32_t i = 0; i < n; ++i)
        rows[i] = i;
    std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
        for (size_t k = 0; k < n; ++k) {
            const uint8_t x = text[(a + k) % n];
            const uint8_t y = text[(b + k) % n];
            if (x != y) return x < y;
        }
        return a < b;
    });
    Bytes last(n);
    for (size_t r = 0; r < n; ++r) {
        last[r] = text[(rows[r] + n - 1) % n];
        if (rows[r] == 0) primary = static_cast<uint32_t>(r);
    }
    return last;
}

// The inverse by its definition: one walk from the primary row along rows
// linked by a stable sort of last-column positions by byte value.
Bytes walkFromPrimary(const Bytes& last, uint32_t primary)
{
    std::vector<std::vector<uint32_t>> byValue(256);
    for (uint32_t i = 0; i < last.size(); ++i)
        byValue[last[i]].push_back(i);
    std::vector<uint32_t> order;
    for (const auto& positions : byValue)
        order.insert(order.end(), positions.begin(), positions.end());
    Bytes text(last.size());
    uint32_t row = primary;
    for (uint8_t& byte : text) {
        row = order[row];
        byte = last[row];
    }
    return text;
}

// Inverts `last` through a working copy as large as the inverter asks for;
// `out` starts as 9s, to show what a refusal leaves.
bool invertInto(BwtInverter& inverter, Bytes& out, const Bytes& last, uint32_t primary)
{
    const auto length = static_cast<uint32_t>(last.size());
    Bytes column(BwtInverter::columnBufferBytes(length));
    std::copy(last.begin(), last.end(), column.begin());
    out.assign(length, 9);
    return inverter.invert(out.data(), column.data(), length, primary);
}

}  // namespace

TEST(BwtInverter, SmallWord)
{
    BwtInverter inverter;
    Bytes out;
    ASSERT_TRUE(invertInto(inverter, out, bytesOf("nnbaaa"), 3));  // "banana" in row 3
    EXPECT_EQ(std::string(out.begin(), out.end()), "banana");
}

TEST(BwtInverter, SingleByte)
{
    BwtInverter inverter;
    Bytes out;
    ASSERT_TRUE(invertInto(inverter, out, Bytes{0x42}, 0));
    EXPECT_EQ(out, Bytes{0x42});
}

TEST(BwtInverter, UndoesTheForwardTransform)
{
    for (const Bytes& text :
         {pseudoRandomBytes(800, 1), Bytes(800, 'z'), readFileBytes(vectorPath("blocks/model-run-text.out"))}) {
        // Even and odd lengths, down to two bytes. One inverter for all, as
        // a decoder keeps its buffers between blocks.
        BwtInverter inverter;
        for (size_t length : {size_t{700}, size_t{699}, size_t{698}, size_t{697}, size_t{3}, size_t{2}}) {
            Bytes sample(text.begin(),
                         text.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(text.size(), length)));
            uint32_t primary = 0;
            const Bytes last = forwardBwt(sample, primary);
            Bytes out;
            ASSERT_TRUE(invertInto(inverter, out, last, primary));
            EXPECT_EQ(out, sample) << sample.size();
        }
    }
}

// Long inputs are cut into segments walked side by side, and from 2^23
// bytes on a row's link no longer holds its byte. Random last columns are
// mostly not the transform of any text: their rows form several cycles, and
// the answer must still be the primary row's cycle repeated, as one walk
// gives it; a single byte value is the extreme, every row its own cycle.
TEST(BwtInverter, AgreesWithOneWalkOnAnyLastColumn)
{
    struct Case {
        uint32_t length;
        uint8_t alphabet;  // 0: all 256 values
        uint32_t primary;
    };
    const Case cases[] = {
        {16384 * 2 + 1, 0, 0},         {16384 * 2 + 1, 2, 16384}, {1u << 17, 1, 99},
        {1u << 17, 3, (1u << 17) - 1}, {1u << 20, 0, 12345},      {(1u << 23) - 1, 0, 7},
        {(1u << 23) + 5, 4, 1u << 22},
    };
    BwtInverter inverter;
    for (const Case& c : cases) {
        Bytes last = pseudoRandomBytes(c.length, c.length ^ c.primary);
        if (c.alphabet != 0)
            for (uint8_t& byte : last)
                byte = static_cast<uint8_t>('a' + byte % c.alphabet);
        Bytes out;
        ASSERT_TRUE(invertInto(inverter, out, last, c.primary));
        EXPECT_TRUE(out == walkFromPrimary(last, c.primary)) << c.length << " " << int{c.alphabet};
    }
}

TEST(BwtInverter, PrimaryIndexOutsideTheTextIsRefused)
{
    BwtInverter inverter;
    Bytes out;
    EXPECT_FALSE(invertInto(inverter, out, Bytes{1, 2, 3, 4}, 4));
    EXPECT_FALSE(invertInto(inverter, out, Bytes{1, 2, 3, 4}, 0xFFFFFFFFu));
    EXPECT_EQ(out, Bytes(4, 9));
    EXPECT_TRUE(invertInto(inverter, out, Bytes{}, 0));  // empty: nothing to check
}
