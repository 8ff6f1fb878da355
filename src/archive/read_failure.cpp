/*
 * Translates each read-side failure reason into the message code the driver reports it under.
 * Several reasons can share one code.
 */
#include "archive/read_failure.h"

#include "archive/message_codes.h"

uint32_t messageCodeFor(ReadFailure reason)
{
    switch (reason) {
        // Archive, key file and output that cannot be opened all report the same code, so the code
        // alone does not say which file it was.
        case ReadFailure::kArchiveNotOpen:
        case ReadFailure::kKeyFileNotOpen:
        case ReadFailure::kOutputNotOpen:
            return kMsgCannotOpenFile;
        case ReadFailure::kHeaderSizeWrong:
            return kMsgBadHeaderSize;
        case ReadFailure::kHeaderCrcWrong:
            return kMsgHeaderDamaged;
        case ReadFailure::kVersionTooNew:
            return kMsgNewerVersion;
        case ReadFailure::kPasswordNeeded:
            return kMsgPasswordNeeded;
        case ReadFailure::kPasswordWrong:
            return kMsgWrongPassword;
        case ReadFailure::kUnsafeEntryName:
            return kMsgUnsafeEntryName;
        case ReadFailure::kFolderNotCreated:
            return kMsgCannotCreateFolder;
        case ReadFailure::kOutputWriteFailed:
            return kMsgCannotWriteFile;
        case ReadFailure::kCrcMismatch:
            return kMsgCrcMismatch;
        // Reasons not named above fall here, including buffer shortage, chunk-tree damage,
        // catalogue damage and every block-walk failure.
        default:
            // Everything else is the archive (or key file) that cannot be read.
            return kMsgCannotReadArchive;
    }
}
