// Codes the archive reader passes to its message callback. The driver owns
// the texts; the reader only names the condition and one text argument.
#pragma once

#include <cstdint>

// Errors. Argument in the comment; "" is the empty text.
constexpr uint32_t kMsgCannotOpenFile = 0x0C100800;      // the file's path
constexpr uint32_t kMsgCannotReadArchive = 0x0C180800;   // archive (or key file) path
constexpr uint32_t kMsgCannotWriteFile = 0x0C1C0800;     // ""
constexpr uint32_t kMsgCannotCreateFolder = 0x0C200C00;  // the folder's path
constexpr uint32_t kMsgWrongPassword = 0x0C280400;       // ""
constexpr uint32_t kMsgCrcMismatch = 0x0C2C0800;         // the file's path
constexpr uint32_t kMsgUnsafeEntryName = 0x0C300800;     // the entry's name as stored
constexpr uint32_t kMsgBadHeaderSize = 0x0C800400;       // ""
constexpr uint32_t kMsgNewerVersion = 0x0C840400;        // ""
constexpr uint32_t kMsgHeaderDamaged = 0x0C8C0400;       // ""
constexpr uint32_t kMsgPasswordNeeded = 0x04280400;      // ""

// Notices: a file is about to be / has been extracted (the file's path).
constexpr uint32_t kMsgExtractingFile = 0x040A0800;
constexpr uint32_t kMsgFileExtracted = 0x040B0800;

// Question: the output file exists (its path). Answer 1 or 2 stops the
// extraction; any other answer overwrites.
constexpr uint32_t kMsgAskOverwrite = 0x10340800;
