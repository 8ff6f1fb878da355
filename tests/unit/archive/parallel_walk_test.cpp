// The block walk decoded by several threads gives exactly what one thread
// gives: the same files on disk, the same first error in stream order, and
// progress that only grows and ends at the total. Also the pipeline's
// memory plan and its stop.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "archive/block_pipeline.h"
#include "built_archive_fixture.h"
#include "core/chunk.h"
#include "core/memory_stream.h"

namespace {

// Offset of block `index` in a data body of full stored blocks.
uint64_t blockOffset(const BuiltArchive& built, uint32_t blockSize, uint32_t index)
{
    // A stored block's image is the chunk header plus the 8 bytes and the block, rounded up to a
    // multiple of 16. For blockSize 100, 108 rounds up to 112, so block 6 starts 6 *
    // (kChunkHeaderSize + 112) bytes into the data body.
    const uint64_t image = kChunkHeaderSize + ((8 + uint64_t{blockSize} + 15) & ~uint64_t{15});
    return built.dataBodyOffset + index * image;
}

// One parameter set. It gives the block size for the builder and one file per entry in sizes. It
// may also give damage applied after building, and the entry whose recorded CRC is replaced.
struct WalkCase {
    const char* what;
    uint32_t blockSize;
    std::vector<size_t> sizes;
    // Damage done to the built archive (may cut it short).
    std::function<void(BuiltArchive&, uint32_t blockSize)> damage;
    // Index into sizes of the entry that gets a wrong CRC; empty leaves every CRC as built.
    std::optional<size_t> wrongCrcEntry;
};

// Lets gtest print a failing case by its name alone rather than dumping its fields.
void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << c.what;
}

// What one extraction leaves: the result, the error messages with the output folder masked, and
// each extracted file's bytes keyed by its path relative to the output folder.
struct WalkOutcome {
    bool ok = false;
    std::vector<std::pair<uint32_t, std::string>> errors;
    std::map<std::string, Bytes> files;
};

class ParallelWalk : public BuiltArchiveTest, public ::testing::WithParamInterface<WalkCase> {
protected:
    // Extracts into a folder of its own for each thread count, so runs with different counts never
    // share files. It then gathers the outcome and checks the progress reports on the way.
    WalkOutcome extractWith(uint32_t threads, const BuiltArchive& built)
    {
        const std::string folder = joinPath(box(), "j" + std::to_string(threads));
        LoggedReader reader;
        reader.setDecodingThreads(threads);
        reader.configure(archivePath(), built.payloadOffset, folder);
        WalkOutcome outcome;
        outcome.ok = reader.extract();
        // Paths differ by the folder; the messages must not otherwise.
        for (auto message : reader.log.errors()) {
            // Only a leading folder prefix is replaced, so a message naming a file under j4
            // compares equal to the same message from the j1 run.
            if (message.second.rfind(folder, 0) == 0) message.second.replace(0, folder.size(), "<out>");
            outcome.errors.push_back(message);
        }
        const std::filesystem::path tree = temp.fsPath() / "box" / ("j" + std::to_string(threads));
        // A walk that fails before creating the folder leaves no tree: the outcome then has no
        // files, and progress is not checked.
        if (!std::filesystem::exists(tree)) return outcome;
        for (const auto& item : std::filesystem::recursive_directory_iterator(tree)) {
            // The generic form uses forward slashes, so keys are alike whatever the platform's
            // separator.
            std::u8string name = item.path().lexically_relative(tree).generic_u8string();
            if (item.is_regular_file())
                outcome.files[std::string(name.begin(), name.end())] = readWholeFile(item.path().string());
        }
        // Progress must never go back, whatever order the workers finish their blocks in.
        const std::vector<uint64_t>& p = reader.log.progress;
        for (size_t i = 1; i < p.size(); ++i)
            EXPECT_LE(p[i - 1], p[i]) << "threads " << threads;
        // The last report must equal the total only after a full extraction; a failed walk may
        // stop anywhere.
        if (outcome.ok && !p.empty()) {
            EXPECT_EQ(p.back(), reader.log.lastProgressTotal);
        }
        return outcome;
    }
};

TEST_P(ParallelWalk, ManyThreadsMatchOne)
{
    const WalkCase& c = GetParam();
    ArchiveRecipe recipe;
    recipe.infoFirst = true;
    recipe.blockSize = c.blockSize;
    uint32_t seed = 0;
    // Entry k, counting from 1, is named fk and holds `size` bytes generated from seed k.
    for (size_t size : c.sizes) {
        ++seed;
        recipe.entries.push_back(fileEntry("f" + std::to_string(seed), pseudoRandomBytes(size, seed)));
    }
    // The recorded CRC is overwritten before building, so the data stays intact and only the check
    // fails.
    if (c.wrongCrcEntry) recipe.entries[*c.wrongCrcEntry].crc = 0x12345678;
    BuiltArchive built = buildArchive(recipe);
    // Damage is applied to the built bytes, whose offsets are already known, and the result is
    // then written as the archive every run reads.
    if (c.damage) c.damage(built, c.blockSize);
    writeFile(archivePath(), built.bytes);

    // The one-thread run is the reference: two and four threads must give the same result, the
    // same errors and the same files.
    const WalkOutcome one = extractWith(1, built);
    for (uint32_t threads : {2u, 4u}) {
        SCOPED_TRACE(threads);
        const WalkOutcome many = extractWith(threads, built);
        EXPECT_EQ(many.ok, one.ok);
        EXPECT_EQ(many.errors, one.errors);
        EXPECT_EQ(many.files, one.files);
    }
    // An intact archive extracts every entry, including the empty file in many_small_blocks. Any
    // damage must give a failure with exactly one error.
    if (!c.damage && !c.wrongCrcEntry) {
        EXPECT_TRUE(one.ok);
        EXPECT_EQ(one.files.size(), c.sizes.size());
    } else {
        EXPECT_FALSE(one.ok);
        EXPECT_EQ(one.errors.size(), 1u);
    }
}

// Flips one bit (0x10) of one byte of the built archive.
void flipAt(BuiltArchive& built, uint64_t offset)
{
    built.bytes[offset] ^= 0x10;
}

// The damaged cases share 100-byte blocks and five 250-byte files, and each one hits block 6, so
// the blocks before it decode first and the error comes mid-stream. The truncated case keeps only
// 50 bytes of block 6's image.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParallelWalk,
    ::testing::Values(WalkCase{"many_small_blocks", 64, {70, 5, 0, 1200, 1, 333, 64, 640, 2000, 17}, nullptr, {}},
                      WalkCase{"one_big_block", BlockPipeline::kBlockSize, {3000000, 10, 20}, nullptr, {}},
                      WalkCase{"damaged_header_in_the_middle",
                               100,
                               {250, 250, 250, 250, 250},
                               [](BuiltArchive& b, uint32_t size) { flipAt(b, blockOffset(b, size, 6)); },
                               {}},
                      WalkCase{
                          "undecodable_body_in_the_middle",
                          100,
                          {250, 250, 250, 250, 250},
                          [](BuiltArchive& b, uint32_t size) { flipAt(b, blockOffset(b, size, 6) + kChunkHeaderSize); },
                          {}},
                      WalkCase{"truncated_in_the_middle",
                               100,
                               {250, 250, 250, 250, 250},
                               [](BuiltArchive& b, uint32_t size) { b.bytes.resize(blockOffset(b, size, 6) + 50); },
                               {}},
                      WalkCase{"crc_mismatch_in_the_middle", 100, {250, 250, 250, 250, 250}, nullptr, 2}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return std::string(param.param.what); });

// Enciphered blocks are deciphered by the workers with each block's own key;
// a wrong password is still found by the catalogue, before any block.
TEST(ParallelWalkKeys, EncipheredArchiveMatchesOneThread)
{
    const std::string archive = vectorPath("sfx/password.exe");
    TempFolder temp;
    std::map<std::string, std::vector<std::pair<uint32_t, std::string>>> errors;
    // For each password the one-thread run comes first and records its errors, which the
    // four-thread run must then repeat.
    for (const char* password : {"secret", "wrong"})
        for (uint32_t threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(password) + " with " + std::to_string(threads));
            LoggedReader reader;
            reader.setDecodingThreads(threads);
            const int64_t offset = reader.findChunkIn(archive, "KVXA");
            // The archive tree must be found past the start of the executable.
            ASSERT_GT(offset, 0);
            const std::string folder = joinPath(temp.path(), password + std::to_string(threads));
            reader.configure(archive, static_cast<uint64_t>(offset), folder);
            reader.setEnciphered(true);
            reader.setPassword(password);
            // Only "secret" extracts; "wrong" must fail whatever the thread count.
            EXPECT_EQ(reader.extract(), std::string(password) == "secret");
            if (threads == 1)
                errors[password] = reader.log.errors();
            else
                EXPECT_EQ(reader.log.errors(), errors[password]);
        }
    EXPECT_TRUE(errors["secret"].empty());
    // The wrong password gives exactly one message, with an empty argument, and nothing from the
    // blocks.
    EXPECT_EQ(errors["wrong"], (std::vector<std::pair<uint32_t, std::string>>{{kMsgWrongPassword, ""}}));
}

TEST(BlockPipelinePlan, StaysWithinTheBudget)
{
    const uint64_t mib = uint64_t{1} << 20;
    // Each row gives a thread count and a memory budget, and the worker and slot counts the plan
    // must choose for them.
    struct Case {
        uint32_t threads;
        uint64_t budget;
        uint32_t workers, slots;
    } cases[] = {
        {1, 128 * mib, 0, 1},                         // one thread: decoded where it is needed
        {2, 128 * mib, 2, 4},                         // two slots beyond the workers
        {3, 128 * mib, 3, 5},  {4, 128 * mib, 3, 5},  // a 32-bit process: capped,
        {64, 128 * mib, 3, 5},                        // whatever the processor count
        {4, 1024 * mib, 4, 6}, {2, 64 * mib, 0, 1},   // not even two workers fit
        {2, 80 * mib, 2, 3},                          // fewer slots before fewer workers
    };
    for (const Case& c : cases) {
        // Both traces are kept so that a failing row shows its thread count and its budget in MiB.
        SCOPED_TRACE(c.threads);
        SCOPED_TRACE(c.budget / mib);
        BlockPipelinePlan plan = planBlockPipeline(c.threads, c.budget);
        EXPECT_EQ(plan.workers, c.workers);
        EXPECT_EQ(plan.slots, c.slots);
    }
}

// Stored blocks back to back, each of `size` bytes of `fill + index`.
Bytes storedBlocks(uint32_t count, uint32_t size)
{
    Bytes stream;
    for (uint32_t i = 0; i < count; ++i) {
        // Block i is filled with byte value i, wrapping at 256, so a returned block's first byte
        // tells which block it is.
        Bytes block = chunkImage("KVXC", storedBody(Bytes(size, static_cast<uint8_t>(i))));
        stream.insert(stream.end(), block.begin(), block.end());
    }
    return stream;
}

// A walk ended early (or a pipeline destroyed) while workers still have
// blocks stops them; the pipeline then serves a new walk from its start.
TEST(BlockPipelineStop, EndingEarlyStopsAndRestarts)
{
    // Twelve blocks of 100000 bytes, enough that a walk ended early leaves blocks unread.
    const Bytes blocks = storedBlocks(12, 100000);
    BlockDecoder consumerDecoder;
    BlockPipeline pipeline;
    // One pipeline allocated for 3 threads serves all three walks, so each begin must restart it
    // from the first block.
    ASSERT_TRUE(pipeline.allocate(3));
    for (int walk = 0; walk < 3; ++walk) {
        SCOPED_TRACE(walk);
        HvlMemoryStream stream;
        stream.attachBuffer(blocks.data(), static_cast<uint32_t>(blocks.size()));
        pipeline.begin(stream, nullptr, consumerDecoder);
        // Walk w reads 4w + 1 blocks (1, 5 and 9 of the 12) and then ends with the rest unread.
        for (int i = 0; i <= walk * 4; ++i) {
            uint32_t size = 0;
            ReaderFailure failure{ReadFailure::kArchiveNotOpen};
            const uint8_t* bytes = pipeline.next(size, failure);
            ASSERT_NE(bytes, nullptr);
            ASSERT_EQ(size, 100000u);
            // Each walk must start again at block 0, so the i-th block returned has first byte i.
            EXPECT_EQ(bytes[0], i);
        }
        pipeline.end();
    }
    {
        // Destroyed at the closing brace with its walk still under way, so only the destructor is
        // left to stop its workers.
        BlockPipeline abandoned;
        ASSERT_TRUE(abandoned.allocate(2));
        HvlMemoryStream stream;
        stream.attachBuffer(blocks.data(), static_cast<uint32_t>(blocks.size()));
        abandoned.begin(stream, nullptr, consumerDecoder);
        uint32_t size = 0;
        ReaderFailure failure{ReadFailure::kArchiveNotOpen};
        EXPECT_NE(abandoned.next(size, failure), nullptr);
    }  // destroyed with a walk under way
}

// Past the last block the walk fails, and keeps failing, the same way.
TEST(BlockPipelineStop, EndOfStreamIsAReadError)
{
    // Two 10-byte blocks, so the third call to next() is past the end.
    const Bytes blocks = storedBlocks(2, 10);
    // Run with one thread and with four; both must fail the same way.
    for (uint32_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        BlockDecoder consumerDecoder;
        BlockPipeline pipeline;
        ASSERT_TRUE(pipeline.allocate(threads));
        HvlMemoryStream stream;
        stream.attachBuffer(blocks.data(), static_cast<uint32_t>(blocks.size()));
        pipeline.begin(stream, nullptr, consumerDecoder);
        uint32_t size = 0;
        ReaderFailure failure{ReadFailure::kArchiveNotOpen};
        EXPECT_NE(pipeline.next(size, failure), nullptr);
        EXPECT_NE(pipeline.next(size, failure), nullptr);
        for (int again = 0; again < 2; ++again) {
            // Reset before each call, so the second past-end call must write kBlockCutShort again
            // rather than leave the first call's value.
            failure = ReaderFailure{ReadFailure::kArchiveNotOpen};
            EXPECT_EQ(pipeline.next(size, failure), nullptr) << "no failure past the end";
            EXPECT_EQ(failure.reason, ReadFailure::kBlockCutShort);
        }
    }
}

}  // namespace
