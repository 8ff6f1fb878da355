// Inverse Burrows-Wheeler transform.
//
// The text is the walk along a chain of rows, one row per byte, and every
// step's row is a load that depends on the one before and usually misses
// the cache. One walk leaves the processor idle while each load is out, so
// the chain is cut at marked rows into segments that several walks follow at
// once; each writes its bytes into pieces of the last column's buffer, read
// by then, and the pieces are put together in text order at the end.
#pragma once

#include <cstdint>

#include "codec/kept_buffer.h"

class BwtInverter {
public:
    // Bytes the last column's buffer must hold for a `length`-byte text.
    static uint32_t columnBufferBytes(uint32_t length);
    // Makes room for the row links of a `length`-byte text; false when
    // memory is short.
    bool reserve(uint32_t length);
    // Rebuilds `length` bytes of text from their last column, held in the
    // first `length` bytes of `column`, a buffer of columnBufferBytes(length)
    // that the inversion overwrites; `primary` is the text's row among its
    // sorted rotations. Returns false (writing nothing) when primary is not
    // below a nonzero length, or when reserve(length) fails. A last column
    // that no text has gives what one walk from `primary` would: that row's
    // cycle, repeated.
    bool invert(uint8_t* destination, uint8_t* column, uint32_t length, uint32_t primary);

private:
    // Row links (the next row, and below 2^23 rows its byte too) and the
    // order of the pieces, kept between blocks.
    KeptBuffer<uint32_t> links;
    KeptBuffer<uint32_t> pieceOrder;
};
