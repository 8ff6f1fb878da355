// MT19937 with the early 69069 seeding and a plain array seeding. The whole
// state is twisted and tempered at once whenever it is seeded or used up, so
// next() is a table lookup.
#pragma once

#include <cstdint>

class Mt19937 {
public:
    static constexpr int kStateWords = 624;

    Mt19937();  // seed(4357)
    virtual ~Mt19937() = default;

    void seed(uint32_t s);
    // state[i] = words[i mod length], no mixing. A length below 1 or a null
    // array has no words to take from and leaves the generator unchanged.
    void seedArray(const uint32_t* words, int length);
    uint32_t next()
    {
        if (index >= kStateWords) regenerate();
        return tempered[index++];
    }

    // Set from CPUID at construction. Both values run the same plain
    // regeneration; no vector variant is built.
    uint32_t vectorFlag() const { return vectorUnit; }

private:
    void regenerate();

    // One extra slot holds the new word 0 while the last word is twisted.
    uint32_t state[kStateWords + 1];
    uint32_t tempered[kStateWords];
    int index;
    uint32_t vectorUnit;
};
