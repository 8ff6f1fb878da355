/*
 * Checks the naming of text slots and how resolveSettingsTexts rewrites stored texts: the
 * program-files macro, the install wording swap and the single-argument format. numberedSettings
 * gives every slot a distinct "slot N" value, so any text copied to the wrong place shows its
 * source by number. programFiles is the replacement passed to every resolve call, and the expected
 * results are built from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/settings_format.h"
#include "unit/settings/settings_print.h"

namespace {

const std::string programFiles = "C:\\Program Files";

// Every slot holds its own number, so a wrong copy shows which slot it took.
SfxSettings numberedSettings(uint32_t installWording)
{
    SfxSettings s;
    // Only installWording is set in info; the other fields keep their SfxSettings defaults.
    s.info.installWording = installWording;
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        s.texts[slot] = "slot " + std::to_string(slot);
    return s;
}

}  // namespace

TEST(SettingsSlots, NamesFollowTheStoredOrder)
{
    struct Expected {
        uint32_t slot;
        const char* name;
    };
    for (const Expected& e : {Expected{0, "TXT_PRODUCT_NAME"}, Expected{9, "TXT_DEST_LABEL_ALT"},
                              Expected{23, "TXT_INSTALL_WELCOME_FORMAT"}, Expected{31, "TXT_NOTICE_CAPTION"},
                              Expected{41, "TXT_ERROR_CAPTION"}, Expected{49, "TXT_CANNOT_CREATE_FOLDER"},
                              Expected{54, "TXT_ARCHIVE_DAMAGED"}})
        EXPECT_STREQ(sfxTextSlotName(e.slot), e.name);
    EXPECT_EQ(TXT_CRC_ERROR, 46u);
    EXPECT_EQ(kSfxTextCount, 55u);
    // kSfxTextCount is the first slot out of range, and naming it yields null rather than a name.
    EXPECT_EQ(sfxTextSlotName(kSfxTextCount), nullptr);
}

TEST(SettingsSlots, NameLookupIsTheInverseOfNaming)
{
    // found starts at 999, which is no slot, so a lookup that never wrote it cannot pass.
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot) {
        uint32_t found = 999;
        ASSERT_TRUE(findSfxTextSlot(sfxTextSlotName(slot), found)) << slot;
        EXPECT_EQ(found, slot);
    }
    uint32_t untouched = 7;
    // Empty text, a bare prefix, lower case, an extra letter and a missing prefix are all refused,
    // so a name must match exactly.
    for (const char* unknown : {"", "TXT_", "txt_back", "TXT_BACKS", "BACK"})
        EXPECT_FALSE(findSfxTextSlot(unknown, untouched)) << unknown;
    // A failed lookup leaves the output as it was.
    EXPECT_EQ(untouched, 7u);
}

TEST(SettingsTexts, ProgramFilesMacroReplacesOnlyTheFirstOccurrence)
{
    struct Case {
        const char* stored;
        const char* resolved;
    };
    // The macro is replaced where it first appears, even in the middle of a path, and only when
    // spelled in upper case with both brackets; a second occurrence stays literal.
    const Case cases[] = {
        {"<PROGRAM_FILES>\\Tools", "C:\\Program Files\\Tools"},
        {"<PROGRAM_FILES>\\a\\<PROGRAM_FILES>", "C:\\Program Files\\a\\<PROGRAM_FILES>"},
        {"D:\\<PROGRAM_FILES>", "D:\\C:\\Program Files"},
        {"", ""},
        {"D:\\Plain", "D:\\Plain"},
        {"<PROGRAM_FILES\\Tools", "<PROGRAM_FILES\\Tools"},
        {"<program_files>", "<program_files>"},
    };
    for (const Case& c : cases) {
        SfxSettings s;
        s.texts[TXT_DEFAULT_DESTINATION] = c.stored;
        resolveSettingsTexts(s, programFiles);
        EXPECT_EQ(s.texts[TXT_DEFAULT_DESTINATION], c.resolved) << c.stored;
    }
}

TEST(SettingsTexts, InstallWordingSwapsSixTextsInPlace)
{
    // With wording 1, six slots among 8, 13, 15, 17, 19 and 20 are rewritten: TXT_WELCOME from
    // slot 23 formatted with the product name, the others from slots 9 and 24 to 27.
    SfxSettings s = numberedSettings(1);
    s.texts[TXT_PRODUCT_NAME] = "Foo";
    s.texts[TXT_INSTALL_WELCOME_FORMAT] = "Setting up %s.";
    resolveSettingsTexts(s, programFiles);

    EXPECT_EQ(s.texts[TXT_WELCOME], "Setting up Foo.");
    EXPECT_EQ(s.texts[TXT_DEST_LABEL], "slot 9");
    EXPECT_EQ(s.texts[TXT_DEST_LABEL_ALT], "slot 9");
    EXPECT_EQ(s.texts[TXT_DEST_PROMPT], "slot 24");
    EXPECT_EQ(s.texts[TXT_READY], "slot 25");
    EXPECT_EQ(s.texts[TXT_WORKING], "slot 26");
    EXPECT_EQ(s.texts[TXT_DONE], "slot 27");
    // Everything else, the installer texts included, stays as stored.
    SfxSettings stored = numberedSettings(1);
    // Copies the six rewritten slots and the two set by hand (0 and 23) into the expected
    // settings, so the comparison checks that no other slot changed.
    for (uint32_t slot : {0u, 8u, 13u, 15u, 17u, 19u, 20u, 23u})
        stored.texts[slot] = s.texts[slot];
    EXPECT_EQ(s, stored);
}

TEST(SettingsTexts, PlainWordingLeavesEverySlotAlone)
{
    SfxSettings s = numberedSettings(0);
    resolveSettingsTexts(s, programFiles);
    EXPECT_EQ(s, numberedSettings(0));
    SfxSettings nonzero = numberedSettings(0x100);  // any nonzero value switches it on
    resolveSettingsTexts(nonzero, programFiles);
    // The destination label now holds slot 9's text, so the swap ran for 0x100 just as for 1.
    EXPECT_EQ(nonzero.texts[TXT_DEST_LABEL], "slot 9");
}

TEST(SettingsTexts, FormatSubstitutesOneStringAndUnescapesPercent)
{
    struct Case {
        const char* format;
        const char* argument;
        const char* result;
    };
    // Only the first %s takes the argument and %% becomes %; other specifiers and a lone trailing
    // % stay as written, and the argument goes in verbatim. Bytes are copied unchanged, so
    // multi-byte sequences around %s survive intact.
    const Case cases[] = {
        {"Setting up %s.", "Foo", "Setting up Foo."},
        {"%s", "", ""},
        {"", "Foo", ""},
        {"No argument.", "Foo", "No argument."},
        {"100%% sure about %s", "Foo", "100% sure about Foo"},
        {"%s and %s", "Foo", "Foo and %s"},
        {"%%s is literal, %s is not", "Foo", "%s is literal, Foo is not"},
        {"%d %s", "Foo", "%d Foo"},
        {"ends in %", "Foo", "ends in %"},
        {"%s", "50%% %s", "50%% %s"},  // the argument is not formatted again
        {"\xE3\x82\x92%s\xE3\x81\xAB", "\xE2\x98\x83", "\xE3\x82\x92\xE2\x98\x83\xE3\x81\xAB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatWithOneString(c.format, c.argument), c.result) << c.format;
}
