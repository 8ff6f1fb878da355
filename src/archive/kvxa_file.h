// HvlKVXAFile: the archive reader. Told where the archive is (file and
// payload offset), how to get the password and where to extract, it reads
// the catalogue, answers questions about the entries and extracts them all.
// Errors, notices and questions reach the driver through the message
// callback (codes in archive/message_codes.h; failures are named by a
// ReadFailure and mapped to their code in one place). Nothing is thrown:
// inside, a step that cannot go on records its ReadFailure (stop) and
// returns false up to the guarded operation, which reports it.
#pragma once

#include <cstdint>
#include <memory>
#include "core/array.h"
#include "core/text.h"

#include "archive/archive_format.h"
#include "archive/block_pipeline.h"
#include "archive/read_failure.h"
#include "codec/block_decoder.h"
#include "core/crc32.h"

class HvlStream;
class HvlFileStream;
class HvlMemoryStream;
class HvlSChunk;
class Sha512;

class HvlKVXAFile {
public:
    // (bytes handed out, their total, reader) -> ignored.
    using ProgressCallback = int (*)(uint64_t done, uint64_t total, HvlKVXAFile* reader);
    // (code, argument, reader) -> the answer to a question, else ignored.
    using MessageCallback = int (*)(uint32_t code, const HvlText& argument, HvlKVXAFile* reader);

    // A block's stored image and its decoded length must each fit this.
    static constexpr uint32_t kBlockBufferSize = BlockPipeline::kBlockBufferSize;
    // Progress is published at least this often while bytes are handed out.
    static constexpr uint32_t kProgressStep = 65536;

    HvlKVXAFile();
    HvlKVXAFile(const HvlKVXAFile&) = delete;
    HvlKVXAFile& operator=(const HvlKVXAFile&) = delete;

    int progress(uint64_t done, uint64_t total);
    int message(uint32_t code, const HvlText& argument);
    bool passwordFromKeyFile();
    bool extractAll(HvlFileStream& archive);
    ~HvlKVXAFile();
    // The block buffers (and the decoding threads' decoders), allocated once
    // and kept for every walk; done by the first walk when not called.
    bool allocateBuffers();
    void releaseBuffers();
    bool openArchive();
    void closeArchive();
    void setProgressCallback(ProgressCallback callback);
    void setMessageCallback(MessageCallback callback);
    // The name of the archive's file in messages.
    void setArchivePath(const HvlText& path);
    // The archive is read through `file`, opened by the caller and kept open
    // while the reader uses it; every operation seeks before it reads.
    void setArchiveFile(HvlFileStream& file);
    void setEnciphered(bool on);
    void setPassword(const HvlText& text);
    void setUseKeyFile(bool on);
    void setKeyFilePath(const HvlText& path);
    // Threads that decode blocks; 0 (the default) means one per logical
    // processor, 1 decodes on the calling thread alone. Capped so that the
    // decoding memory stays within the process's budget.
    void setDecodingThreads(uint32_t threads);
    // Offset of the first valid chunk header with `tag` in the file's first
    // MiB; -1 when there is none; 0 also when the file cannot be read.
    int64_t findChunkInFile(HvlFileStream& file, const HvlText& tag);
    void setPayloadOffset(uint64_t offset);
    void setDestination(const HvlText& folder);
    bool readEncipheredFlag(bool& enciphered);
    bool extract();
    bool openCatalogue();
    bool loadCatalogue(HvlFileStream& archive);
    uint64_t entryCount();
    HvlText entryName(uint32_t index);
    uint32_t entryAttributes(uint32_t index);
    uint64_t entryTime(uint32_t index);
    uint64_t entrySize(uint32_t index);

    // Free for the driver's use (the callbacks receive the reader).
    // Decodes every file's contents and checks its CRC-32 without writing
    // anything; reports like extract(). Uses the catalogue if it is loaded,
    // and drops it when done.
    bool test();
    // CRC-32 recorded for an entry; 0 when out of range or not loadable.
    uint32_t entryCrc(uint32_t index);
    // The password a key file stands for: its SHA-512 digest as lowercase
    // hexadecimal text. Reports and fails like passwordFromKeyFile, so a
    // caller can digest a key file once and pass the text as the password.
    bool keyFilePassword(const HvlText& path, HvlText& text);
    // Whether the loaded catalogue belongs to an enciphered archive.
    bool catalogueEnciphered() const { return enciphered; }

    void setCallbackContext(void* context) { callbackContext = context; }
    void* getCallbackContext() const { return callbackContext; }

    // Most catalogue bytes (names, entry table) accepted before decoding.
    // 256 MiB each holds millions of entries, yet leaves a 32-bit process
    // room for the copies the catalogue needs while it is parsed.
    static constexpr uint64_t kCatalogueLimit = uint64_t(1) << 28;

private:
    static int decoderHook(uint32_t doneLow, uint32_t doneHigh, uint32_t tag, uint32_t reserved, BlockDecoder* decoder);

    // Reports the failure with its message code; always false.
    bool fail(ReadFailure reason, const HvlText& argument);
    // Records why the step under way cannot go on, for guarded() to report;
    // always false.
    bool stop(ReadFailure reason);
    // Runs `step`; when it returns false after a stop(), the recorded
    // failure is reported (naming the archive). A step that reported its
    // own failure returns false without a stop().
    template <class Step>
    bool guarded(Step&& step);
    bool archiveReady();
    bool attachRoot(HvlSChunk& root, HvlFileStream& archive);
    // The chunk with `tag` in the archive tree's "INFO"; null after a stop().
    HvlSChunk* findInfoChild(HvlSChunk& root, const char* tag);
    bool readArchiveHeader(HvlFileStream& archive, uint8_t header[kvxa::kArchiveHeaderSize]);
    bool catalogueSizesFit(const kvxa::ArchiveHeader& header);
    bool decodeTable(HvlFileStream& archive, HvlSChunk* chunk, uint64_t size, HvlMemoryStream& out);
    bool parseNames(const uint8_t* table, uint64_t size);
    bool parseEntries(const uint8_t* table, uint64_t size);
    void dropCatalogue();
    bool digestInto(const HvlText& path, Sha512& digest);
    bool ensureCatalogue() { return catalogueLoaded || openCatalogue(); }
    bool checkEntryNames();
    bool extractEntry(HvlFileStream& archive, size_t index);
    bool prepareFolder(const HvlText& relative);
    bool extractFile(HvlFileStream& archive, const kvxa::EntryRecord& entry, const HvlText& path,
                     uint32_t oldAttributes);
    bool walkContents(HvlFileStream& archive, bool write);
    // Starts the block walk at the stream's position, decoded ahead on the
    // workers or (ahead false, for the short catalogue tables) on this thread
    // as needed; a BlockWalkEnd made right after it ends the walk (workers
    // joined), however the walk ends. False after a stop().
    bool startWalk(HvlStream& archive, bool ahead);
    // Hands out the next `count` decoded bytes of the walk into fileCrc and,
    // when given, `out`. False after a stop().
    bool copyData(HvlStream* out, uint64_t count);
    void publishProgress(uint64_t done);
    bool testEntry(HvlFileStream& archive, size_t index);

    bool enciphered = false;
    HvlText password;
    bool useKeyFile = false;
    uint64_t payloadOffset = 0;
    uint32_t archiveVersion = 0;
    HvlText archivePath;
    HvlText keyFilePath;
    HvlText destination;
    // Folder (relative to the destination) whose every component the walk
    // has already checked or made, whether the walk made it, and whether the
    // destination itself stands.
    HvlText readyFolder;
    bool readyFolderIsNew = false;
    bool destinationReady = false;
    uint64_t catalogueEntries = 0;
    HvlFileStream* archiveFile = nullptr;  // borrowed
    bool catalogueLoaded = false;
    uint64_t totalSize = 0;
    HvlArray<HvlText> names;
    HvlArray<kvxa::EntryRecord> entries;
    uint32_t decodingThreads = 0;
    uint32_t allocatedThreads = 0;
    BlockPipeline pipeline;
    BlockDecoder decoder;  // decodes on the walking thread when no worker does
    const uint8_t* block = nullptr;
    ProgressCallback progressCallback = nullptr;
    MessageCallback messageCallback = nullptr;
    HvlCrc32 crc;
    uint32_t fileCrc = 0;
    bool progressOn = false;
    uint64_t progressTotal = 0;
    uint64_t progressDone = 0;   // bytes handed out by the walk
    uint64_t progressShown = 0;  // the last value published
    uint32_t outConsumed = 0;
    uint32_t outAvailable = 0;
    void* callbackContext = nullptr;
    bool stopped = false;
    ReadFailure stopReason = ReadFailure::kArchiveUnreadable;
};

template <class Step>
bool HvlKVXAFile::guarded(Step&& step)
{
    stopped = false;
    if (step()) return true;
    if (!stopped) return false;
    stopped = false;
    return fail(stopReason, stopReason == ReadFailure::kOutputWriteFailed ? HvlText() : archivePath);
}
