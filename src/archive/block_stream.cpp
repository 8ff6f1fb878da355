// The block walk: decoded blocks taken in stream order from the pipeline
// and handed out by copyData, with the progress published as they go.
#include "archive/kvxa_file.h"
#include "core/stream.h"

bool HvlKVXAFile::startWalk(HvlStream& archive, bool ahead)
{
    if (!allocateBuffers()) return stop(ReadFailure::kBuffersUnavailable);
    pipeline.begin(archive, enciphered ? &password : nullptr, decoder, ahead);
    block = nullptr;
    outConsumed = 0;
    outAvailable = 0;
    return true;
}

bool HvlKVXAFile::copyData(HvlStream* out, uint64_t count)
{
    while (count > 0) {
        // Every refill consumes at least one header from the stream, so a run
        // of empty blocks still ends at the end of the file.
        if (outAvailable == 0) {
            ReaderFailure failure{ReadFailure::kBlockCutShort};
            block = pipeline.next(outAvailable, failure);
            outConsumed = 0;
            if (!block) return stop(failure.reason);
            continue;
        }
        uint32_t n = outAvailable < kProgressStep ? outAvailable : kProgressStep;
        if (n > count) n = static_cast<uint32_t>(count);
        const uint8_t* bytes = block + outConsumed;
        fileCrc = crc.update(bytes, n, fileCrc);
        if (out && out->write(bytes, n) != n) return stop(ReadFailure::kOutputWriteFailed);
        count -= n;
        outConsumed += n;
        outAvailable -= n;
        progressDone += n;
        publishProgress(progressDone);
    }
    return true;
}

// Only from the walking thread, and only forward: the decoder's reports
// from inside a block may have gone ahead of the bytes handed out.
void HvlKVXAFile::publishProgress(uint64_t done)
{
    if (!progressOn || done <= progressShown) return;
    progressShown = done;
    progress(done, progressTotal);
}

// Registered on the decoder that works on the walking thread only, so its
// reports come from that thread too.
int HvlKVXAFile::decoderHook(uint32_t doneLow, uint32_t doneHigh, uint32_t, uint32_t, BlockDecoder* decoder)
{
    HvlKVXAFile* reader = static_cast<HvlKVXAFile*>(decoder->getCallbackContext());
    if (!reader) return 1;
    uint64_t done = (static_cast<uint64_t>(doneHigh) << 32) | doneLow;
    reader->publishProgress(reader->progressDone + done);
    return 1;
}
