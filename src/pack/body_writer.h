// Lays out the three block body types.
#pragma once

#include "codec/body_format.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using ByteVector = std::vector<uint8_t>;

ByteVector writeStoredBody(const uint8_t* data, size_t length);

// Everything that goes into a coded body besides its fixed layout.
struct CodedBodyParts {
    uint32_t outputSize = 0;
    CodedFlags flags;
    CodedParams params;
    uint32_t primaryIndex = 0;
    uint32_t modelLength = 0;
    ByteVector stream1;  // model stream
    ByteVector stream2;  // LZP control stream; empty without LZP
};

ByteVector writeCodedBody(const CodedBodyParts& parts);

// Sub-bodies must be stored or coded bodies, channel 0 first.
ByteVector writeChannelsBody(const std::vector<ByteVector>& subBodies);
