/*
 * Reads the settings tree from a region of a stream, and converts the fixed-size info record to
 * and from its little-endian words. readSettingsTree finds "KVXS" and its "INFO" and "DATA"
 * children. It reads the record and then the strings in slot order, each bounded by what is left
 * of the body, and replaces the caller's settings only when all of them were read. Two text
 * helpers follow: one substitutes a single %s, and the other rewrites the loaded texts for the
 * Program Files folder and for install wording.
 */
#include "settings/settings_format.h"

#include "core/byte_order.h"
#include "core/chunk.h"
#include "core/stream.h"

#include <utility>

namespace {

// Word positions of the used fields inside the 48-byte record.
enum SfxInfoWord : uint32_t {
    // Words 0, 6 and 9 to 11 are the reserved ones; for example, the height sits at bytes 8 to 11
    // of the record.
    kWordWidth = 1,
    kWordHeight = 2,
    kWordFontPoints = 3,
    kWordSilent = 4,
    kWordInstallWording = 5,
    kWordOpenDocument = 7,
    kWordRunProgram = 8,
};

using le::loadU32;
using le::storeU32;

// One length-prefixed string that must lie wholly within the `remaining`
// bytes of the body. Read in pieces, so a body size that promises more than
// the stream holds costs at most one piece of memory.
bool readBoundedString(HvlStream& stream, uint64_t& remaining, HvlText& text)
{
    uint8_t lengthBytes[4];
    // remaining counts down the bytes of the DATA body; failing below four keeps a length field
    // from being read past the body's end.
    if (remaining < 4 || stream.read(lengthBytes, 4) != 4) return false;
    remaining -= 4;
    const uint32_t length = loadU32(lengthBytes);
    // Checked before anything is allocated: a length of 100 with 60 bytes left fails without
    // reading.
    if (length > remaining) return false;
    const uint32_t piece = 65536;
    text.clear();
    while (text.size() < length) {
        uint32_t want = length - static_cast<uint32_t>(text.size());
        if (want > piece) want = piece;
        const size_t old = text.size();
        text.resize(old + want);
        // A short read fails the whole table at once; the partly filled text lives only in the
        // caller's copy.
        if (stream.read(&text[old], want) != want) return false;
    }
    remaining -= length;
    return true;
}

bool readInfo(HvlStream& stream, HvlSChunk& info, SfxInfo& out)
{
    // An INFO body longer than 48 bytes is accepted, and only its first 48 bytes are read.
    if (info.bodySize() < kSfxInfoSize || !stream.seek(info.bodyOffset())) return false;
    uint8_t bytes[kSfxInfoSize];
    if (stream.read(bytes, kSfxInfoSize) != kSfxInfoSize) return false;
    out = SfxInfo::fromBytes(bytes);
    return true;
}

bool readTexts(HvlStream& stream, HvlSChunk& data, SfxTextTable& out)
{
    if (!stream.seek(data.bodyOffset())) return false;
    // The budget is capped even when the header claims more; for example, a 3 MiB body still lends
    // only 1 MiB to the strings.
    uint64_t remaining = data.bodySize() < kMaxSettingsTextBytes ? data.bodySize() : kMaxSettingsTextBytes;
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        if (!readBoundedString(stream, remaining, out[slot])) return false;
    return true;
}

}  // namespace

SfxInfo SfxInfo::fromBytes(const uint8_t bytes[kSfxInfoSize])
{
    SfxInfo info;
    info.windowWidth = loadU32(bytes + 4 * kWordWidth);
    info.windowHeight = loadU32(bytes + 4 * kWordHeight);
    info.fontPoints = loadU32(bytes + 4 * kWordFontPoints);
    info.silent = loadU32(bytes + 4 * kWordSilent);
    info.installWording = loadU32(bytes + 4 * kWordInstallWording);
    info.openDocument = loadU32(bytes + 4 * kWordOpenDocument);
    info.runProgram = loadU32(bytes + 4 * kWordRunProgram);
    return info;
}

void SfxInfo::toBytes(uint8_t bytes[kSfxInfoSize]) const
{
    for (uint32_t i = 0; i < kSfxInfoSize; ++i)
        bytes[i] = 0;
    storeU32(bytes + 4 * kWordWidth, windowWidth);
    storeU32(bytes + 4 * kWordHeight, windowHeight);
    storeU32(bytes + 4 * kWordFontPoints, fontPoints);
    storeU32(bytes + 4 * kWordSilent, silent);
    storeU32(bytes + 4 * kWordInstallWording, installWording);
    storeU32(bytes + 4 * kWordOpenDocument, openDocument);
    storeU32(bytes + 4 * kWordRunProgram, runProgram);
}

bool readSettingsTree(HvlStream& stream, uint64_t regionStart, uint64_t regionLength, SfxSettings& settings)
{
    // Filled into a copy so a refused tree leaves the caller's state alone.
    SfxSettings loaded;
    HvlSChunk region;
    region.attach(&stream, regionStart, regionLength);
    HvlSChunk* root = region.findChild("KVXS");
    HvlSChunk* info = root ? root->findChild("INFO") : nullptr;
    if (!info || !readInfo(stream, *info, loaded.info)) return false;
    // root is non-null here, because info was found under it.
    HvlSChunk* data = root->findChild("DATA");
    if (!data || !readTexts(stream, *data, loaded.texts)) return false;
    settings = std::move(loaded);
    return true;
}

HvlText formatWithOneString(const HvlText& format, const HvlText& argument)
{
    HvlText result;
    bool substituted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' at the very end has no next character and is copied as it is.
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next == '%') {
            result += '%';
            ++i;
        } else if (format[i] == '%' && next == 's' && !substituted) {
            result += argument;
            substituted = true;
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

void resolveSettingsTexts(SfxSettings& settings, const HvlText& programFilesFolder)
{
    SfxTextTable& texts = settings.texts;
    HvlText& destination = texts[TXT_DEFAULT_DESTINATION];
    const size_t macro = destination.find(kProgramFilesMacro);
    // sizeof counts the terminator, hence the minus one: the 15 characters of "<PROGRAM_FILES>"
    // are replaced.
    if (macro != HvlText::npos) destination.replace(macro, sizeof kProgramFilesMacro - 1, programFilesFolder);

    // Without install wording, the plain texts stay as they were loaded.
    if (!settings.info.installWording) return;
    texts[TXT_DEST_LABEL] = texts[TXT_DEST_LABEL_ALT];
    // The product name is appended verbatim, so a '%' inside it is never read as a directive.
    texts[TXT_WELCOME] = formatWithOneString(texts[TXT_INSTALL_WELCOME_FORMAT], texts[TXT_PRODUCT_NAME]);
    texts[TXT_DEST_PROMPT] = texts[TXT_INSTALL_DEST_PROMPT];
    texts[TXT_READY] = texts[TXT_INSTALL_READY];
    texts[TXT_WORKING] = texts[TXT_INSTALL_WORKING];
    texts[TXT_DONE] = texts[TXT_INSTALL_DONE];
}
