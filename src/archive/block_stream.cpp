// The block walk: "KVXC" chunks read one after the other from the archive
// stream, deciphered when the archive is enciphered, decoded into outBuffer
// and handed out in order by copyData.
#include "archive/kvxa_file.h"
#include "core/chunk.h"
#include "core/errors.h"
#include "core/memory_stream.h"
#include "crypto/password_cipher.h"

namespace {

uint32_t low32(uint64_t v) { return static_cast<uint32_t>(v); }
uint32_t high32(uint64_t v) { return static_cast<uint32_t>(v >> 32); }

}  // namespace

void HvlKVXAFile::decodeNextBlock(HvlStream& archive)
{
    if (!buffersReady) throw HvlKVXAFileReadError();
    uint8_t* header = inBuffer.get();
    if (archive.read(header, kChunkHeaderSize) != kChunkHeaderSize) throw HvlKVXAFileReadError();

    PasswordCipher cipher;
    if (enciphered) {
        cipher.setPassword(0, password);
        cipher.decrypt(header, kChunkHeaderSize);
    }

    // A wrong password shows up here as an invalid header.
    HvlMemoryStream headerStream;
    headerStream.attachBuffer(header, kChunkHeaderSize);
    HvlSChunk root;
    root.attach(&headerStream, 0, kChunkHeaderSize);
    HvlSChunk* block = root.findChild("KVXC");
    uint64_t bodySize = block->bodySize();
    uint64_t paddedSize = block->paddedSize();

    // The format's limit: the stored image must fit inBuffer.
    if (paddedSize > kBlockBufferSize - kChunkHeaderSize || bodySize > paddedSize) throw HvlKVXAFileReadError();
    uint8_t* body = header + kChunkHeaderSize;
    uint32_t storedBytes = static_cast<uint32_t>(paddedSize);
    uint32_t bodyBytes = static_cast<uint32_t>(bodySize);
    if (archive.read(body, storedBytes) != storedBytes) throw HvlKVXAFileReadError();

    if (enciphered) {
        // Every block has its own key, salted by its own (deciphered) header.
        cipher.setKey(password, header, kChunkHeaderSize);
        cipher.decrypt(body, static_cast<int>(bodyBytes));
    }

    outConsumed = 0;
    outAvailable = 0;
    uint32_t produced = decoder.decode(outBuffer.get(), kBlockBufferSize, body, bodyBytes, bodyBytes);
    if (decoder.lastBodyMalformed() || produced > kBlockBufferSize) throw HvlKVXAFileReadError();
    outAvailable = produced;

    if (progressOn) {
        progressDone += outAvailable;
        progress(progressDone, low32(progressTotal), high32(progressTotal));
    }
}

void HvlKVXAFile::copyData(HvlStream* out, HvlStream& archive, uint64_t count)
{
    while (count > 0) {
        // Every refill consumes at least one header from the stream, so a run
        // of empty blocks still ends at the end of the file.
        if (outAvailable == 0) decodeNextBlock(archive);
        uint32_t n = outAvailable < count ? outAvailable : static_cast<uint32_t>(count);
        const uint8_t* bytes = outBuffer.get() + outConsumed;
        fileCrc = crc.update(bytes, n, fileCrc);
        if (out && out->write(bytes, n) != n) throw HvlKVXAFileWriteError();
        count -= n;
        outConsumed += n;
        outAvailable -= n;
    }
}

int HvlKVXAFile::decoderHook(uint32_t doneLow, uint32_t doneHigh, uint32_t, uint32_t, BlockDecoder* decoder)
{
    HvlKVXAFile* reader = static_cast<HvlKVXAFile*>(decoder->getCallbackContext());
    if (!reader) return 0;
    uint64_t done = (static_cast<uint64_t>(doneHigh) << 32) | doneLow;
    reader->progress(reader->progressDone + done, low32(reader->progressTotal), high32(reader->progressTotal));
    return 0;
}
