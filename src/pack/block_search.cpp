#include "pack/block_search.h"

#include "pack/byte_statistics.h"
#include "pack/channel_splitter.h"
#include "pack/coded_body_encoder.h"
#include "pack/model_encoder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A stage chain in front of the model.
struct Chain {
    bool bwt;
    bool lzp;
    uint32_t matchExponent;  // with lzp
};

constexpr uint32_t kLzpRate = 4;

ModelParams rates(bool plain, uint32_t order0, uint32_t reverse, uint32_t order1, uint32_t mixer, uint32_t run)
{
    ModelParams p;
    p.plainMode = plain;
    p.order0Rate = order0;
    p.reverseRate = reverse;
    p.order1Rate = order1;
    p.mixerRate = mixer;
    p.runRate = run;
    return p;
}

// Measured on text, source code and x86 binaries after BWT: run mode with
// these rates is rarely beaten by more than a fraction of a percent.
const ModelParams kTransformedFirst = rates(false, 2, 4, 3, 6, 4);
const ModelParams kTransformedMore[] = {rates(false, 3, 4, 3, 5, 5), rates(true, 3, 4, 3, 5, 5)};
// Without BWT the order-1 context carries the most; plain mode suits it.
const ModelParams kUntransformedFirst = rates(true, 3, 4, 3, 6, 4);
const ModelParams kUntransformedMore[] = {rates(false, 2, 4, 3, 6, 4), rates(true, 4, 4, 4, 5, 4)};

struct LevelPlan {
    std::vector<Chain> chains;         // each tried with its first rate set
    bool moreRateSets = false;         // the other rate sets on the winning chain
    bool refineRates = false;          // then a descent over single rates
    bool channels = false;             // interleaved channels where records are likely...
    bool channelsAlways = false;       // ...or for every channel count
    bool sampleChains = false;         // large blocks: rank chains and rate sets on a sample
    bool storeIncompressible = false;  // store what looks already compressed without a search
};

LevelPlan planFor(EncoderLevel level)
{
    constexpr Chain bwt = {true, false, 0};
    constexpr Chain model = {false, false, 0};
    auto lzpBwt = [](uint32_t exponent) { return Chain{true, true, exponent}; };
    switch (level) {
        case EncoderLevel::Store:
            return {};
        case EncoderLevel::Fast:
            return {.chains = {lzpBwt(8)}, .storeIncompressible = true};
        case EncoderLevel::Normal:
            return {.chains = {bwt, lzpBwt(6), lzpBwt(8), model},
                    .moreRateSets = true,
                    .channels = true,
                    .sampleChains = true,
                    .storeIncompressible = true};
        case EncoderLevel::Thorough:
            break;
    }
    return {.chains = {bwt, lzpBwt(5), lzpBwt(6), lzpBwt(7), lzpBwt(8), lzpBwt(10), Chain{false, true, 5}, model},
            .moreRateSets = true,
            .refineRates = true,
            .channels = true,
            .channelsAlways = true};
}

std::string describeModel(const ModelParams& p)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %u,%u,%u,%u,%u", p.plainMode ? "plain" : "run", p.order0Rate, p.reverseRate,
                  p.order1Rate, p.mixerRate, p.runRate);
    return text;
}

std::string describeChain(const Chain& chain)
{
    std::string text;
    if (chain.lzp) text = "lzp" + std::to_string(chain.matchExponent);
    if (chain.bwt) text += text.empty() ? "bwt" : "+bwt";
    return text.empty() ? "model" : text;
}

struct Best {
    ByteVector body;
    std::string description;

    bool offer(ByteVector&& candidate, const std::string& what)
    {
        if (!body.empty() && candidate.size() >= body.size()) return false;
        body = std::move(candidate);
        description = what;
        return true;
    }
};

// Tries one model setting on a staged input; returns the body size.
size_t tryModel(Best& best, const StagedInput& staged, ModelParams model, const std::string& chainName,
                uint32_t deltaOrder = 0)
{
    model.initialByte = preferredInitialByte(staged.modelInput.data(), staged.modelInput.size());
    ByteVector body = encodeStaged(staged, model, deltaOrder);
    const size_t size = body.size();
    best.offer(std::move(body), chainName + " " + describeModel(model));
    return size;
}

// Coordinate descent over the five rates, one step at a time, starting from
// the best setting so far.
void refineRates(Best& best, const StagedInput& staged, ModelParams model, size_t size, const std::string& chainName)
{
    uint32_t ModelParams::*const fields[] = {&ModelParams::order0Rate, &ModelParams::reverseRate,
                                             &ModelParams::order1Rate, &ModelParams::mixerRate, &ModelParams::runRate};
    for (int round = 0; round < 2; ++round) {
        bool improved = false;
        for (auto field : fields) {
            if (model.plainMode && (field == &ModelParams::reverseRate || field == &ModelParams::runRate)) continue;
            for (int step : {-1, 1}) {
                ModelParams trial = model;
                const int value = static_cast<int>(trial.*field) + step;
                if (value < 1 || value > 15) continue;
                trial.*field = static_cast<uint32_t>(value);
                const size_t trialSize = tryModel(best, staged, trial, chainName);
                if (trialSize < size) {
                    size = trialSize;
                    model = trial;
                    improved = true;
                }
            }
        }
        if (!improved) break;
    }
}

ByteVector sampleOf(const uint8_t* data, size_t length);

struct ChainResult {
    size_t size = SIZE_MAX;
    ModelParams model;
};

void searchChains(Best& best, const uint8_t* data, size_t length, const LevelPlan& plan)
{
    // Every chain gets its first guess; only the winning chain, kept from
    // its first run, gets the further rate sets.
    StagedInput winner;
    std::string winnerName;
    ChainResult winning;
    for (const Chain& chain : plan.chains) {
        StagedInput staged = runStages(data, length, chain.bwt, chain.lzp, chain.matchExponent, kLzpRate);
        const ModelParams& first = chain.bwt ? kTransformedFirst : kUntransformedFirst;
        const size_t size = tryModel(best, staged, first, describeChain(chain));
        if (size < winning.size) {
            winning = {size, first};
            winner = std::move(staged);
            winnerName = describeChain(chain);
        }
    }
    if (winnerName.empty() || !plan.moreRateSets) return;

    const auto& more = winner.bwt ? kTransformedMore : kUntransformedMore;
    for (const ModelParams& model : more) {
        const size_t size = tryModel(best, winner, model, winnerName);
        if (size < winning.size) winning = {size, model};
    }
    if (plan.refineRates) refineRates(best, winner, winning.model, winning.size, winnerName);
}

// The chain that does best on a sample of a large block with its first rate
// set, then the rate set that does best on that chain's sample, then one
// full encoding with both: a small fraction of the work of trying every
// candidate on the whole block, for a small loss where the sample misleads.
// Rate sets hardly change which chain wins, so only the winner tries them.
// Returns the winner's size on the sample (0 when nothing was tried).
size_t searchChainsOnSample(Best& best, const uint8_t* data, size_t length, const LevelPlan& plan)
{
    const ByteVector sample = sampleOf(data, length);
    Chain bestChain{};
    StagedInput bestStaged;
    size_t bestSize = SIZE_MAX;
    for (const Chain& chain : plan.chains) {
        StagedInput staged =
            runStages(sample.data(), sample.size(), chain.bwt, chain.lzp, chain.matchExponent, kLzpRate);
        Best scratch;
        const size_t size = tryModel(scratch, staged, chain.bwt ? kTransformedFirst : kUntransformedFirst, "");
        if (size < bestSize) {
            bestSize = size;
            bestChain = chain;
            bestStaged = std::move(staged);
        }
    }
    if (bestSize == SIZE_MAX) return 0;
    ModelParams bestModel = bestChain.bwt ? kTransformedFirst : kUntransformedFirst;
    if (plan.moreRateSets) {
        for (const ModelParams& model : bestChain.bwt ? kTransformedMore : kUntransformedMore) {
            Best scratch;
            const size_t size = tryModel(scratch, bestStaged, model, "");
            if (size < bestSize) {
                bestSize = size;
                bestModel = model;
            }
        }
    }
    const StagedInput staged = runStages(data, length, bestChain.bwt, bestChain.lzp, bestChain.matchExponent, kLzpRate);
    tryModel(best, staged, bestModel, describeChain(bestChain));
    return bestSize;
}

// One channel: stored or the better of a few coded recipes.
ByteVector bestChannelBody(const std::vector<uint8_t>& channel, uint32_t deltaOrder)
{
    Best best;
    best.offer(writeStoredBody(channel.data(), channel.size()), "stored");
    const StagedInput raw = runStages(channel.data(), channel.size(), false, false, 0, kLzpRate);
    tryModel(best, raw, kUntransformedFirst, "", deltaOrder);
    const StagedInput bwt = runStages(channel.data(), channel.size(), true, false, 0, kLzpRate);
    tryModel(best, bwt, kTransformedFirst, "", deltaOrder);
    return std::move(best.body);
}

ByteVector channelsBody(const uint8_t* data, size_t length, uint32_t count, uint32_t delta)
{
    std::vector<std::vector<uint8_t>> channels = splitChannels(data, length, count);
    std::vector<ByteVector> bodies;
    for (auto& channel : channels) {
        applyDelta(channel, delta);
        bodies.push_back(bestChannelBody(channel, delta));
    }
    return writeChannelsBody(bodies);
}

// Evenly spread slices of a large block, each starting at a multiple of 12
// so that every channel count keeps its record phase.
ByteVector sampleOf(const uint8_t* data, size_t length)
{
    constexpr size_t kSlices = 8;
    constexpr size_t kSliceSize = 32 * 1024;
    ByteVector sample;
    const size_t step = length / kSlices / 12 * 12;
    for (size_t s = 0; s < kSlices; ++s) {
        const uint8_t* slice = data + s * step;
        sample.insert(sample.end(), slice, slice + std::min(kSliceSize, step));
    }
    return sample;
}

constexpr size_t kChannelSampleThreshold = 1024 * 1024;
constexpr size_t kChainSampleThreshold = 1024 * 1024;
// Smaller blocks are searched in full: it costs little.
constexpr size_t kIncompressibleCheckThreshold = 64 * 1024;

// Order-0 cost in bits of the channels of `sample` after a delta of the given
// order: a cheap stand-in for coding them, good enough to rank delta orders.
double deltaChannelsCost(const ByteVector& sample, uint32_t count, uint32_t delta)
{
    double bits = 0;
    for (std::vector<uint8_t>& channel : splitChannels(sample.data(), sample.size(), count)) {
        applyDelta(channel, delta);
        bits += order0Bits(channel.data(), channel.size());
    }
    return bits;
}

// Channels with the given count. A large block is judged on a sample first:
// the delta order that leaves the channels the least order-0 entropy is
// coded on the sample, which must beat `sampleReference` (the best body of
// the sample so far; 0: a plain BWT body of it) by the factor `requiredGain`
// (<= 1); only then is the block coded in full with that delta order.
void tryChannels(Best& best, const uint8_t* data, size_t length, uint32_t count, double requiredGain,
                 size_t sampleReference)
{
    std::vector<uint32_t> deltas = {0, 1, 2};
    if (length > kChannelSampleThreshold) {
        const ByteVector sample = sampleOf(data, length);
        if (sampleReference == 0) {
            const StagedInput staged = runStages(sample.data(), sample.size(), true, false, 0, kLzpRate);
            Best reference;
            sampleReference = tryModel(reference, staged, kTransformedFirst, "");
        }
        uint32_t bestDelta = 0;
        double bestCost = deltaChannelsCost(sample, count, 0);
        for (uint32_t delta : {1u, 2u}) {
            const double cost = deltaChannelsCost(sample, count, delta);
            if (cost < bestCost) {
                bestCost = cost;
                bestDelta = delta;
            }
        }
        const size_t size = channelsBody(sample.data(), sample.size(), count, bestDelta).size();
        if (static_cast<double>(size) >= static_cast<double>(sampleReference) * requiredGain) return;
        deltas = {bestDelta};
    }
    for (uint32_t delta : deltas)
        best.offer(channelsBody(data, length, count, delta),
                   "channels " + std::to_string(count) + " delta " + std::to_string(delta));
}

}  // namespace

SearchResult searchSmallestBody(const uint8_t* data, size_t length, EncoderLevel level)
{
    Best best;
    best.offer(writeStoredBody(data, length), "stored");
    if (length == 0) return {std::move(best.body), best.description};

    const LevelPlan plan = planFor(level);
    if (plan.storeIncompressible && length >= kIncompressibleCheckThreshold && looksIncompressible(data, length)) {
        best.description = "stored (incompressible)";
        return {std::move(best.body), best.description};
    }
    // The best chain's size on the sample, the bar channels must clear there.
    size_t sampleReference = 0;
    double channelGain = 0.97;
    if (plan.sampleChains && length > kChainSampleThreshold) {
        sampleReference = searchChainsOnSample(best, data, length, plan);
        channelGain = 1.0;
    } else {
        searchChains(best, data, length, plan);
    }
    if (plan.channels) {
        if (plan.channelsAlways) {
            for (uint32_t count = 2; count <= 4; ++count)
                tryChannels(best, data, length, count, 1.0, 0);
        } else if (const uint32_t width = guessRecordWidth(data, length); width != 0) {
            tryChannels(best, data, length, width, channelGain, sampleReference);
        }
    }
    return {std::move(best.body), best.description};
}
