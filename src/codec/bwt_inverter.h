// Inverse Burrows-Wheeler transform.
//
// The text is the walk along a chain of rows, one row per byte, and every
// step's row is a load that depends on the one before and usually misses
// the cache. One walk leaves the processor idle while each load is out, so
// the chain is cut at marked rows into segments that several walks follow at
// once; each writes its bytes into pieces of a shared buffer, and the pieces
// are put together in text order at the end.
#pragma once

#include <cstdint>

#include "codec/kept_buffer.h"

class BwtInverter {
public:
    // Makes room for the working arrays of a `length`-byte text; false when
    // memory is short.
    bool reserve(uint32_t length);
    // Rebuilds `length` bytes of text from their last column `source`;
    // `primary` is the text's row among its sorted rotations. Returns false
    // (writing nothing) when primary is not below a nonzero length, or when
    // reserve(length) fails. A last column that no text has gives what one
    // walk from `primary` would: that row's cycle, repeated.
    bool invert(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary);

private:
    // Row links (the next row, and below 2^23 rows its byte too), the
    // segments' pieces and the order of the pieces, kept between blocks.
    KeptBuffer<uint32_t> links;
    KeptBuffer<uint8_t> pieces;
    KeptBuffer<uint32_t> pieceOrder;
};
