// Builds self-extractors for the end-to-end tests, with more control than the
// kvx tool offers: any block size, every text slot, and deliberate damage.
//
//   kvx_make_fixture --stub STUB --tree DIR --out FILE [options]
//
//   --block-size N        content block size in bytes (default 4 MiB)
//   --level L             store, fast or normal (default fast)
//   --password P          encipher with this password
//   --silent, --install-wording, --open-document, --run-program
//                         switch the settings flags on
//   --tag-texts           every text slot holds "<" + its slot name + ">",
//                         so a transcript shows which slot was displayed
//   --text NAME=VALUE     one slot by name (TXT_PROGRAM=run.exe /x)
//   --files-only          store no folder entries: each file's folders are
//                         made on the way to it
//   --rename OLD=NEW      store the entry OLD (backslash separators) under
//                         the name NEW, which no file system need allow
//   --damage WHAT         iarc: flip a bit inside the archive header;
//                         block: flip bits in the middle of the first block
//                         body that holds file contents; last-block: the
//                         same in the last one (a stored block when the
//                         last file is incompressible)
//
// Prints the payload layout ("settings OFFSET archive OFFSET size N").
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/chunk.h"
#include "pack/block_encoder.h"
#include "pack/default_texts.h"
#include "pack/pack_error.h"
#include "pack/sfx_writer.h"
#include "platform/file_stream.h"
#include "settings/settings_format.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string stub, tree, out, password, damage;
    std::vector<std::pair<std::string, std::string>> renames;
    bool filesOnly = false;
    uint32_t blockSize = 0x400000;
    EncoderLevel level = EncoderLevel::Fast;
    SfxSettings settings = defaultSfxSettings();
};

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "kvx_make_fixture: %s\n", what.c_str());
    std::exit(1);
}

std::vector<uint8_t> readWholeFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) fail("cannot read " + path);
    std::vector<uint8_t> bytes;
    uint8_t piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, f)) > 0)
        bytes.insert(bytes.end(), piece, piece + n);
    std::fclose(f);
    return bytes;
}

void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) fail("cannot write " + path);
    std::fclose(f);
}

uint64_t fileTimeOf(const struct stat& st)
{
    const uint64_t unixEpochAsFileTime = 116444736000000000ULL;
    return unixEpochAsFileTime + static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000ULL +
           static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
}

// Each folder's entry before its contents, names sorted bytewise.
void collect(const fs::path& folder, const std::string& prefix, std::vector<PackEntry>& entries)
{
    std::vector<fs::path> children;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        children.push_back(e.path());
    std::sort(children.begin(), children.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    for (const fs::path& child : children) {
        struct stat st;
        if (lstat(child.c_str(), &st) != 0) fail("cannot stat " + child.string());
        PackEntry entry;
        entry.name = prefix + child.filename().string();
        entry.sourcePath = child.string();
        entry.lastWriteTime = fileTimeOf(st);
        if (S_ISDIR(st.st_mode)) {
            entry.folder = true;
            entry.attributes = 0x10;
            entries.push_back(entry);
            collect(child, entry.name + "\\", entries);
        } else if (S_ISREG(st.st_mode)) {
            entry.size = static_cast<uint64_t>(st.st_size);
            entries.push_back(entry);
        } else {
            fail("not a file or folder: " + child.string());
        }
    }
}

void setText(SfxSettings& settings, const std::string& assignment)
{
    size_t equals = assignment.find('=');
    uint32_t slot = 0;
    if (equals == std::string::npos || !findSfxTextSlot(assignment.substr(0, equals), slot))
        fail("bad --text " + assignment);
    settings.texts[slot] = assignment.substr(equals + 1);
}

EncoderLevel parseLevel(const std::string& level)
{
    if (level == "store") return EncoderLevel::Store;
    if (level == "fast") return EncoderLevel::Fast;
    if (level == "normal") return EncoderLevel::Normal;
    fail("bad --level " + level);
}

// A switch without a value; false when `arg` is none.
bool applyFlag(const std::string& arg, Options& o)
{
    SfxInfo& info = o.settings.info;
    if (arg == "--silent") {
        info.silent = 1;
    } else if (arg == "--install-wording") {
        info.installWording = 1;
    } else if (arg == "--open-document") {
        info.openDocument = 1;
    } else if (arg == "--run-program") {
        info.runProgram = 1;
    } else if (arg == "--files-only") {
        o.filesOnly = true;
    } else if (arg == "--tag-texts") {
        for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
            o.settings.texts[slot] = std::string("<") + sfxTextSlotName(slot) + ">";
    } else {
        return false;
    }
    return true;
}

void applyOption(const std::string& arg, const std::string& value, Options& o)
{
    if (arg == "--stub") {
        o.stub = value;
    } else if (arg == "--tree") {
        o.tree = value;
    } else if (arg == "--out") {
        o.out = value;
    } else if (arg == "--password") {
        o.password = value;
    } else if (arg == "--damage") {
        o.damage = value;
    } else if (arg == "--block-size") {
        o.blockSize = static_cast<uint32_t>(std::stoul(value));
    } else if (arg == "--level") {
        o.level = parseLevel(value);
    } else if (arg == "--text") {
        setText(o.settings, value);
    } else if (arg == "--rename") {
        const size_t equals = value.find('=');
        if (equals == std::string::npos) fail("bad --rename " + value);
        o.renames.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else {
        fail("unknown option " + arg);
    }
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (applyFlag(arg, o)) continue;
        if (i + 1 >= argc) fail(arg + " needs a value or is unknown");
        applyOption(arg, argv[++i], o);
    }
    if (o.stub.empty() || o.tree.empty() || o.out.empty()) fail("--stub, --tree and --out are required");
    if (o.blockSize == 0 || o.blockSize > BlockEncoder::kMaxBlockSize) fail("bad --block-size");
    return o;
}

// The chunk `path` (tags from the archive root down) of the archive at `offset`.
HvlSChunk* findArchiveChunk(HvlSChunk& region, const std::vector<std::string>& path)
{
    HvlSChunk* chunk = &region;
    for (const std::string& tag : path)
        chunk = chunk->findChild(tag);
    return chunk;
}

// The block chunks follow each other without gaps inside "DATA".
uint64_t middleOfLastBlock(HvlFileStream& file, HvlSChunk& data)
{
    uint64_t at = data.bodyOffset();
    const uint64_t end = data.bodyOffset() + data.bodySize();
    uint64_t middle = 0;
    while (at < end) {
        HvlSChunk region;
        region.attach(&file, at, end - at);
        HvlSChunk* block = region.findChild("KVXC");
        middle = block->bodyOffset() + block->bodySize() / 2;
        at = block->offset() + block->imageSize();
    }
    if (!middle) fail("no block to damage");
    return middle;
}

void damage(const Options& o, const SfxLayout& layout)
{
    std::vector<uint8_t> bytes = readWholeFile(o.out);
    uint64_t at = 0;
    {
        HvlFileStream file;
        if (!file.open(o.out, HvlFileStream::kReadExisting)) fail("cannot reopen " + o.out);
        HvlSChunk region;
        region.attach(&file, layout.archiveOffset, file.fileSize() - layout.archiveOffset);
        if (o.damage == "iarc") {
            HvlSChunk* header = findArchiveChunk(region, {"KVXA", "INFO", "IARC"});
            at = header->bodyOffset() + 48;  // inside the total size, covered by the header's own CRC
        } else if (o.damage == "block") {
            HvlSChunk* data = findArchiveChunk(region, {"KVXA", "DATA"});
            HvlSChunk* block = data->findChild("KVXC");
            at = block->bodyOffset() + block->bodySize() / 2;
        } else if (o.damage == "last-block") {
            at = middleOfLastBlock(file, *findArchiveChunk(region, {"KVXA", "DATA"}));
        } else {
            fail("bad --damage " + o.damage);
        }
    }
    if (at + 4 > bytes.size()) fail("damage position outside the file");
    for (int i = 0; i < 4; ++i)
        bytes[at + i] ^= 0x5A;
    writeWholeFile(o.out, bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    Options o = parseOptions(argc, argv);
    std::vector<PackEntry> entries;
    collect(o.tree, "", entries);
    if (o.filesOnly) std::erase_if(entries, [](const PackEntry& e) { return e.folder; });
    for (const auto& [from, to] : o.renames) {
        auto named = std::find_if(entries.begin(), entries.end(), [&](const PackEntry& e) { return e.name == from; });
        if (named == entries.end()) fail("no entry " + from + " to rename");
        named->name = to;
    }

    BlockEncoderOptions encoderOptions;
    encoderOptions.level = o.level;
    BlockEncoder encoder(encoderOptions);
    ArchiveWriterOptions archive;
    archive.blockSize = o.blockSize;
    archive.encode = [&encoder](const uint8_t* data, size_t size) { return encoder.encode(data, size); };
    archive.encipher = !o.password.empty();
    archive.password = o.password;

    HvlFileStream out;
    if (!out.open(o.out, HvlFileStream::kReadWriteCreate)) fail("cannot create " + o.out);
    SfxLayout layout;
    try {
        layout = writeSelfExtractor(out, readWholeFile(o.stub), o.settings, entries, archive);
    } catch (const PackError& e) {
        fail(e.what());
    }
    out.close();
    if (!o.damage.empty()) damage(o, layout);
    std::printf("settings %llu archive %llu size %llu\n", static_cast<unsigned long long>(layout.settingsOffset),
                static_cast<unsigned long long>(layout.archiveOffset),
                static_cast<unsigned long long>(layout.totalSize));
    return 0;
}
