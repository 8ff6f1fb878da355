#include "pack/block_stream_writer.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/crc32.h"
#include "core/stream.h"
#include "pack/block_chunk.h"
#include "pack/pack_error.h"

BlockPlan planBlocks(uint64_t total, uint32_t maxBlock)
{
    BlockPlan plan;
    if (maxBlock == 0) maxBlock = 0x400000;
    plan.fullSize = plan.tailSize = plan.lastSize = maxBlock;
    uint64_t blocks = (total + maxBlock - 1) / maxBlock;
    if (blocks < 2) return plan;
    blocks += blocks & 1;
    plan.tailStart = (blocks - 2) * maxBlock;
    const uint64_t rest = total - plan.tailStart;  // 1 .. 2 * maxBlock
    // A rest of one byte makes a single block: limitAt gives it all.
    plan.tailSize = plan.lastSize = static_cast<uint32_t>((rest + 1) / 2);
    // After full blocks: a half, then the other half in two quarters.
    if (plan.tailStart > 0 && rest >= 4) plan.lastSize = static_cast<uint32_t>((rest - plan.tailSize + 1) / 2);
    return plan;
}

BlockStreamWriter::BlockStreamWriter(HvlStream& output, uint64_t first, BlockWriterSettings blockSettings)
    : out(output), start(first), settings(std::move(blockSettings))
{
    if (settings.plan.fullSize == 0) settings.plan = planBlocks(0, 0);
    if (settings.threads == 0) settings.threads = 1;
}

void BlockStreamWriter::append(const uint8_t* data, size_t size)
{
    while (size > 0) {
        const uint32_t limit = settings.plan.limitAt(contentBytes - current.size());
        size_t room = limit - current.size();
        size_t take = std::min(room, size);
        current.insert(current.end(), data, data + take);
        data += take;
        size -= take;
        contentBytes += take;
        if (current.size() == limit) {
            const bool quarter = settings.plan.inQuarters(contentBytes - current.size());
            pending.push_back(std::move(current));
            current.clear();
            // The quarters wait for finish(), which weighs them against the half.
            if (!quarter && pending.size() >= settings.threads) flushPending();
        }
    }
}

void BlockStreamWriter::finish()
{
    if (!current.empty()) pending.push_back(std::move(current));
    current.clear();
    // The last two blocks are the quarters when the earlier of them starts
    // among them (every later position does too).
    const size_t count = pending.size();
    const bool quarters =
        count >= 2 && settings.plan.inQuarters(contentBytes - pending[count - 1].size() - pending[count - 2].size());
    if (!quarters) return flushPending();

    // The two quarters and, as the alternative, the half they make up,
    // encoded together with whatever else is pending.
    std::vector<std::vector<uint8_t>> contents = std::move(pending);
    pending.clear();
    std::vector<uint8_t> half = contents[count - 2];
    half.insert(half.end(), contents[count - 1].begin(), contents[count - 1].end());
    contents.push_back(std::move(half));
    std::vector<std::vector<uint8_t>> images = encodeAll(contents);
    const uint64_t quarterBytes = images[count - 2].size() + images[count - 1].size();
    const uint64_t halfBytes = images[count].size();
    const bool keepQuarters = quarterBytes * 1000 <= halfBytes * (1000 + kQuarterAllowance);
    const size_t kept = keepQuarters ? count : count - 2;
    for (size_t i = 0; i < kept; ++i)
        writeImage(images[i], contents[i].size());
    if (!keepQuarters) writeImage(images[count], contents[count].size());
}

// At most settings.threads encodes run at once: with one thread the encoder
// may keep state between calls.
std::vector<std::vector<uint8_t>> BlockStreamWriter::encodeAll(const std::vector<std::vector<uint8_t>>& contents) const
{
    std::vector<std::vector<uint8_t>> images(contents.size());
    std::atomic<size_t> next{0};
    auto encodeRest = [&] {
        for (size_t i = next++; i < contents.size(); i = next++) {
            std::vector<uint8_t> body = settings.encode(contents[i].data(), contents[i].size());
            images[i] = makeBlockChunk(body, settings.password);
        }
    };
    const size_t threads = std::min<size_t>(settings.threads, contents.size());
    if (threads <= 1) {
        encodeRest();
        return images;
    }
    std::vector<std::thread> workers;
    for (size_t i = 0; i < threads; ++i)
        workers.emplace_back(encodeRest);
    for (auto& w : workers)
        w.join();
    return images;
}

void BlockStreamWriter::flushPending()
{
    if (pending.empty()) return;
    const std::vector<std::vector<uint8_t>> images = encodeAll(pending);
    for (size_t i = 0; i < pending.size(); ++i)
        writeImage(images[i], pending[i].size());
    pending.clear();
}

void BlockStreamWriter::writeImage(const std::vector<uint8_t>& image, uint64_t contentLength)
{
    uint64_t contentStart = blocks.empty() ? 0 : blocks.back().contentStart + blocks.back().contentLength;
    if (!out.seek(start + written) || out.write(image.data(), static_cast<uint32_t>(image.size())) != image.size())
        throw PackError("cannot write the archive (disk full?)");
    blocks.push_back({contentStart, contentLength, written, image.size()});
    imagesCrc = HvlCrc32().update(image.data(), static_cast<uint32_t>(image.size()), imagesCrc);
    written += image.size();
    if (settings.onProgress) settings.onProgress(contentStart + contentLength);
}

BlockLocation BlockStreamWriter::locate(uint64_t position) const
{
    if (blocks.empty() || position == 0) return {0, 0};
    // First block whose end is at or beyond the position.
    auto it = std::lower_bound(blocks.begin(), blocks.end(), position,
                               [](const WrittenBlock& b, uint64_t p) { return b.contentStart + b.contentLength < p; });
    if (it == blocks.end()) --it;
    return {it->chunkOffset, position - it->contentStart};
}

uint64_t BlockStreamWriter::storedSizeOf(uint64_t begin, uint64_t end) const
{
    uint64_t total = 0;
    for (const auto& b : blocks) {
        uint64_t lo = std::max(begin, b.contentStart);
        uint64_t hi = std::min(end, b.contentStart + b.contentLength);
        if (lo >= hi) continue;
        uint64_t covered = hi - lo;
        // 128-bit safe enough: blocks are at most 4 MiB, images a little more.
        total += covered == b.contentLength ? b.imageSize : b.imageSize * covered / b.contentLength;
    }
    return total;
}
