// The settings tree "KVXS": an "INFO" leaf holding the 48-byte SfxInfo record
// and a "DATA" leaf holding the 55 texts of SfxTextTable, each stored as a
// u32 byte length followed by that many UTF-8 bytes.
#pragma once

#include <cstdint>
#include "core/text.h"

class HvlStream;

constexpr uint32_t kSfxInfoSize = 48;

// The 55 stored texts, with their length fields, must lie within this many
// bytes at the start of "DATA" (a typical table takes under 2 KiB): what the
// settings can make the extractor hold, copy and show stays bounded.
constexpr uint32_t kMaxSettingsTextBytes = 1 << 20;

// Window geometry and behaviour switches. The five reserved words of the
// stored record carry nothing; they are written as zero and never read.
struct SfxInfo {
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    uint32_t fontPoints = 0;
    uint32_t silent = 0;  // flags: zero or nonzero only
    uint32_t installWording = 0;
    uint32_t openDocument = 0;
    uint32_t runProgram = 0;

    static SfxInfo fromBytes(const uint8_t bytes[kSfxInfoSize]);
    void toBytes(uint8_t bytes[kSfxInfoSize]) const;
    bool operator==(const SfxInfo&) const = default;
};

// Text slots in stored order.
enum SfxTextSlot : uint32_t {
    TXT_PRODUCT_NAME,
    TXT_DEFAULT_DESTINATION,
    TXT_DOCUMENT,
    TXT_PROGRAM,
    TXT_BACK,
    TXT_NEXT,
    TXT_CANCEL,
    TXT_FINISH,
    TXT_DEST_LABEL,
    TXT_DEST_LABEL_ALT,
    TXT_BROWSE,
    TXT_AGREE,
    TXT_DISAGREE,
    TXT_WELCOME,
    TXT_WELCOME_HINT,
    TXT_DEST_PROMPT,
    TXT_DEST_HINT,
    TXT_READY,
    TXT_READY_HINT,
    TXT_WORKING,
    TXT_DONE,
    TXT_KEY_PROMPT,
    TXT_KEY_HINT,
    TXT_INSTALL_WELCOME_FORMAT,
    TXT_INSTALL_DEST_PROMPT,
    TXT_INSTALL_READY,
    TXT_INSTALL_WORKING,
    TXT_INSTALL_DONE,
    TXT_PASSWORD_OPTION,
    TXT_KEYFILE_OPTION,
    TXT_EXTRACT_FAILED,
    TXT_NOTICE_CAPTION,
    TXT_CONFIRM_ABORT,
    TXT_OUTPUT_FILE,
    TXT_ALREADY_EXISTS,
    TXT_OVERWRITE_QUESTION,
    TXT_CREATE_FOLDER_QUESTION,
    TXT_KEYFILE_MISSING,
    TXT_KEYFILE_INVALID,
    TXT_PATH_MISSING,
    TXT_PATH_INVALID,
    TXT_ERROR_CAPTION,
    TXT_CANNOT_OPEN,
    TXT_READ_ERROR,
    TXT_WRITE_ERROR,
    TXT_FILE_NOT_FOUND,
    TXT_CRC_ERROR,
    TXT_FILE_CORRUPT,
    TXT_UNRECOGNISED_FORMAT,
    TXT_CANNOT_CREATE_FOLDER,
    TXT_ARCHIVE_ENCIPHERED,
    TXT_WRONG_KEY,
    TXT_UNRECOGNISED_VERSION,
    TXT_UNRECOGNISED_ARCHIVE,
    TXT_ARCHIVE_DAMAGED,
    kSfxTextCount
};

struct SfxTextTable {
    HvlText slots[kSfxTextCount];

    HvlText& operator[](uint32_t slot) { return slots[slot]; }
    const HvlText& operator[](uint32_t slot) const { return slots[slot]; }
    bool operator==(const SfxTextTable&) const = default;
};

struct SfxSettings {
    SfxInfo info;
    SfxTextTable texts;
    bool operator==(const SfxSettings&) const = default;
};

// Slot names ("TXT_BACK") and their inverse; kept in settings_names.cpp so a
// program that never looks names up does not carry the table.
const char* sfxTextSlotName(uint32_t slot);  // null past the last slot
bool findSfxTextSlot(const HvlText& name, uint32_t& slot);

// Reads the settings tree from the region [regionStart, regionStart +
// regionLength) of `stream`: "KVXS" is looked up there, then its "INFO" and
// "DATA" children. Every read stays inside the body sizes the headers give:
// an "INFO" under 48 bytes, a "DATA" with fewer than 55 complete strings
// within its first kMaxSettingsTextBytes, or a missing or damaged chunk makes
// the result false.
bool readSettingsTree(HvlStream& stream, uint64_t regionStart, uint64_t regionLength, SfxSettings& settings);

constexpr const char kProgramFilesMacro[] = "<PROGRAM_FILES>";

// The start-up adjustments made once the texts are loaded: the first
// "<PROGRAM_FILES>" in the default destination becomes `programFilesFolder`,
// and with installWording set the six installer texts replace the plain
// ones (the welcome text is the installer format with the product name).
void resolveSettingsTexts(SfxSettings& settings, const HvlText& programFilesFolder);

// printf-style rendering with one string argument: the first "%s" becomes
// `argument`, "%%" becomes "%", anything else is copied unchanged.
HvlText formatWithOneString(const HvlText& format, const HvlText& argument);
