/*
 * Maps the reader's message codes to the user's words through one fixed table.
 * describeReaderMessage takes the row whose code matches and builds the text from that row's slot.
 * It adds the argument on a new line when the row asks for it, and takes the caption from the
 * row's caption slot.
 */
#include "extractor/reader_messages.h"

#include "archive/message_codes.h"

namespace {

struct MessageRow {
    uint32_t code;
    uint32_t textSlot;
    bool withArgument;
    uint32_t captionSlot;
};

const MessageRow messageRows[] = {
    {kMsgCannotOpenFile, TXT_CANNOT_OPEN, false, TXT_NOTICE_CAPTION},
    {kMsgCannotReadArchive, TXT_READ_ERROR, true, TXT_ERROR_CAPTION},
    {kMsgCannotWriteFile, TXT_WRITE_ERROR, true, TXT_ERROR_CAPTION},
    {kMsgCannotCreateFolder, TXT_CANNOT_CREATE_FOLDER, true, TXT_ERROR_CAPTION},
    {kMsgWrongPassword, TXT_WRONG_KEY, false, TXT_ERROR_CAPTION},
    {kMsgCrcMismatch, TXT_CRC_ERROR, true, TXT_ERROR_CAPTION},
    // An entry whose name would leave the destination folder.
    {kMsgUnsafeEntryName, TXT_FILE_CORRUPT, true, TXT_ERROR_CAPTION},
    {kMsgBadHeaderSize, TXT_UNRECOGNISED_ARCHIVE, false, TXT_ERROR_CAPTION},
    {kMsgNewerVersion, TXT_UNRECOGNISED_VERSION, false, TXT_ERROR_CAPTION},
    {kMsgHeaderDamaged, TXT_ARCHIVE_DAMAGED, false, TXT_ERROR_CAPTION},
    {kMsgPasswordNeeded, TXT_ARCHIVE_ENCIPHERED, false, TXT_NOTICE_CAPTION},
};

}  // namespace

bool describeReaderMessage(uint32_t code, const HvlText& argument, const SfxTextTable& texts, ReaderMessageText& shown)
{
    // A linear search over the eleven rows. A code absent from the table leaves shown untouched
    // and returns false.
    for (const MessageRow& row : messageRows) {
        if (row.code != code) continue;
        shown.text = texts[row.textSlot];
        // With the argument "a.txt", the text is the slot's words, a line feed, then a.txt.
        if (row.withArgument) shown.text += "\n" + argument;
        shown.caption = texts[row.captionSlot];
        return true;
    }
    return false;
}
