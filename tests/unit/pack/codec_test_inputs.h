// Inputs shared by the codec encoder tests: each stresses a different path of
// the encoder (runs, every byte value, noise, text, fixed-width records).
#pragma once

#include "support/test_files.h"

#include <cstdint>
#include <string>
#include <vector>

struct NamedInput {
    std::string name;
    Bytes data;
};

// Appends words picked by seeded pseudo-random bytes until at least size bytes exist, then
// truncates. A size of 0 never enters the loop, so the modulo by choice.size() is never reached.
inline Bytes englishLikeText(size_t size, uint32_t seed)
{
    static const char* const words[] = {"the",   "archive", "of",   "block", "decoder", "and",    "a",
                                        "model", "window",  "file", "is",    "written", "folder", "to",
                                        "when",  "every",   "byte", "in",    "order",   "with"};
    Bytes choice = pseudoRandomBytes(size, seed);
    Bytes out;
    size_t i = 0;
    while (out.size() < size) {
        // A byte picks one of the 20 words by remainder: 45 % 20 = 5 gives "and". The index wraps
        // over choice if more words than bytes are needed.
        const std::string word = words[choice[i++ % choice.size()] % (sizeof words / sizeof words[0])];
        out.insert(out.end(), word.begin(), word.end());
        // i has already been incremented, so the 11th, 22nd and later multiples of 11 end with a
        // full stop, and every 13th word also gets a line break.
        out.push_back((i % 11 == 0) ? '.' : ' ');
        if (i % 13 == 0) out.push_back('\n');
    }
    // The last word usually overshoots and is cut off mid-word here.
    out.resize(size);
    return out;
}

// 12-byte records: counter (slowly rising u32), a small signed wobble, a tag.
inline Bytes fixedWidthRecords(size_t count)
{
    Bytes out;
    Bytes noise = pseudoRandomBytes(count, 7);
    for (size_t i = 0; i < count; ++i) {
        // Record 0 holds 1000 and record 2 holds 1006. The wobble stays within 50000..50007 and
        // the tag cycles 0 to 3.
        const uint32_t counter = static_cast<uint32_t>(1000 + 3 * i);
        const uint32_t wobble = static_cast<uint32_t>(50000 + (noise[i] % 8));
        const uint32_t tag = static_cast<uint32_t>(i % 4);
        // Each word is written low byte first, so 1000 (0x3E8) becomes E8 03 00 00.
        for (uint32_t word : {counter, wobble, tag})
            for (int b = 0; b < 4; ++b)
                out.push_back(static_cast<uint8_t>(word >> (8 * b)));
    }
    return out;
}

inline Bytes repeatedBytes(size_t count, uint8_t value)
{
    return Bytes(count, value);
}

inline Bytes allByteValues()
{
    Bytes out;
    // Gives 768 bytes: 0..255 ascending, then descending, then ascending again.
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v)
            out.push_back(static_cast<uint8_t>(round == 1 ? 255 - v : v));
    return out;
}

// Text, runs, records and noise back to back, about 1 MiB.
inline Bytes mixedMegabyte()
{
    Bytes out = englishLikeText(300000, 3);
    Bytes runs;
    for (int i = 0; i < 2000; ++i)
        runs.insert(runs.end(), 1 + i % 97, static_cast<uint8_t>(i * 7));
    out.insert(out.end(), runs.begin(), runs.end());
    Bytes records = fixedWidthRecords(20000);
    out.insert(out.end(), records.begin(), records.end());
    // The text, 2000 runs of 1..97 bytes (96890 bytes) and 20000 records (240000 bytes) add up to
    // 636890 bytes, so the noise brings the total to exactly 1<<20. The earlier parts must stay
    // below that, since the subtraction is unsigned.
    Bytes noise = pseudoRandomBytes((1u << 20) - out.size(), 11);
    out.insert(out.end(), noise.begin(), noise.end());
    return out;
}

// The small table every stage and recipe is run over.
inline std::vector<NamedInput> smallInputs()
{
    return {
        {"empty", {}},
        {"one_byte", {0x41}},
        {"one_zero", {0x00}},
        {"two_bytes", {0xFF, 0x00}},
        {"two_equal", {0x00, 0x00}},
        {"long_run", repeatedBytes(5000, 0x00)},
        {"runs",
         [] {
             Bytes b;
             // Run i has length 1 + (i*37) % 50, e.g. 38 bytes of value 1 for i = 1. Every third
             // run is zeros.
             for (int i = 0; i < 300; ++i)
                 b.insert(b.end(), 1 + (i * 37) % 50, static_cast<uint8_t>(i % 3 == 0 ? 0 : i));
             return b;
         }()},
        {"all_values", allByteValues()},
        {"random", pseudoRandomBytes(3000, 1)},
        {"text", englishLikeText(8000, 2)},
        {"records", fixedWidthRecords(700)},
        {"periodic",
         [] {
             Bytes b;
             for (int i = 0; i < 999; ++i)
                 b.push_back(static_cast<uint8_t>("abc"[i % 3]));
             return b;
         }()},
    };
}
