/*
 * Test helpers: paths under the vector folder named by KVX_VECTOR_DIR, whole-file reads, text as
 * bytes, and seeded pseudo-random buffers. A file that cannot be opened adds a non-fatal test
 * failure and gives empty data.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string vectorPath(const std::string& relative)
{
    return std::string(KVX_VECTOR_DIR) + "/" + relative;
}

Bytes readFileBytes(const std::string& path)
{
    Bytes data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot open " << path;
        return data;
    }
    // Reads 64 KiB at a time until fread returns 0, so files of any length come in whole.
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    return data;
}

std::string readFileText(const std::string& path)
{
    Bytes b = readFileBytes(path);
    return std::string(b.begin(), b.end());
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes pseudoRandomBytes(size_t count, uint32_t seed)
{
    Bytes out(count);
    // The same count and seed always give the same bytes: each byte is the top 8 bits of a 32-bit
    // xorshift state.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}
