/*
 * Generates 32-bit numbers by the MT19937 twist: seed or seedArray fills the 624-word state,
 * regenerate twists every word and tempers the whole table at once, and next hands out table
 * entries until they run out. The constructor seeds with 4357.
 */
#include "crypto/mt19937.h"

#include "crypto/cpu_features.h"

namespace {

constexpr int kMiddle = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

inline uint32_t twist(uint32_t current, uint32_t successor, uint32_t far)
{
    uint32_t y = (current & kUpperMask) | (successor & kLowerMask);
    return far ^ (y >> 1) ^ ((y & 1) ? kMatrix : 0);
}

inline uint32_t temper(uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

Mt19937::Mt19937() : index(0), vectorUnit(cpuReportsMmx())
{
    seed(4357);
}

void Mt19937::seed(uint32_t s)
{
    // Each word takes its high half from one step of the 69069 recurrence
    // and its low half from the top of the next.
    for (int i = 0; i < kStateWords; ++i) {
        state[i] = s & 0xFFFF0000u;
        s = 69069u * s + 1u;
        state[i] |= s >> 16;
        s = 69069u * s + 1u;
    }
    regenerate();
}

void Mt19937::seedArray(const uint32_t* words, int length)
{
    if (!words || length < 1) return;
    for (int i = 0; i < kStateWords; ++i)
        state[i] = words[i % length];
    regenerate();
}

void Mt19937::regenerate()
{
    int i = 0;
    // For i below 227 the word 397 ahead is still old; from 227 on, state[i - 227] has already
    // been renewed.
    for (; i < kStateWords - kMiddle; ++i)
        state[i] = twist(state[i], state[i + 1], state[i + kMiddle]);
    for (; i < kStateWords - 1; ++i)
        state[i] = twist(state[i], state[i + 1], state[i + kMiddle - kStateWords]);
    // Word 623's successor is the new word 0, copied into the spare slot.
    state[kStateWords] = state[0];
    state[i] = twist(state[i], state[kStateWords], state[i + kMiddle - kStateWords]);

    for (int k = 0; k < kStateWords; ++k)
        tempered[k] = temper(state[k]);
    index = 0;
}
