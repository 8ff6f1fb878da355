// Fuzzes the archive reader on whole files: the payload scan, the catalogue
// (header, password test, names, byte-planar table) and the block stream,
// through test() so nothing is written. Every input must end in success or
// a reported failure, never in a crash, a hang or a leak.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/kvxa_file.h"
#include "platform/file_stream.h"

namespace {

int ignoreMessage(uint32_t, const HvlText&, HvlKVXAFile*)
{
    return 0;
}

// The reader works on files, so each input is written to one scratch file,
// removed again when the fuzzer exits.
struct ScratchFile {
    std::string path = "/tmp/kvx-reader-fuzz-" + std::to_string(getpid()) + ".bin";
    ~ScratchFile() { std::remove(path.c_str()); }
};

const std::string& scratchPath()
{
    static const ScratchFile file;
    return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(scratchPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    HvlFileStream file;
    if (!file.open(scratchPath(), HvlFileStream::kReadExisting)) return 0;
    HvlKVXAFile reader;
    // Half the inputs decode on a pool of workers, half on this thread.
    reader.setDecodingThreads((size & 2) ? 3 : 1);
    if (!reader.allocateBuffers()) return 0;
    reader.setMessageCallback(ignoreMessage);
    int64_t at = reader.findChunkInFile(file, "KVXA");
    if (at < 0) return 0;
    reader.setArchivePath(scratchPath());
    reader.setArchiveFile(file);
    reader.setPayloadOffset(static_cast<uint64_t>(at));
    // Odd inputs also try a password, so the enciphered paths are reached.
    if (size & 1) {
        reader.setEnciphered(true);
        reader.setPassword("secret");
    }
    if (reader.openCatalogue()) {
        for (uint32_t i = 0; i < reader.entryCount() && i < 64; ++i)
            reader.entryName(i);
        reader.test();
    }
    return 0;
}
