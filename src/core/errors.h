// Exception family of the library. The type alone carries the information;
// the archive reader turns these into message codes for the driver.
#pragma once

#include <cstdint>
#include <string>

class HvlException {
public:
    HvlException(uint32_t kind = 0, uint32_t code = 0, std::string text = std::string())
        : kind(kind), code(code), text(std::move(text)) {}
    virtual ~HvlException() = default;

    uint32_t kind;
    uint32_t code;
    std::string text;
};

class HvlKVXAFileReadError : public HvlException {};
class HvlKVXAFileWriteError : public HvlException {};

// Thrown by the chunk container; deliberately not part of the family above.
class HvlSChunkError {};
