// The order-0/order-1 mixing model behind every model-coded stream.
//
// Shared by the decoder and the encoder: both must walk exactly the same
// states, so every table update lives here and the two sides only differ in
// who knows the bit. `codeSymbol` takes a bit coder callable:
//   uint32_t codeBit(uint32_t p0)
// The decoder's returns the decoded decision; the encoder's codes the bit it
// already knows with probability p0 and returns it. Everything else
// (bucket choice, mixing, products, adaptation, the run-mode exclusion) is
// identical by construction.
//
// Probabilities are unsigned 12-bit (4096 = 1.0) and always give the chance
// of a 0 decision; tables hold them in 16 bits, which halves what the hot
// order-1 rows take in the cache. All arithmetic is unsigned 32-bit; every
// product below is bounded by 2^31 (probabilities <= 4096, byte products <=
// 2^19, the exclusion carry <= 8192).
#pragma once

#include <bit>
#include <cstdint>

using Probability = uint16_t;  // 0..4096 inclusive

constexpr uint32_t kProbabilityBits = 12;
constexpr uint32_t kProbabilityOne = 1u << kProbabilityBits;  // 4096
constexpr uint32_t kProbabilityHalf = kProbabilityOne / 2;    // every table starts here

// ifOne when bit is 1, else ifZero, without a branch. The bits these choices
// hang on are coded data, which a branch predictor guesses no better than a
// coin; a missed guess costs more than the few instructions of a mask.
inline uint32_t pickByBit(uint32_t bit, uint32_t ifOne, uint32_t ifZero)
{
    return ifZero ^ ((ifZero ^ ifOne) & (0u - bit));
}

// The standard adaptation: after a 0, p += (4096 - p) >> rate; after a 1,
// p -= p >> rate. Done as one signed step p + ((target - p) >> rate), with
// target 4096 after a 0 and 2^rate - 1 after a 1: that bias turns the
// arithmetic shift's rounding toward minus infinity into the rounding of
// p >> rate, so the result is exact for every p in 0..4096 and rate 0..15.
inline uint32_t adaptedProbability(uint32_t p, uint32_t bit, uint32_t rate)
{
    const int32_t target = static_cast<int32_t>(pickByBit(bit, (1u << rate) - 1, kProbabilityOne));
    return static_cast<uint32_t>(static_cast<int32_t>(p) + ((target - static_cast<int32_t>(p)) >> rate));
}

inline void adaptProbability(Probability& p, uint32_t bit, uint32_t rate)
{
    p = static_cast<Probability>(adaptedProbability(p, bit, rate));
}

// Model settings taken from a coded body's params word.
struct ModelParams {
    uint8_t initialByte = 0x00;  // previous byte assumed before the first symbol
    bool plainMode = false;      // false: run mode (symbol + repeat count)
    uint32_t order0Rate = 2;
    uint32_t reverseRate = 4;  // run mode: order1[symbol] learning the previous symbol
    uint32_t order1Rate = 3;
    uint32_t mixerRate = 6;
    uint32_t runRate = 4;
};

constexpr uint32_t kRunCountPrefixes = 32;  // prefix positions of one repeat-count code
constexpr uint32_t kWeightBuckets = 32;
constexpr uint32_t kEmptyMixBucket = 31;        // bucket used while the previous mix is 0
constexpr uint32_t kByteProductOne = 1u << 19;  // 1.0 for the d/e byte products
constexpr uint32_t kExclusionOne = 1u << 13;    // 1.0 for the exclusion carry (the format divides by 8192)

// All adaptive state of one model stream; about 148 KB, so callers keep it on
// the heap and `reset` it for every stream. After the first reset only the
// rows a stream actually wrote are reset again: a body of many tiny channels
// would otherwise pay the whole table per channel.
struct ContextModel {
    Probability order0[256];                       // node 1..255 (entry 0 unused)
    Probability order1[256][256];                  // context byte x node
    Probability mixWeights[kWeightBuckets];        // share of order0 in the mix, per bucket
    Probability runModel[256][kRunCountPrefixes];  // symbol x repeat-count prefix position
    uint8_t order1Written[256];                    // rows of order1 written since the last reset
    uint8_t runModelWritten[256];                  // rows of runModel written since the last reset
    bool initialised = false;

    void reset()
    {
        for (Probability& p : order0)
            p = kProbabilityHalf;
        for (Probability& p : mixWeights)
            p = kProbabilityHalf;
        for (uint32_t row = 0; row < 256; ++row) {
            if (!initialised || order1Written[row])
                for (Probability& p : order1[row])
                    p = kProbabilityHalf;
            if (!initialised || runModelWritten[row])
                for (Probability& p : runModel[row])
                    p = kProbabilityHalf;
            order1Written[row] = 0;
            runModelWritten[row] = 0;
        }
        initialised = true;
    }
};

// Bucket of the previous symbol's mixed byte probability: index of its highest
// set bit (0..19), or 31 when it is 0 (always so for the first symbol).
inline uint32_t weightBucket(uint32_t mix)
{
    if (mix == 0) return kEmptyMixBucket;
    return static_cast<uint32_t>(std::bit_width(mix)) - 1;
}

// Probability of a 0 at one node: order0 weighted by w, order1 by 4096 - w,
// that is b * 4096 + w * (a - b). The sum lies in 0..2^24, so computing it
// modulo 2^32 (a - b may wrap) gives it exactly, with one product.
inline uint32_t mixedProbability(uint32_t weight, uint32_t order0Probability, uint32_t order1Probability)
{
    return ((order1Probability << kProbabilityBits) + weight * (order0Probability - order1Probability)) >>
           kProbabilityBits;
}

// Running probability of the whole byte under one model, updated with the
// node's probability as it was before adaptation.
inline uint32_t updateByteProduct(uint32_t product, uint32_t probability, uint32_t bit)
{
    const uint32_t taken = pickByBit(bit, kProbabilityOne - probability, probability);
    return (taken * product) >> kProbabilityBits;
}

// Run mode: removes `prev` from the order-0 tree before a symbol is coded (a
// run always ends at a different byte). Walks from the deepest node up; the
// branch toward prev loses its share, scaled by what was moved below.
// `saved` receives the original values, deepest node first.
inline void excludeFromOrder0(Probability* order0, uint32_t prev, uint32_t saved[8])
{
    uint32_t c = 256 + prev;
    uint32_t carry = kExclusionOne;
    for (int i = 0; i < 8; ++i) {
        const uint32_t node = c >> 1;
        const uint32_t v = order0[node];
        saved[i] = v;
        // The side toward prev is a coin toss to the predictor: select.
        const uint32_t towardOne = c & 1;
        const uint32_t share = pickByBit(towardOne, kProbabilityOne - v, v);
        const uint32_t moved = (share * carry) >> 13;
        order0[node] = static_cast<Probability>(pickByBit(towardOne, v + moved, v - moved));
        carry = moved;
        c = node;
    }
}

// Run mode, after the symbol: order0 gets its pre-exclusion values back and
// learns prev (one symbol late); order1[symbol] learns prev with the reverse
// rate.
inline void restoreAndLearn(ContextModel& m, uint32_t prev, uint32_t symbol, const uint32_t saved[8],
                            const ModelParams& params)
{
    Probability* reverseRow = m.order1[symbol];
    uint32_t c = 256 + prev;
    for (int i = 0; i < 8; ++i) {
        const uint32_t node = c >> 1;
        const uint32_t side = c & 1;
        m.order0[node] = static_cast<Probability>(adaptedProbability(saved[i], side, params.order0Rate));
        adaptProbability(reverseRow[node], side, params.reverseRate);
        c = node;
    }
}

// Mixed byte probability of the symbol just coded (input of the next bucket
// choice); moves the bucket's weight toward the model that predicted better.
inline uint32_t finishMix(Probability& bucketWeight, uint32_t weight, uint32_t d, uint32_t e, uint32_t mixerRate)
{
    const uint32_t mix = (weight * d + (kProbabilityOne - weight) * e) >> kProbabilityBits;
    if (d != e) adaptProbability(bucketWeight, d < e, mixerRate);
    return mix;
}

// Codes one symbol (eight decisions, most significant bit first) in plain or
// run mode; `mix` carries the previous symbol's mixed probability in and this
// symbol's out. Returns the symbol. The repeat count of run mode is not part
// of this: it follows as a number code over m.runModel[symbol].
template <class CodeBit>
inline uint32_t codeSymbol(ContextModel& m, const ModelParams& params, uint32_t prev, uint32_t& mix, CodeBit&& codeBit)
{
    const uint32_t bucket = weightBucket(mix);
    const uint32_t weight = m.mixWeights[bucket];
    Probability* const row = m.order1[prev];
    Probability* const order0 = m.order0;
    m.order1Written[prev] = 1;
    uint32_t d = kByteProductOne;
    uint32_t e = kByteProductOne;
    uint32_t node = 1;

    if (params.plainMode) {
        const uint32_t rate0 = params.order0Rate;
        const uint32_t rate1 = params.order1Rate;
        do {
            const uint32_t a = order0[node];
            const uint32_t b = row[node];
            const uint32_t bit = codeBit(mixedProbability(weight, a, b));
            d = updateByteProduct(d, a, bit);
            e = updateByteProduct(e, b, bit);
            adaptProbability(row[node], bit, rate1);
            adaptProbability(order0[node], bit, rate0);
            node = 2 * node + bit;
        } while (node < 256);
    } else {
        uint32_t saved[8];
        excludeFromOrder0(order0, prev, saved);
        const uint32_t rate1 = params.order1Rate;
        do {
            const uint32_t a = order0[node];
            const uint32_t b = row[node];
            const uint32_t bit = codeBit(mixedProbability(weight, a, b));
            d = updateByteProduct(d, a, bit);
            e = updateByteProduct(e, b, bit);
            adaptProbability(row[node], bit, rate1);
            node = 2 * node + bit;
        } while (node < 256);
        restoreAndLearn(m, prev, node - 256, saved, params);
        m.order1Written[node - 256] = 1;
        m.runModelWritten[node - 256] = 1;  // its repeat count follows over runModel[symbol]
    }

    mix = finishMix(m.mixWeights[bucket], weight, d, e, params.mixerRate);
    return node - 256;
}

// The number code used for repeat counts and LZP lengths (the decoder's
// RangeDecoder::decodeNumber; an encoder mirrors it):
//   value 0 -> prefix "1"; 1 -> "01"; otherwise k = bit length of value,
//   prefix of k zeros then a one (the one is omitted when k == count), then
//   the k - 1 bits below the top bit as equiprobable raw bits, high first.
//   Prefix decision i uses probs[i] and adapts it with `shift` by the
//   standard rule.
constexpr uint32_t kNumberPrefixes = 32;
