/*
 * Gives each text slot its enumerator's spelling and looks slots up by name, both through one
 * array indexed by slot number. sfxTextSlotName reads that array by index with a bound check, and
 * findSfxTextSlot searches it in order.
 */
#include "extractor/settings_format.h"

namespace {

// Sized by kSfxTextCount and listed in the enum's order. Entry i must spell slot i, or names and
// numbers drift apart without any error.
const char* const slotNames[kSfxTextCount] = {
    "TXT_PRODUCT_NAME",
    "TXT_DEFAULT_DESTINATION",
    "TXT_DOCUMENT",
    "TXT_PROGRAM",
    "TXT_BACK",
    "TXT_NEXT",
    "TXT_CANCEL",
    "TXT_FINISH",
    "TXT_DEST_LABEL",
    "TXT_DEST_LABEL_ALT",
    "TXT_BROWSE",
    "TXT_AGREE",
    "TXT_DISAGREE",
    "TXT_WELCOME",
    "TXT_WELCOME_HINT",
    "TXT_DEST_PROMPT",
    "TXT_DEST_HINT",
    "TXT_READY",
    "TXT_READY_HINT",
    "TXT_WORKING",
    "TXT_DONE",
    "TXT_KEY_PROMPT",
    "TXT_KEY_HINT",
    "TXT_INSTALL_WELCOME_FORMAT",
    "TXT_INSTALL_DEST_PROMPT",
    "TXT_INSTALL_READY",
    "TXT_INSTALL_WORKING",
    "TXT_INSTALL_DONE",
    "TXT_PASSWORD_OPTION",
    "TXT_KEYFILE_OPTION",
    "TXT_EXTRACT_FAILED",
    "TXT_NOTICE_CAPTION",
    "TXT_CONFIRM_ABORT",
    "TXT_OUTPUT_FILE",
    "TXT_ALREADY_EXISTS",
    "TXT_OVERWRITE_QUESTION",
    "TXT_CREATE_FOLDER_QUESTION",
    "TXT_KEYFILE_MISSING",
    "TXT_KEYFILE_INVALID",
    "TXT_PATH_MISSING",
    "TXT_PATH_INVALID",
    "TXT_ERROR_CAPTION",
    "TXT_CANNOT_OPEN",
    "TXT_READ_ERROR",
    "TXT_WRITE_ERROR",
    "TXT_FILE_NOT_FOUND",
    "TXT_CRC_ERROR",
    "TXT_FILE_CORRUPT",
    "TXT_UNRECOGNISED_FORMAT",
    "TXT_CANNOT_CREATE_FOLDER",
    "TXT_ARCHIVE_ENCIPHERED",
    "TXT_WRONG_KEY",
    "TXT_UNRECOGNISED_VERSION",
    "TXT_UNRECOGNISED_ARCHIVE",
    "TXT_ARCHIVE_DAMAGED",
};

}  // namespace

const char* sfxTextSlotName(uint32_t slot)
{
    // Any slot from kSfxTextCount up, kSfxTextCount included, gives null.
    return slot < kSfxTextCount ? slotNames[slot] : nullptr;
}

bool findSfxTextSlot(const HvlText& name, uint32_t& slot)
{
    // Compares whole names with case; the first match wins, and when nothing matches, slot keeps
    // its old value.
    for (uint32_t i = 0; i < kSfxTextCount; ++i) {
        if (name == slotNames[i]) {
            slot = i;
            return true;
        }
    }
    return false;
}
