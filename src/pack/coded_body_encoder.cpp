/*
 * Turns a block into a coded body in two steps. runStages applies LZP, then BWT to whatever LZP
 * left, and records what the header needs. encodeStaged then runs the model coder over the result
 * and hands all parts to writeCodedBody. Because the steps are split, one staged input can be
 * coded under several model settings.
 */
#include "pack/coded_body_encoder.h"

#include "pack/bwt_encoder.h"
#include "pack/lzp_encoder.h"
#include "pack/model_encoder.h"

#include <cstdlib>

StagedInput runStages(const uint8_t* data, size_t length, bool bwt, bool lzp, uint32_t matchExponent, uint32_t lzpRate)
{
    if (length > UINT32_MAX) std::abort();
    StagedInput staged;
    // Always the length of the input before LZP and BWT, not the length the model sees.
    staged.outputSize = static_cast<uint32_t>(length);
    staged.bwt = bwt;
    staged.lzp = lzp;
    staged.matchExponent = matchExponent;
    staged.lzpRate = lzpRate;
    if (lzp) {
        LzpOutput parsed = encodeLzp(data, length, matchExponent, lzpRate);
        staged.modelInput = std::move(parsed.literals);
        staged.lzpStream = std::move(parsed.controlStream);
    } else {
        staged.modelInput.assign(data, data + length);
    }
    // When LZP ran, BWT sees its literals; without BWT, primaryIndex stays 0.
    if (bwt) {
        BwtOutput transformed = forwardBwt(staged.modelInput.data(), staged.modelInput.size());
        staged.modelInput = std::move(transformed.lastColumn);
        staged.primaryIndex = transformed.primaryIndex;
    }
    return staged;
}

ByteVector encodeStaged(const StagedInput& staged, const ModelParams& model, uint32_t deltaOrder)
{
    CodedBodyParts parts;
    parts.outputSize = staged.outputSize;
    parts.flags.bwt = staged.bwt;
    parts.flags.lzp = staged.lzp;
    parts.flags.deltaOrder = deltaOrder;
    parts.params.model = model;
    // Without LZP, the match exponent and rate stay at their CodedParams defaults, whatever the
    // staged input recorded.
    if (staged.lzp) {
        parts.params.matchExponent = staged.matchExponent;
        parts.params.lzpRate = staged.lzpRate;
    }
    parts.primaryIndex = staged.primaryIndex;
    // The model's input length after all stages, which falls below outputSize once LZP has turned
    // bytes into matches.
    parts.modelLength = static_cast<uint32_t>(staged.modelInput.size());
    parts.stream1 = encodeModelStream(staged.modelInput.data(), staged.modelInput.size(), parts.params.model);
    parts.stream2 = staged.lzpStream;
    return writeCodedBody(parts);
}

ByteVector encodeCodedBody(const uint8_t* data, size_t length, const CodingRecipe& recipe, uint32_t deltaOrder)
{
    const StagedInput staged =
        runStages(data, length, recipe.bwt, recipe.lzp, recipe.params.matchExponent, recipe.params.lzpRate);
    return encodeStaged(staged, recipe.params.model, deltaOrder);
}
