// The settings tree "KVXS": an "INFO" leaf holding the 48-byte SfxInfo record
// and a "DATA" leaf holding the 55 texts of SfxTextTable, each stored as a
// u32 byte length followed by that many UTF-8 bytes.
#pragma once

#include <cstdint>
#include "core/text.h"

#include "settings/text_slots.h"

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

// Text slots in stored order (the list is in text_slots.h).
enum SfxTextSlot : uint32_t {
#define KVX_TEXT_SLOT_ENUMERATOR(name, english, comment) name,
    KVX_TEXT_SLOTS(KVX_TEXT_SLOT_ENUMERATOR)
#undef KVX_TEXT_SLOT_ENUMERATOR
        kSfxTextCount
};

// The stored table holds exactly 55 texts, and each keeps its place: a slot
// added, dropped or moved in the list would change the stored format.
static_assert(kSfxTextCount == 55, "the stored text table holds 55 texts");
static_assert(TXT_BACK == 4 && TXT_INSTALL_WELCOME_FORMAT == 23 && TXT_ERROR_CAPTION == 41 && TXT_ARCHIVE_DAMAGED == 54,
              "text slots keep their stored places");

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
