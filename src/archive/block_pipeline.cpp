#include "archive/block_pipeline.h"

#include <cassert>
#include <new>

#include "core/big_buffer.h"
#include "core/chunk.h"
#include "core/memory_stream.h"
#include "core/stream.h"
#include "crypto/password_cipher.h"

// Decoding memory, counted for the worst block:
// - a slot holds the stored image and the decoded block, two buffers of
//   kBlockBufferSize: 8.4 MB;
// - a decoder holds, kept from block to block, a channel buffer and the
//   model output (1 MiB more, where the inverse BWT keeps its pieces of
//   text), the inverse BWT's 4-byte row links, and its model and LZP tables
//   (under 1 MiB): 6 blocks and 2 MiB, 27.3 MB.
// Decoding on the consumer's thread needs one slot and one decoder
// (35.7 MB). With w workers and s slots it is 8.4 s + 27.3 w MB; within
// 128 MiB (134.2 MB) that allows 3 workers with 5 slots (123.8 MB), which a
// 32-bit process keeps whatever the processor count. Two slots beyond the
// workers let the consumer hand out one block and read the next while every
// worker is busy.
namespace {

constexpr uint64_t kSlotBytes = 2 * uint64_t{BlockPipeline::kBlockBufferSize};
constexpr uint64_t kDecoderBytes = 6 * uint64_t{BlockPipeline::kBlockBufferSize} + (uint64_t{2} << 20);

uint64_t planBytes(uint32_t workers, uint32_t slots)
{
    const uint32_t decoders = workers > 0 ? workers : 1;
    return slots * kSlotBytes + decoders * kDecoderBytes;
}

}  // namespace

BlockPipelinePlan planBlockPipeline(uint32_t threads, uint64_t memoryBudget)
{
    BlockPipelinePlan plan;
    for (uint32_t workers = threads; workers >= 2; --workers) {
        for (uint32_t slots = workers + 2; slots > workers; --slots)
            if (planBytes(workers, slots) <= memoryBudget) {
                plan.workers = workers;
                plan.slots = slots;
                return plan;
            }
    }
    return plan;
}

uint64_t defaultDecodingBudget()
{
    // A 64-bit process is bounded by the machine, not its address space.
    return sizeof(void*) == 4 ? uint64_t{128} << 20 : uint64_t{1} << 30;
}

enum SlotState : uint32_t { kSlotFree, kSlotQueued, kSlotDecoded };

struct BlockPipeline::Slot {
    BigBuffer<uint8_t> stored;   // 32-byte header, then the body
    BigBuffer<uint8_t> decoded;  // the block's bytes
    uint32_t bodyBytes = 0;
    uint32_t produced = 0;
    bool failed = false;
    ReaderFailure failure{ReadFailure::kBlockUndecodable};

    void fail(ReadFailure reason, DecodeFailure decoderReason = DecodeFailure::kNone)
    {
        failed = true;
        failure = ReaderFailure{reason, decoderReason};
    }
    std::atomic<uint32_t> state{kSlotFree};
};

struct BlockPipeline::Worker {
    BlockPipeline* pipeline = nullptr;
    BlockDecoder decoder;
    HvlJoinableThread thread;
};

BlockPipeline::BlockPipeline() = default;

BlockPipeline::~BlockPipeline()
{
    release();
}

bool BlockPipeline::allocate(uint32_t threads)
{
    release();
    BlockPipelinePlan plan = planBlockPipeline(threads, defaultDecodingBudget());
    for (;;) {
        slots.reset(new (std::nothrow) Slot[plan.slots]);
        bool complete = slots != nullptr;
        for (uint32_t i = 0; complete && i < plan.slots; ++i) {
            slots[i].stored = makeBigBuffer<uint8_t>(kBlockBufferSize);
            slots[i].decoded = makeBigBuffer<uint8_t>(kBlockBufferSize);
            complete = slots[i].stored && slots[i].decoded;
        }
        if (complete && plan.workers > 0) {
            workers.reset(new (std::nothrow) Worker[plan.workers]);
            complete = workers != nullptr;
        }
        if (complete) break;
        slots.reset();
        workers.reset();
        if (plan.slots == 1) return false;
        // Short of memory: one worker and one slot fewer, down to none.
        plan = plan.workers > 2 ? BlockPipelinePlan{plan.workers - 1, plan.slots - 1} : BlockPipelinePlan{};
    }
    slotCount = plan.slots;
    plannedWorkers = plan.workers;
    for (uint32_t i = 0; i < plannedWorkers; ++i) {
        workers[i].pipeline = this;
        workers[i].decoder.setProgressCallback(workerHook);
        workers[i].decoder.setCallbackContext(&workers[i]);
    }
    return true;
}

void BlockPipeline::release()
{
    end();
    workers.reset();
    slots.reset();
    slotCount = 0;
    plannedWorkers = 0;
}

void BlockPipeline::begin(HvlStream& archive, const HvlText* key, BlockDecoder& inlineDecoder, bool ahead)
{
    end();
    stream = &archive;
    password = key;
    consumerDecoder = &inlineDecoder;
    decodeAhead = ahead;
    started = false;
    reading = true;
    failedSlot = nullptr;
    blocksRead = 0;
    blocksTaken = 0;
    blocksClaimed.store(0);
    stopping.store(false);
    for (uint32_t i = 0; i < slotCount; ++i)
        slots[i].state.store(kSlotFree);
}

const uint8_t* BlockPipeline::next(uint32_t& size, ReaderFailure& failure)
{
    if (!allocated() || !stream) {
        failure = ReaderFailure{ReadFailure::kBuffersUnavailable};
        return nullptr;
    }
    if (failedSlot) {
        failure = failedSlot->failure;
        return nullptr;
    }
    if (!started) {
        started = true;
        if (decodeAhead) startWorkers();
    }
    // The block handed out before is done with; its slot reads ahead.
    fillSlots();
    Slot& slot = slots[blocksTaken % slotCount];
    waitUntilDecoded(slot);
    ++blocksTaken;
    slot.state.store(kSlotFree);
    if (slot.failed) {
        // The slot is never refilled: reading stopped at it.
        failedSlot = &slot;
        stopWorkers();
        failure = slot.failure;
        return nullptr;
    }
    size = slot.produced;
    return slot.decoded.get();
}

// Blocks blocksTaken.. blocksRead - 1 hold slots; the one handed out before
// (blocksTaken - 1) is done with by the time the consumer asks again, so
// its slot reads ahead. Block b always lives in slot b % slotCount.
void BlockPipeline::fillSlots()
{
    // Without workers nothing is gained by reading ahead of the consumer.
    const uint32_t ahead = runningWorkers > 0 ? slotCount : 1;
    while (reading && blocksRead - blocksTaken < ahead) {
        Slot& slot = slots[blocksRead % slotCount];
        ++blocksRead;
        readBlock(slot);
        if (slot.failed) {
            // The stream's position is lost: nothing after it is read.
            reading = false;
            slot.state.store(kSlotDecoded);
        } else if (runningWorkers > 0) {
            slot.state.store(kSlotQueued);
            queued->post();
        } else {
            decodeBlock(slot, *consumerDecoder);
            slot.state.store(kSlotDecoded);
        }
    }
}

// Header deciphered and checked here, on the consumer's thread, since its
// size says where the next block starts; the body waits for a decoder.
void BlockPipeline::readBlock(Slot& slot)
{
    slot.failed = false;
    slot.produced = 0;
    uint8_t* header = slot.stored.get();
    if (stream->read(header, kChunkHeaderSize) != kChunkHeaderSize) return slot.fail(ReadFailure::kBlockCutShort);
    if (password) {
        PasswordCipher cipher;
        cipher.setPassword(0, *password);
        cipher.decrypt(header, kChunkHeaderSize);
    }
    // A wrong password shows up here as an invalid header.
    HvlMemoryStream headerStream;
    headerStream.attachBuffer(header, kChunkHeaderSize);
    HvlSChunk root;
    root.attach(&headerStream, 0, kChunkHeaderSize);
    const HvlSChunk* block = root.findChild("KVXC");
    if (!block) return slot.fail(ReadFailure::kBlockHeaderInvalid);
    const uint64_t bodySize = block->bodySize();
    const uint64_t paddedSize = block->paddedSize();
    // The format's limit: the stored image must fit the slot.
    if (paddedSize > kBlockBufferSize - kChunkHeaderSize || bodySize > paddedSize)
        return slot.fail(ReadFailure::kBlockTooLarge);
    const uint32_t storedBytes = static_cast<uint32_t>(paddedSize);
    if (stream->read(header + kChunkHeaderSize, storedBytes) != storedBytes)
        return slot.fail(ReadFailure::kBlockCutShort);
    slot.bodyBytes = static_cast<uint32_t>(bodySize);
}

void BlockPipeline::decodeBlock(Slot& slot, BlockDecoder& decoder)
{
    if (stopping.load()) return slot.fail(ReadFailure::kBlockAbandoned);
    uint8_t* header = slot.stored.get();
    uint8_t* body = header + kChunkHeaderSize;
    if (password) {
        // Every block has its own key, salted by its own (deciphered) header.
        PasswordCipher cipher;
        cipher.setKey(*password, header, kChunkHeaderSize);
        cipher.decrypt(body, static_cast<int>(slot.bodyBytes));
    }
    slot.produced = decoder.decode(slot.decoded.get(), kBlockBufferSize, body, slot.bodyBytes, slot.bodyBytes);
    if (decoder.failure() == DecodeFailure::kOutOfMemory)
        slot.fail(ReadFailure::kBuffersUnavailable, decoder.failure());
    else if (decoder.lastBodyMalformed() || slot.produced > kBlockBufferSize)
        slot.fail(stopping.load() ? ReadFailure::kBlockAbandoned : ReadFailure::kBlockUndecodable, decoder.failure());
}

// Without a worker (none planned, or none could be started) the consumer
// decodes every block itself.
void BlockPipeline::startWorkers()
{
    runningWorkers = 0;
    if (plannedWorkers == 0) return;
    queued.reset(new (std::nothrow) HvlSemaphore);
    decoded.reset(new (std::nothrow) HvlSemaphore);
    if (!queued || !decoded || !queued->ready() || !decoded->ready()) return;
    for (uint32_t i = 0; i < plannedWorkers; ++i) {
        if (!workers[i].thread.start(workerMain, &workers[i])) break;
        ++runningWorkers;
    }
}

void BlockPipeline::stopWorkers()
{
    stopping.store(true);
    if (runningWorkers == 0) return;
    queued->post(runningWorkers);
    for (uint32_t i = 0; i < runningWorkers; ++i)
        workers[i].thread.join();
    runningWorkers = 0;
}

void BlockPipeline::end()
{
    stopWorkers();
    stream = nullptr;
    password = nullptr;
    started = false;
    reading = false;
}

void BlockPipeline::waitUntilDecoded(const Slot& slot)
{
    // Only a worker leaves a slot queued; the consumer's own decodes are done.
    assert(slot.state.load() == kSlotDecoded || runningWorkers > 0);
    while (slot.state.load(std::memory_order_acquire) != kSlotDecoded)
        decoded->wait();
}

// Blocks are queued in stream order, one post each, so the n-th claim is
// always a block that has been read: block n sits in slot n % slotCount.
void BlockPipeline::workerMain(void* argument)
{
    Worker& self = *static_cast<Worker*>(argument);
    BlockPipeline& pipeline = *self.pipeline;
    for (;;) {
        pipeline.queued->wait();
        if (pipeline.stopping.load()) return;
        const uint64_t block = pipeline.blocksClaimed.fetch_add(1);
        Slot& slot = pipeline.slots[block % pipeline.slotCount];
        pipeline.decodeBlock(slot, self.decoder);
        slot.state.store(kSlotDecoded, std::memory_order_release);
        pipeline.decoded->post();
    }
}

// Lets a decode in progress give up once the walk is over.
int BlockPipeline::workerHook(uint32_t, uint32_t, uint32_t, uint32_t, BlockDecoder* decoder)
{
    const Worker* self = static_cast<const Worker*>(decoder->getCallbackContext());
    return self->pipeline->stopping.load() ? 0 : 1;
}
