// Layout of a block body: the words of the three body types, the flags and
// the params word. Shared by the decoder and the encoder so both read and
// write the same bits.
#pragma once

#include "codec/context_model.h"
#include "core/byte_order.h"

#include <cstdint>

// Word 0 of every body.
enum BodyType : uint32_t {
    kBodyStored = 0,    // size, then the bytes
    kBodyCoded = 1,     // 32-byte header, stream 1, stream 2
    kBodyChannels = 2,  // channel count, then that many stored/coded sub-bodies
};

// Stored body: type, size, bytes.
constexpr uint32_t kStoredHeaderSize = 8;
constexpr uint32_t kStoredSizeOffset = 4;

// Interleaved body: type, channel count, sub-bodies.
constexpr uint32_t kChannelsHeaderSize = 8;
constexpr uint32_t kChannelCountOffset = 4;

// Coded body header, byte offsets of its u32 words.
constexpr uint32_t kCodedHeaderSize = 32;
constexpr uint32_t kCodedOutputSizeOffset = 4;
constexpr uint32_t kCodedFlagsOffset = 8;
constexpr uint32_t kCodedParamsOffset = 12;
constexpr uint32_t kCodedPrimaryIndexOffset = 16;
constexpr uint32_t kCodedModelLengthOffset = 20;
constexpr uint32_t kCodedStream1LengthOffset = 24;
constexpr uint32_t kCodedStream2LengthOffset = 28;

// flags word.
constexpr uint32_t kFlagKept = 1u << 0;  // no stage reads it; writers set it
constexpr uint32_t kFlagBwt = 1u << 1;
constexpr uint32_t kFlagLzp = 1u << 2;
constexpr uint32_t kFlagDeltaShift = 16;  // 4 bits; only meaningful inside channels
constexpr uint32_t kFlagDeltaMask = 0xF;
constexpr uint32_t kMaxDeltaPasses = 2;  // orders above 2 act as 2

// LZP stage constants.
constexpr uint32_t kLzpContexts = 65536;  // last two output bytes, older one high

using le::loadU32;
using le::storeU32;

// Everything the params word carries.
struct CodedParams {
    ModelParams model;
    uint32_t matchExponent = 6;  // minimum LZP match = 1 << matchExponent
    uint32_t lzpRate = 4;        // shift of the two LZP number models
};

// params bits: 0 initial byte 0xFF, 1 plain mode, 2-3 unused, then 4-bit
// fields from bit 4: order-0, reverse, order-1, mixer, run, match exponent,
// LZP rate.
constexpr uint32_t kParamInitialFF = 1u << 0;
constexpr uint32_t kParamPlainMode = 1u << 1;
constexpr uint32_t kParamOrder0Shift = 4;
constexpr uint32_t kParamReverseShift = 8;
constexpr uint32_t kParamOrder1Shift = 12;
constexpr uint32_t kParamMixerShift = 16;
constexpr uint32_t kParamRunShift = 20;
constexpr uint32_t kParamMatchExponentShift = 24;
constexpr uint32_t kParamLzpRateShift = 28;

inline uint32_t paramField(uint32_t params, uint32_t shift)
{
    return (params >> shift) & 0xF;
}

inline CodedParams unpackParams(uint32_t params)
{
    CodedParams p;
    p.model.initialByte = (params & kParamInitialFF) ? 0xFF : 0x00;
    p.model.plainMode = (params & kParamPlainMode) != 0;
    p.model.order0Rate = paramField(params, kParamOrder0Shift);
    p.model.reverseRate = paramField(params, kParamReverseShift);
    p.model.order1Rate = paramField(params, kParamOrder1Shift);
    p.model.mixerRate = paramField(params, kParamMixerShift);
    p.model.runRate = paramField(params, kParamRunShift);
    p.matchExponent = paramField(params, kParamMatchExponentShift);
    p.lzpRate = paramField(params, kParamLzpRateShift);
    return p;
}

// Rates and the exponent are 4-bit fields; larger values are cut to 4 bits.
inline uint32_t packParams(const CodedParams& p)
{
    uint32_t params = 0;
    if (p.model.initialByte != 0) params |= kParamInitialFF;
    if (p.model.plainMode) params |= kParamPlainMode;
    params |= (p.model.order0Rate & 0xF) << kParamOrder0Shift;
    params |= (p.model.reverseRate & 0xF) << kParamReverseShift;
    params |= (p.model.order1Rate & 0xF) << kParamOrder1Shift;
    params |= (p.model.mixerRate & 0xF) << kParamMixerShift;
    params |= (p.model.runRate & 0xF) << kParamRunShift;
    params |= (p.matchExponent & 0xF) << kParamMatchExponentShift;
    params |= (p.lzpRate & 0xF) << kParamLzpRateShift;
    return params;
}

// The stages a coded body asks for.
struct CodedFlags {
    bool bwt = false;
    bool lzp = false;
    uint32_t deltaOrder = 0;  // channels only
};

inline CodedFlags unpackFlags(uint32_t flags)
{
    CodedFlags f;
    f.bwt = (flags & kFlagBwt) != 0;
    f.lzp = (flags & kFlagLzp) != 0;
    f.deltaOrder = (flags >> kFlagDeltaShift) & kFlagDeltaMask;
    return f;
}

// Writers always set the kept bit.
inline uint32_t packFlags(const CodedFlags& f)
{
    uint32_t flags = kFlagKept;
    if (f.bwt) flags |= kFlagBwt;
    if (f.lzp) flags |= kFlagLzp;
    flags |= (f.deltaOrder & kFlagDeltaMask) << kFlagDeltaShift;
    return flags;
}

// The 32-byte header of a coded body, as words.
struct CodedHeader {
    uint32_t outputSize = 0;
    uint32_t flags = 0;
    uint32_t params = 0;
    uint32_t primaryIndex = 0;
    uint32_t modelLength = 0;
    uint32_t stream1Length = 0;
    uint32_t stream2Length = 0;
};

// `header` points at the body's first byte; at least kCodedHeaderSize bytes.
inline CodedHeader readCodedHeader(const uint8_t* header)
{
    CodedHeader h;
    h.outputSize = loadU32(header + kCodedOutputSizeOffset);
    h.flags = loadU32(header + kCodedFlagsOffset);
    h.params = loadU32(header + kCodedParamsOffset);
    h.primaryIndex = loadU32(header + kCodedPrimaryIndexOffset);
    h.modelLength = loadU32(header + kCodedModelLengthOffset);
    h.stream1Length = loadU32(header + kCodedStream1LengthOffset);
    h.stream2Length = loadU32(header + kCodedStream2LengthOffset);
    return h;
}

// Writes the type word and the header into kCodedHeaderSize bytes.
inline void writeCodedHeader(uint8_t* header, const CodedHeader& h)
{
    storeU32(header, kBodyCoded);
    storeU32(header + kCodedOutputSizeOffset, h.outputSize);
    storeU32(header + kCodedFlagsOffset, h.flags);
    storeU32(header + kCodedParamsOffset, h.params);
    storeU32(header + kCodedPrimaryIndexOffset, h.primaryIndex);
    storeU32(header + kCodedModelLengthOffset, h.modelLength);
    storeU32(header + kCodedStream1LengthOffset, h.stream1Length);
    storeU32(header + kCodedStream2LengthOffset, h.stream2Length);
}
