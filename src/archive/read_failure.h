// Why an operation of the read side failed: one vocabulary for the reader,
// its catalogue, its block walk and its extraction, turned into the
// driver's message codes in one place (messageCodeFor).
#pragma once

#include <cstdint>

#include "codec/block_decoder.h"

enum class ReadFailure : uint8_t {
    // The archive file and its chunk tree.
    kArchiveNotOpen,
    kArchiveUnreadable,  // a seek or read failed, or points past the end
    kBuffersUnavailable,
    kChunkTreeDamaged,  // the chunk container refused a header
    // The "IARC" header and the key.
    kHeaderSizeWrong,
    kHeaderCrcWrong,
    kVersionTooNew,
    kPasswordNeeded,
    kPasswordWrong,
    kKeyFileNotOpen,
    kKeyFileUnreadable,
    // The catalogue tables.
    kCatalogueSizesInvalid,
    kNamesDamaged,
    kEntryTableDamaged,
    // The block walk.
    kBlockCutShort,
    kBlockHeaderInvalid,  // damaged, or deciphered with a wrong password
    kBlockTooLarge,
    kBlockUndecodable,  // the decoder says why
    kBlockAbandoned,    // the walk ended while it was being decoded
    // What extraction writes.
    kUnsafeEntryName,
    kOutputNotOpen,
    kFolderNotCreated,
    kOutputWriteFailed,
    kCrcMismatch,
};

// The message code the driver knows the failure by.
uint32_t messageCodeFor(ReadFailure reason);

// A failure as the block walk hands it to the reader, which reports it and
// returns false.
struct ReaderFailure {
    ReadFailure reason;
    DecodeFailure decoderReason = DecodeFailure::kNone;
};
