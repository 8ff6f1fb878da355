// The library's exception, reported by the entry point's guarded region.
#pragma once

#include <cstdint>
#include "core/text.h"
#include <utility>

class HvlException {
public:
    HvlException(uint32_t errorKind = 0, uint32_t errorCode = 0, HvlText errorText = HvlText())
        : kind(errorKind), code(errorCode), text(std::move(errorText))
    {
    }
    virtual ~HvlException() = default;

    uint32_t kind;
    uint32_t code;
    HvlText text;
};

// Thrown by the chunk container; deliberately not an HvlException.
class HvlSChunkError {};
