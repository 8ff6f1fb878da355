#include "pack/channel_splitter.h"

#include <algorithm>

std::vector<std::vector<uint8_t>> splitChannels(const uint8_t* data, size_t length, uint32_t count)
{
    std::vector<std::vector<uint8_t>> channels(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::vector<uint8_t>& channel = channels[i];
        channel.reserve(length / count + 1);
        for (size_t j = i; j < length; j += count)
            channel.push_back(data[j]);
    }
    return channels;
}

void applyDelta(std::vector<uint8_t>& channel, uint32_t order)
{
    for (uint32_t pass = 0; pass < order; ++pass)
        for (size_t j = channel.size(); j-- > 1;)
            channel[j] = static_cast<uint8_t>(channel[j] - channel[j - 1]);
}

namespace {

// Share of positions whose byte is within 2 of the byte `width` positions
// before, over evenly spread slices of the data.
double closeShare(const uint8_t* data, size_t length, uint32_t width)
{
    constexpr size_t kSlices = 16;
    constexpr size_t kSliceSize = 4096;
    const size_t step = length / kSlices;
    size_t close = 0, total = 0;
    for (size_t s = 0; s < kSlices; ++s) {
        const size_t begin = s * step + width;
        const size_t end = std::min(begin + kSliceSize, (s + 1) * step);
        for (size_t i = begin; i < end; ++i) {
            const uint8_t diff = static_cast<uint8_t>(data[i] - data[i - width]);
            close += (diff <= 2 || diff >= 254) ? 1 : 0;
        }
        total += end > begin ? end - begin : 0;
    }
    return total == 0 ? 0.0 : static_cast<double>(close) / static_cast<double>(total);
}

}  // namespace

uint32_t guessRecordWidth(const uint8_t* data, size_t length)
{
    if (length < 1024) return 0;
    // Matches and small steps at distance w point at a record width; text
    // and code score about as high at distance 1, records clearly higher at
    // their width.
    const double neighbour = closeShare(data, length, 1);
    uint32_t best = 0;
    double bestShare = 0;
    for (uint32_t width = 2; width <= 4; ++width) {
        const double share = closeShare(data, length, width);
        if (share > bestShare) {
            bestShare = share;
            best = width;
        }
    }
    return (bestShare > 0.3 && bestShare > neighbour * 1.2) ? best : 0;
}
