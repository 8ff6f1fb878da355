/*
 * Writes a KVXA container at a given offset. It holds a DATA leaf with every file's content as one
 * block stream, then an INFO container with the archive header (IARC), the entry table (IFDT) and
 * the names table (IFNM). Contents are streamed first, because each entry's block location and
 * stored size are known only once that stream is finished; the tables built from them follow.
 * Write failures become PackErrors.
 */
#include "pack/archive_writer.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "archive/kvxa_file.h"
#include "core/chunk.h"
#include "core/crc32.h"
#include "core/stream.h"
#include "pack/catalogue_builder.h"
#include "pack/pack_error.h"

namespace {

// A leaf whose body is `bytes` stored as they are.
void writePlainLeaf(HvlSChunk& parent, const char* tag, const std::vector<uint8_t>& bytes)
{
    if (!parent.addLeaf(tag, bytes.data(), bytes.size())) throw PackError("cannot write the archive");
}

void closeContainer(HvlSChunk& container)
{
    if (!container.closeContainer()) throw PackError("cannot write the archive");
}

// A leaf whose body is `bytes` as a sequence of block chunks.
void writeBlockLeaf(HvlSChunk& parent, HvlStream& out, const char* tag, const std::vector<uint8_t>& bytes,
                    BlockWriterSettings settings)
{
    // The leaf's header is written last, once the block stream has given its body size and CRC.
    parent.addChild(tag);
    HvlSChunk* leaf = parent.lastChild();
    BlockStreamWriter blocks(out, leaf->bodyOffset(), std::move(settings));
    blocks.append(bytes.data(), bytes.size());
    blocks.finish();
    leaf->setBodySize(blocks.bytesWritten());
    leaf->setBodyCrc(blocks.crc());
    if (!leaf->writeHeader()) throw PackError("cannot write the archive");
}

// Source paths are UTF-8; Windows takes them as UTF-16.
FILE* openForReading(const std::string& path)
{
#ifdef _WIN32
    // The bytes are taken as char8_t so the path is decoded as UTF-8, and c_str yields the wide
    // form.
    return _wfopen(std::filesystem::path(std::u8string(path.begin(), path.end())).c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

void readFileContents(const PackEntry& entry, const std::function<void(const uint8_t*, size_t)>& sink)
{
    // The deleter closes the file on every exit, including a throw from the sink.
    std::unique_ptr<FILE, int (*)(FILE*)> file(openForReading(entry.sourcePath), std::fclose);
    if (!file) throw PackError(entry.sourcePath + ": cannot open for reading");
    std::vector<uint8_t> buffer(1 << 20);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        sink(buffer.data(), n);
    if (std::ferror(file.get())) throw PackError(entry.sourcePath + ": read error");
}

WrittenArchive writeArchive(HvlStream& out, uint64_t offset, const std::vector<PackEntry>& entries,
                            const ArchiveWriterOptions& options, const ContentReader& reader)
{
    const std::string* password = options.encipher ? &options.password : nullptr;
    // Only files count; the block plan and the progress reports use this total.
    uint64_t totalSize = 0;
    for (const auto& e : entries)
        if (!e.folder) totalSize += e.size;

    HvlSChunk root;
    root.attach(&out, offset, 0);
    root.addChild("KVXA");
    HvlSChunk* archive = root.lastChild();
    archive->addChild("DATA");
    HvlSChunk* data = archive->lastChild();

    BlockWriterSettings contentSettings{planBlocks(totalSize, options.blockSize), options.encode, password,
                                        options.threads, nullptr};
    if (options.progress) contentSettings.onProgress = [&](uint64_t done) { options.progress(done, totalSize); };
    BlockStreamWriter blocks(out, data->bodyOffset(), contentSettings);

    HvlCrc32 crc;
    std::vector<CatalogueRecord> records(entries.size());
    std::vector<uint64_t> starts(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PackEntry& e = entries[i];
        CatalogueRecord& r = records[i];
        // The directory bit is forced on for folders and off for files, whatever the source
        // attributes say.
        r.attributes = e.folder ? (e.attributes | kAttributeDirectory) : (e.attributes & ~kAttributeDirectory);
        r.recordedTime = r.lastWriteTime = e.lastWriteTime;
        // The entry's first byte's offset in the content stream, recorded before its bytes are
        // appended; folders record it too.
        starts[i] = blocks.contentSize();
        if (e.folder) continue;
        uint32_t fileCrc = 0;
        uint64_t got = 0;
        // Bytes past the declared size are counted but not stored, chunk by chunk. With size 100
        // and chunks of 60 and 60, the first is appended and the second dropped; got reaches 120
        // and the size check throws.
        reader(e, [&](const uint8_t* p, size_t n) {
            fileCrc = crc.update(p, static_cast<uint32_t>(n), fileCrc);
            got += n;
            if (got <= e.size) blocks.append(p, n);
        });
        if (got != e.size) throw PackError(e.sourcePath + ": file changed size while being packed");
        r.crc = fileCrc;
        r.size = e.size;
    }
    // Locations and stored sizes are asked for only after finish, when every block has been
    // written.
    blocks.finish();
    for (size_t i = 0; i < entries.size(); ++i) {
        BlockLocation at = blocks.locate(starts[i]);
        records[i].blockOffset = at.chunkOffset;
        records[i].blockPosition = at.positionInBlock;
        records[i].storedSize = blocks.storedSizeOf(starts[i], starts[i] + records[i].size);
    }
    data->setBodySize(blocks.bytesWritten());
    data->setBodyCrc(blocks.crc());
    if (!data->writeHeader()) throw PackError("cannot write the archive");

    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    std::vector<uint8_t> namesTable = buildNamesTable(names);
    // The reader refuses larger catalogue tables; never write one it can't read.
    if (namesTable.size() > HvlKVXAFile::kCatalogueLimit ||
        entries.size() * uint64_t(kvxa::kEntryRecordSize) > HvlKVXAFile::kCatalogueLimit)
        throw PackError("too many entries for one archive");
    ArchiveHeaderFields fields{options.encipher, options.createdTime, entries.size(), totalSize, namesTable.size()};

    archive->addChild("INFO");
    HvlSChunk* info = archive->lastChild();
    // The tables use a plain block plan with the configured block size, not one planned from the
    // content total.
    BlockWriterSettings tableSettings{BlockPlan{options.blockSize}, options.encode, password, options.threads, nullptr};
    writePlainLeaf(*info, "IARC", buildArchiveHeader(fields, password));
    writeBlockLeaf(*info, out, "IFDT", buildEntryTable(records), tableSettings);
    writeBlockLeaf(*info, out, "IFNM", namesTable, tableSettings);
    // INFO is closed before KVXA, the inner container first.
    closeContainer(*info);
    closeContainer(*archive);
    return WrittenArchive{archive->imageSize(), blocks.blockCount()};
}
