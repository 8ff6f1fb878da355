#include "pack/model_encoder.h"

#include "pack/range_encoder.h"

#include <cassert>
#include <cstdlib>
#include <memory>

namespace {

size_t runLengthAt(const uint8_t* data, size_t length, size_t pos)
{
    size_t end = pos + 1;
    while (end < length && data[end] == data[pos])
        ++end;
    return end - pos;
}

}  // namespace

bool modelParamsUsable(const ModelParams& params)
{
    // A rate of 0 can drive a probability to 0 or 4096 and make a later
    // decision impossible to code.
    auto ok = [](uint32_t rate) { return rate >= 1 && rate <= 15; };
    return ok(params.order0Rate) && ok(params.reverseRate) && ok(params.order1Rate) && ok(params.mixerRate) &&
           ok(params.runRate);
}

uint8_t preferredInitialByte(const uint8_t* data, size_t length)
{
    return (length > 0 && data[0] == 0x00) ? 0xFF : 0x00;
}

std::vector<uint8_t> encodeModelStream(const uint8_t* data, size_t length, const ModelParams& params)
{
    // Run lengths are coded as u32 counts; bodies are far smaller anyway.
    if (!modelParamsUsable(params) || length > UINT32_MAX) std::abort();
    auto model = std::make_unique<ContextModel>();
    model->reset();
    RangeEncoder encoder;

    uint32_t prev = params.initialByte;
    uint32_t mix = 0;
    size_t pos = 0;
    while (pos < length) {
        const uint32_t symbol = data[pos];
        uint32_t bitIndex = 8;
        auto codeBit = [&](uint32_t p0) {
            const uint32_t bit = (symbol >> --bitIndex) & 1;
            encoder.encodeBit(p0, bit);
            return bit;
        };
        // Maximal runs: after the first symbol a run-mode symbol always
        // differs from prev, the byte excluded from order 0.
        assert(params.plainMode || pos == 0 || symbol != prev);
        codeSymbol(*model, params, prev, mix, codeBit);
        if (params.plainMode) {
            pos += 1;
        } else {
            const size_t run = runLengthAt(data, length, pos);
            encoder.encodeNumber(model->runModel[symbol], kRunCountPrefixes, params.runRate,
                                 static_cast<uint32_t>(run - 1));
            pos += run;
        }
        prev = symbol;
    }
    return encoder.finish();
}
