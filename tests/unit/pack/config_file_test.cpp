/*
 * Tests the TOML settings reader and writer. parseOk and parseError wrap parseConfigText for
 * inputs that must succeed or fail, and roundTrip feeds emitConfigText's output back through the
 * parser. awkwardSettings fills every text slot with strings that stress quoting, escaping,
 * control bytes and non-ASCII text. The tests cover defaults for absent keys, alternative TOML
 * spellings, exact emit-then-parse round trips, and error messages that carry the file name and
 * line. They also cover reading and writing real files in a per-process temporary directory.
 */
#include "config_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "pack/default_texts.h"
#include "unit/settings/settings_print.h"

namespace {

// A parse failure is recorded as a non-fatal expectation with the parser's message, and the
// settings are still returned for comparison.
SfxSettings parseOk(const std::string& text)
{
    SfxSettings settings;
    PackageConfig package;
    std::string error;
    EXPECT_TRUE(parseConfigText(text, "test.toml", settings, package, error)) << error;
    return settings;
}

// TXT_BACK is seeded with "sentinel" before parsing, so that a failed parse which wrote anything
// into the settings is caught.
std::string parseError(const std::string& text)
{
    SfxSettings settings = defaultSfxSettings();
    settings.texts[TXT_BACK] = "sentinel";
    PackageConfig package;
    std::string error;
    EXPECT_FALSE(parseConfigText(text, "test.toml", settings, package, error)) << text;
    EXPECT_EQ(settings.texts[TXT_BACK], "sentinel") << "a failed read changes nothing";
    return error;
}

SfxSettings roundTrip(const SfxSettings& input)
{
    std::string text, error;
    EXPECT_TRUE(emitConfigText(input, text, error)) << error;
    return parseOk(text);
}

// Texts that a careless writer or reader would damage.
SfxSettings awkwardSettings()
{
    SfxSettings s = defaultSfxSettings();
    // The second field gets 4294967295, the largest value the reader accepts according to the
    // range errors below.
    s.info = SfxInfo{0, 4294967295u, 1, 1, 0, 1, 0};
    // The NUL entry is built with an explicit length of 10 so that the embedded zero byte and
    // "inside" are kept.
    const std::string awkward[] = {
        "",
        "\"quoted\" and 'single' and \"\"\" and '''",
        "C:\\Program Files\\ends in a backslash\\",
        "two\nlines\r\nand\ra tab\there",
        std::string("NUL\0inside", 10),
        "controls \x01\x08\x0C\x1B\x1F\x7F end",
        "\xE3\x82\xBB\xE3\x83\x83\xE3\x83\x88\xE3\x82\xA2\xE3\x83\x83\xE3\x83\x97 \xF0\x9F\x93\xA6 \xC3\xA9",
        "# not a comment = \"x\" [texts]",
        "\\u0041 stays six characters, \\n stays two",
        "   leading and trailing spaces   ",
        "%s and %% stay as typed",
    };
    // The slot number is appended so that every slot differs even after the 11 strings wrap
    // around: slot 13 gets the third string followed by "13".
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        s.texts[slot] = awkward[slot % std::size(awkward)] + std::to_string(slot);
    return s;
}

}  // namespace

TEST(ConfigFile, EmptyFileGivesTheDefaults)
{
    EXPECT_EQ(parseOk(""), defaultSfxSettings());
    // Comments, blank lines and empty table headers alone still give the defaults.
    EXPECT_EQ(parseOk("# only a comment\n\n[window]\n[behaviour]\n[texts]\n"), defaultSfxSettings());
}

TEST(ConfigFile, MissingKeysKeepTheirDefaults)
{
    const SfxSettings s = parseOk(
        "[window]\n"
        "height = 300\n"
        "[behaviour]\n"
        "install_wording = true\n"
        "[texts]\n"
        "product_name = \"Foo\"\n"
        "cancel = \"Stop\"\n");
    SfxSettings expected = defaultSfxSettings();
    expected.info.windowHeight = 300;
    expected.info.installWording = 1;
    expected.texts[TXT_PRODUCT_NAME] = "Foo";
    expected.texts[TXT_CANCEL] = "Stop";
    EXPECT_EQ(s, expected);
}

TEST(ConfigFile, OtherTomlSpellingsOfTheSameValuesAreAccepted)
{
    // A dotted key, an inline table, a multi-line literal string and a quoted key name are all
    // accepted. 0x280 is 640. The newline right after the opening ''' is dropped, and the
    // backslash is kept as typed.
    const SfxSettings s = parseOk(
        "window.width = 0x280\n"
        "behaviour = { silent = true }\n"
        "[texts]\n"
        "welcome = '''\n"
        "Raw \\ text\n"
        "on two lines'''\n"
        "\"back\" = 'literal'\n");
    EXPECT_EQ(s.info.windowWidth, 640u);
    EXPECT_EQ(s.info.silent, 1u);
    EXPECT_EQ(s.texts[TXT_WELCOME], "Raw \\ text\non two lines");
    EXPECT_EQ(s.texts[TXT_BACK], "literal");
}

TEST(ConfigFile, EmitThenParseIsExact)
{
    // Value-initialised settings are tried as well as the defaults and the awkward texts.
    for (const SfxSettings& input : {defaultSfxSettings(), awkwardSettings(), SfxSettings{}})
        EXPECT_EQ(roundTrip(input), input);
}

TEST(ConfigFile, EmittedFileNamesEverySlotAndIsCommented)
{
    std::string text, error;
    ASSERT_TRUE(emitConfigText(defaultSfxSettings(), text, error));
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot) {
        // Each key must start a line and be followed by ` = "`, so every text is written as a
        // basic quoted string.
        const std::string line = configTextKey(slot).append(" = \"");
        EXPECT_NE(text.find("\n" + line), std::string::npos) << line;
    }
    EXPECT_NE(text.find("\nwidth = 480\n"), std::string::npos);
    EXPECT_NE(text.find("\nsilent = false\n"), std::string::npos);
    // rfind with position 0 only checks whether the text begins with "# ".
    EXPECT_EQ(text.rfind("# ", 0), 0u);
    EXPECT_EQ(configTextKey(TXT_INSTALL_WELCOME_FORMAT), "install_welcome_format");
    EXPECT_EQ(configTextKey(kSfxTextCount), "");
}

// 0x80000000 is written as true and read back as 1, so flags other than 0 and 1 do not survive a
// round trip unchanged.
TEST(ConfigFile, AnyNonzeroFlagIsWrittenAsTrue)
{
    SfxSettings s = defaultSfxSettings();
    s.info.runProgram = 0x80000000u;
    EXPECT_EQ(roundTrip(s).info.runProgram, 1u);
}

TEST(ConfigFile, TextThatIsNotUtf8CannotBeEmitted)
{
    // Each string is invalid UTF-8 in a different way. The error must name the key 'done' in
    // quotes.
    for (const char* bad :
         {"\xFF", "cut \xE3\x82", "overlong \xC0\xAF", "surrogate \xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        SfxSettings s = defaultSfxSettings();
        s.texts[TXT_DONE] = bad;
        std::string text, error;
        EXPECT_FALSE(emitConfigText(s, text, error)) << bad;
        EXPECT_NE(error.find("'done'"), std::string::npos) << error;
    }
}

TEST(ConfigFile, ErrorsNameTheKeyAndLine)
{
    struct Case {
        const char* text;
        const char* expected;  // must appear in the message
    };
    // Each expected text only has to be a substring of the message. The syntax-error cases
    // therefore pin down only the file and line. 4294967296 is one past the largest accepted
    // value.
    const Case cases[] = {
        {"[window]\nwidht = 5\n", "test.toml:2: unknown key 'window.widht'"},
        {"[windows]\n", "test.toml:1: unknown table [windows]"},
        {"\n\ncolour = 3\n", "test.toml:3: unknown key 'colour'"},
        {"[texts]\nbakc = \"x\"\n", "test.toml:2: unknown key 'texts.bakc'"},
        {"[texts]\nBACK = \"x\"\n", "'texts.BACK' (text keys are lower case without TXT_: 'back')"},
        {"[texts]\nTXT_BACK = \"x\"\n", "'texts.TXT_BACK' (text keys are lower case without TXT_: 'back')"},
        {"[window]\nwidth = \"480\"\n", "test.toml:2: 'window.width' must be an integer, not a string"},
        {"[window]\nheight = 2.5\n", "'window.height' must be an integer, not a floating-point number"},
        {"[window]\nfont_points = -1\n", "'window.font_points' must be between 0 and 4294967295, not -1"},
        {"[window]\nwidth = 4294967296\n", "must be between 0 and 4294967295, not 4294967296"},
        {"[behaviour]\nsilent = 1\n", "test.toml:2: 'behaviour.silent' must be true or false, not an integer"},
        {"[texts]\nwelcome = 5\n", "'texts.welcome' must be a string, not an integer"},
        {"[texts]\nwelcome = [\"a\"]\n", "'texts.welcome' must be a string, not an array"},
        {"texts = \"all\"\n", "'texts' must be a table, not a string"},
        {"[texts.welcome]\n", "'texts.welcome' must be a string, not a table"},
        {"[window]\nwidth = \n", "test.toml:2:"},
        {"[texts]\nback = \"unterminated\n", "test.toml:2:"},
        {"[texts]\nback = \"a\"\nback = \"b\"\n", "test.toml:3:"},
    };
    for (const Case& c : cases) {
        const std::string error = parseError(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "input:\n" << c.text << "message: " << error;
    }
}

TEST(ConfigFile, AllProblemsAreReportedInLineOrder)
{
    // Parsing continues past the first problem, and the messages are joined with newlines in line
    // order, with no trailing newline.
    const std::string error = parseError(
        "[texts]\n"
        "zzz = \"x\"\n"
        "aaa = \"y\"\n"
        "[window]\n"
        "width = true\n");
    EXPECT_EQ(error,
              "test.toml:2: unknown key 'texts.zzz'\n"
              "test.toml:3: unknown key 'texts.aaa'\n"
              "test.toml:5: 'window.width' must be an integer, not a boolean");
}

TEST(ConfigFile, FilesRoundTripAndMissingFilesAreReported)
{
    // The process id in the directory name keeps concurrent test runs from sharing files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kvx-config-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "settings.toml").string();
    std::string error;
    ASSERT_TRUE(writeConfigFile(path, awkwardSettings(), error)) << error;
    SfxSettings read;
    PackageConfig package;
    ASSERT_TRUE(readConfigFile(path, read, package, error)) << error;
    EXPECT_EQ(read, awkwardSettings());

    const std::string missing = (dir / "absent.toml").string();
    EXPECT_FALSE(readConfigFile(missing, read, package, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    // Writing into a directory that does not exist must fail rather than create it.
    EXPECT_FALSE(writeConfigFile((dir / "no" / "such" / "dir.toml").string(), read, error));
    std::filesystem::remove_all(dir);
}
