// Exception family of the library. The type alone carries the information;
// the archive reader turns these into message codes for the driver.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class HvlException {
public:
    HvlException(uint32_t errorKind = 0, uint32_t errorCode = 0, std::string errorText = std::string())
        : kind(errorKind), code(errorCode), text(std::move(errorText))
    {
    }
    virtual ~HvlException() = default;

    uint32_t kind;
    uint32_t code;
    std::string text;
};

class HvlKVXAFileReadError : public HvlException {};
class HvlKVXAFileWriteError : public HvlException {};

// Thrown by the chunk container; deliberately not part of the family above.
class HvlSChunkError {};
