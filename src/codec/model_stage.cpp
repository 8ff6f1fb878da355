// Model stage: symbols from the order-0/order-1 mix, with repeat counts in
// run mode.
#include "codec/block_decoder.h"
#include "codec/range_decoder.h"

#include <cstring>

bool BlockDecoder::decodeModel(uint8_t* output, HvlMemoryStream& stream, uint32_t length)
{
    RangeDecoder decoder;
    decoder.attach(&stream);
    decoder.start();

    ContextModel& tables = modelTables();
    tables.reset();

    const ModelParams settings = params.model;
    const auto decodeBit = [&decoder](uint32_t p0) { return decoder.decodeBit(p0); };
    uint32_t prev = settings.initialByte;
    uint32_t mix = 0;
    uint32_t pos = 0;
    uint64_t nextMark = kProgressInterval;
    bool ok = true;

    while (pos < length) {
        const uint32_t symbol = codeSymbol(tables, settings, prev, mix, decodeBit);
        if (settings.plainMode) {
            output[pos++] = static_cast<uint8_t>(symbol);
        } else {
            const uint32_t repeats = decoder.decodeNumber(tables.runModel[symbol], kRunCountPrefixes, settings.runRate);
            // repeats + 1 bytes must fit; a longer run means a corrupt stream.
            if (repeats >= length - pos) {
                ok = false;
                break;
            }
            // Most symbols stand alone; a call would cost more than the byte.
            if (repeats == 0)
                output[pos] = static_cast<uint8_t>(symbol);
            else
                std::memset(output + pos, static_cast<int>(symbol), repeats + 1);
            pos += repeats + 1;
        }
        prev = symbol;
        if (pos >= nextMark) {
            // Once per crossing, however many marks a long run passed.
            nextMark += kProgressInterval;
            // A stop request ends the stage now, not at the block's end.
            if (progress(progressBase + pos, 0, progressTag, 0) == 0) {
                ok = false;
                break;
            }
        }
    }
    decoder.syncInput();
    return ok;
}
