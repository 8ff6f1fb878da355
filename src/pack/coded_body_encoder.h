// Runs the encoder's stage chain for one coded body: LZP, then BWT, then the
// model, the reverse of the decoder's order.
#pragma once

#include "pack/body_writer.h"

#include <cstddef>
#include <cstdint>

// How one coded body is made. Rates must be 1..15; the match exponent and
// LZP rate matter only with `lzp`.
struct CodingRecipe {
    bool bwt = false;
    bool lzp = false;
    CodedParams params;
};

// The data a recipe's model stage sees, with what the header needs to undo
// the stages before it. Lets a search code several model settings over one
// transformed input.
struct StagedInput {
    ByteVector modelInput;
    ByteVector lzpStream;
    uint32_t primaryIndex = 0;
    uint32_t outputSize = 0;
    bool bwt = false;
    bool lzp = false;
    uint32_t matchExponent = 0;
    uint32_t lzpRate = 0;
};

StagedInput runStages(const uint8_t* data, size_t length, bool bwt, bool lzp, uint32_t matchExponent, uint32_t lzpRate);

// A coded body from staged input and model settings (used as given; see
// preferredInitialByte for run mode). `deltaOrder` is only written to the
// header: the caller has delta-coded the data already.
ByteVector encodeStaged(const StagedInput& staged, const ModelParams& model, uint32_t deltaOrder = 0);

// Both steps at once.
ByteVector encodeCodedBody(const uint8_t* data, size_t length, const CodingRecipe& recipe, uint32_t deltaOrder = 0);
