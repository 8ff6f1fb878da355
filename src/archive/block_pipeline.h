// The reader's block walk, decoded ahead of its consumer. The consuming
// thread reads the "KVXC" chunks in stream order (deciphering each header
// to learn its size) into a ring of slots; a small pool of workers
// deciphers and decodes the bodies, each with its own decoder; the consumer
// takes the decoded blocks strictly in stream order. With no workers every
// block is read and decoded on the consumer's thread when it is needed.
//
// A failure (short read, damaged header or body, no memory) stays with its
// slot and is handed out only when the consumer reaches that block; reading
// stops at it and later work is dropped. A walk that ends early (finished,
// failed, or the pipeline destroyed) stops the workers and joins them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include "core/text.h"

#include "archive/read_failure.h"
#include "codec/block_decoder.h"
#include "platform/decoding_threads.h"

class HvlStream;

// How many workers decode and how many blocks are in flight.
struct BlockPipelinePlan {
    uint32_t workers = 0;  // 0: decode on the consumer's thread
    uint32_t slots = 1;
};

// The largest plan for `threads` decoding threads within `memoryBudget`
// bytes (see the arithmetic in block_pipeline.cpp). One thread, or a budget
// too small for two workers, gives the plan without workers.
BlockPipelinePlan planBlockPipeline(uint32_t threads, uint64_t memoryBudget);

// The budget of this build: a 32-bit process keeps its decoding within
// 128 MiB whatever the processor count.
uint64_t defaultDecodingBudget();

class BlockPipeline {
public:
    static constexpr uint32_t kBlockSize = 0x400000;
    // A block's stored image and its decoded length must each fit this.
    static constexpr uint32_t kBlockBufferSize = kBlockSize + 1056;

    BlockPipeline();
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    // Buffers and decoders for `threads` decoding threads, allocated once
    // for every walk that follows. Falls back to fewer slots when memory is
    // short; false only when not even one slot can be had.
    bool allocate(uint32_t threads);
    void release();
    bool allocated() const { return slotCount != 0; }

    // Starts a walk at the stream's position. `password` is null for a
    // plain archive. `inlineDecoder` decodes on the consumer's thread; with
    // `ahead` false it decodes every block, one at a time as it is asked for
    // (a short walk such as a catalogue table, not worth starting threads).
    void begin(HvlStream& archive, const HvlText* password, BlockDecoder& inlineDecoder, bool ahead = true);
    // The next decoded block in stream order; `size` may be 0. Null at the
    // first failure, which `failure` then names (a decoder short of memory
    // as kBuffersUnavailable), and again at every later call of the walk.
    const uint8_t* next(uint32_t& size, ReaderFailure& failure);
    // Ends the walk: stops and joins the workers. Safe to call twice.
    void end();

private:
    struct Slot;
    struct Worker;

    void fillSlots();
    void readBlock(Slot& slot);
    void decodeBlock(Slot& slot, BlockDecoder& decoder);
    void startWorkers();
    void stopWorkers();
    void waitUntilDecoded(const Slot& slot);
    static void workerMain(void* worker);
    static int workerHook(uint32_t, uint32_t, uint32_t, uint32_t, BlockDecoder* decoder);

    std::unique_ptr<Slot[]> slots;
    uint32_t slotCount = 0;
    std::unique_ptr<Worker[]> workers;
    uint32_t plannedWorkers = 0;
    uint32_t runningWorkers = 0;

    // The walk.
    HvlStream* stream = nullptr;
    const HvlText* password = nullptr;
    BlockDecoder* consumerDecoder = nullptr;
    bool started = false;
    bool decodeAhead = true;
    bool reading = false;
    const Slot* failedSlot = nullptr;  // named again by every later next()
    uint64_t blocksRead = 0;
    uint64_t blocksTaken = 0;
    std::unique_ptr<HvlSemaphore> queued;   // one post per block for the workers
    std::unique_ptr<HvlSemaphore> decoded;  // one post per block they finish
    std::atomic<uint64_t> blocksClaimed{0};
    std::atomic<bool> stopping{false};
};

// Ends the pipeline's walk when it goes out of scope, however the walk ends.
class BlockWalkEnd {
public:
    explicit BlockWalkEnd(BlockPipeline& walked) : pipeline(walked) {}
    ~BlockWalkEnd() { pipeline.end(); }
    BlockWalkEnd(const BlockWalkEnd&) = delete;
    BlockWalkEnd& operator=(const BlockWalkEnd&) = delete;

private:
    BlockPipeline& pipeline;
};
