#include <gtest/gtest.h>

#include "core/crc32.h"
#include "support/test_files.h"

TEST(Crc32, CheckValueOfDigits)
{
    HvlCrc32 crc;
    EXPECT_EQ(crc.compute("123456789", 9), 0xCBF43926u);
}
