// kvx pack with an icon and version information, and kvx info printing the
// version back, on a small stand-in for the stub.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/cli_runner.h"
#include "pack/pe_image.h"
#include "support/temp_folder.h"
#include "unit/pack/stub_image_fixture.h"

namespace fs = std::filesystem;
using namespace stub_fixture;

namespace {

// Writes through a temporary stream that is flushed and closed when the statement ends, so the
// file is complete before anything reads or packs it.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two images of different sizes, so a result with only one of them, or with both in another order,
// fails sameImages.
const std::vector<IconImage> kUserIcon = {{32, 32, 0, 0, 1, 32, bitmapImage(0x77, 4200)},
                                          {16, 16, 0, 0, 1, 32, bitmapImage(0x78, 1100)}};

// Each instance owns a temporary folder with a one-file source tree and a stub; every call to pack
// rewrites package.toml and packs into the same out.exe, replacing the previous result.
struct IdentityPack {
    // Declared first so it is constructed before the path members below, whose initializers call
    // work.path().
    TempFolder work;
    std::string source = work.path() + "/src";
    std::string stub = work.path() + "/stub.exe";
    std::string config = work.path() + "/package.toml";
    std::string output = work.path() + "/out.exe";

    IdentityPack()
    {
        fs::create_directories(source);
        writeText(source + "/readme.txt", "hello\n");
        writeFile(stub, makeStubImage());
    }

    // Extra arguments go after the fixed ones, so a case can add options such as --icon on top of
    // the configuration.
    CommandResult pack(const std::string& configText, std::vector<std::string> extra = {})
    {
        writeText(config, configText);
        std::vector<std::string> args = {"pack", source, "-o", output, "--stub", stub, "--config", config, "-q"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runKvx(args);
    }

    // The icon group 101 of the output and the images it lists.
    std::vector<IconImage> packedIcon()
    {
        std::vector<uint8_t> image = readFile(output);
        std::optional<PeImage> pe = readPeImage(image.data(), image.size());
        // The second section of the packed image is taken as the resource section.
        const PeSection& rsrc = pe->sections[1];
        std::vector<Resource> resources =
            readResources(image.data() + rsrc.rawOffset, rsrc.rawSize, rsrc.virtualAddress);
        std::vector<IconImage> icon;
        for (const Resource& group : resources) {
            if (group.type.id != kResourceIconGroup || group.name.id != 101) continue;
            // Walks the group as the Windows group-icon layout: a count at offset 4, then 14-byte
            // entries from offset 6 with width, height, colour count and reserved bytes, planes at
            // 4, bit count at 6 and the icon resource id at 12. Each entry is joined to the icon
            // resource with that id. The second entry, for example, starts at 6 + 14 = 20.
            for (size_t i = 0; i < group.data[4]; ++i) {
                const uint8_t* entry = &group.data[6 + 14 * i];
                for (const Resource& r : resources)
                    if (r.type.id == kResourceIcon && r.name.id == le::loadU16(entry + 12))
                        icon.push_back({entry[0], entry[1], entry[2], entry[3], le::loadU16(entry + 4),
                                        le::loadU16(entry + 6), r.data});
            }
        }
        return icon;
    }
};

// Images must match in order on width, height, bit count and bytes; colour count and planes are
// not compared.
bool sameImages(const std::vector<IconImage>& a, const std::vector<IconImage>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].width != b[i].width || a[i].height != b[i].height || a[i].bitCount != b[i].bitCount ||
            a[i].data != b[i].data)
            return false;
    return true;
}

}  // namespace

// Each case packs one [version] key, expects info to print it back as its own line, then packs
// info's whole output as configuration and expects the same info again. Together the cases cover
// the upper bound 65535, non-ASCII text, escaped quotes and an escaped newline.
TEST(KvxIdentity, EachVersionKeyIsWrittenAndPrintedBack)
{
    const struct {
        const char* setting;
        const char* printed;
    } cases[] = {
        {"file_version = \"1.2.3.4\"", "file_version = \"1.2.3.4\""},
        {"product_version = \"65535.0.0.7\"", "product_version = \"65535.0.0.7\""},
        {"product_name = \"Frühling Suite\"", "product_name = \"Frühling Suite\""},
        {"company_name = \"株式会社 例\"", "company_name = \"株式会社 例\""},
        {"file_description = \"Setup of \\\"Frühling\\\"\"", "file_description = \"Setup of \\\"Frühling\\\"\""},
        {"legal_copyright = \"© 2024 Example\"", "legal_copyright = \"© 2024 Example\""},
        {"original_filename = \"setup.exe\"", "original_filename = \"setup.exe\""},
        {"comments = \"line one\\nline two\"", "comments = \"line one\\nline two\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        IdentityPack pack;
        CommandResult packed = pack.pack(std::string("[version]\n") + c.setting + "\n");
        ASSERT_EQ(packed.exitCode, 0) << packed.output;
        CommandResult info = runKvx({"info", pack.output});
        ASSERT_EQ(info.exitCode, 0) << info.output;
        // The newlines on both sides make the setting match only as a whole line, not as part of a
        // longer one.
        EXPECT_NE(info.output.find(std::string("\n") + c.printed + "\n"), std::string::npos) << info.output;

        // What info prints packs the same package identity again.
        CommandResult again = pack.pack(info.output);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(runKvx({"info", pack.output}).output, info.output);
    }
}

TEST(KvxIdentity, NoVersionTableMeansNoVersionPrinted)
{
    IdentityPack pack;
    ASSERT_EQ(pack.pack("").exitCode, 0);
    CommandResult info = runKvx({"info", pack.output});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_EQ(info.output.find("[version]"), std::string::npos);
    // With an empty configuration the packed icon group must equal the one the stub image already
    // carries.
    EXPECT_TRUE(sameImages(pack.packedIcon(), stubIcon())) << "the stub's icon stays";
}

TEST(KvxIdentity, IconComesFromTheConfigurationOrTheOption)
{
    // Names outside ASCII too: they reach the system as UTF-16, whatever its code page.
    const struct {
        const char* folder;
        const char* icon;
        const char* other;
    } cases[] = {
        {"art", "user.ico", "other.ico"},
        {"Bilder \xC3\xA4", "Symbol \xE2\x82\xAC.ico", "\xE5\x9B\xB3.ico"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        IdentityPack pack;
        // The icon goes in a subfolder next to package.toml and is named by a path relative to it.
        fs::create_directories(pack.work.path() + "/" + c.folder);
        const std::string named = std::string(c.folder) + "/" + c.icon;
        writeFile(pack.work.path() + "/" + named, iconFile(kUserIcon));
        // Relative to the configuration file, not to where kvx runs.
        const std::string config = "[package]\nicon = \"" + named + "\"\n";
        CommandResult packed = pack.pack(config);
        ASSERT_EQ(packed.exitCode, 0) << packed.output;
        EXPECT_TRUE(sameImages(pack.packedIcon(), kUserIcon));

        // A single image of kUserIcon, so an icon taken from the configuration, which has two
        // images, cannot pass.
        const std::vector<IconImage> other = {kUserIcon[1]};
        const std::string otherPath = pack.work.path() + "/" + c.other;
        writeFile(otherPath, iconFile(other));
        packed = pack.pack(config, {"--icon", otherPath});
        ASSERT_EQ(packed.exitCode, 0) << packed.output;
        EXPECT_TRUE(sameImages(pack.packedIcon(), other)) << "--icon wins over the configuration";
    }
}

// One IdentityPack serves every case. Because no case may succeed, out.exe should never appear, so
// each existence check covers only the case just run.
TEST(KvxIdentity, BadIconsAndVersionsAreRefusedWithoutOutput)
{
    IdentityPack pack;
    writeText(pack.work.path() + "/text.ico", "not an icon at all");
    const struct {
        std::string config;
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {"[package]\nicon = \"text.ico\"\n",
         {},
         "text.ico: not a usable icon file: it does not start with an icon header"},
        {"[package]\nicon = \"absent.ico\"\n", {}, "absent.ico: cannot open the icon"},
        {"", {"--icon", pack.work.path() + "/text.ico"}, "not a usable icon file"},
        {"[package]\nicon = 3\n", {}, "'package.icon' must be the path of an .ico file, not an integer"},
        {"[package]\nimage = \"x.ico\"\n", {}, "unknown key 'package.image'"},
        {"[version]\nfile_version = \"1.2.3\"\n",
         {},
         "'version.file_version' must be four numbers from 0 to 65535 joined by dots, like \"1.2.0.0\", not \"1.2.3\""},
        {"[version]\nproduct_version = \"1.2.3.65536\"\n", {}, "not \"1.2.3.65536\""},
        {"[version]\nfile_version = 1.2\n", {}, "not a floating-point number"},
        {"[version]\ncomments = 5\n", {}, "'version.comments' must be a string, not an integer"},
        {"[version]\ncomments = \"a\\u0000b\"\n", {}, "'version.comments' must not hold a NUL character"},
        {"[version]\nlanguage = \"en\"\n", {}, "unknown key 'version.language'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        CommandResult packed = pack.pack(c.config, c.extra);
        EXPECT_EQ(packed.exitCode, 1) << packed.output;
        EXPECT_NE(packed.output.find(c.message), std::string::npos) << packed.output;
        EXPECT_FALSE(fs::exists(pack.output)) << "no output file";
        // Checks that no partially written file is left behind either.
        EXPECT_FALSE(fs::exists(pack.output + ".partial"));
    }
}

// pack() always passes --stub, so this test builds its own arguments with --no-stub.
TEST(KvxIdentity, VersionNeedsAStub)
{
    IdentityPack pack;
    writeText(pack.config, "[version]\nfile_version = \"1.0.0.0\"\n");
    CommandResult packed = runKvx({"pack", pack.source, "-o", pack.output, "--no-stub", "--config", pack.config});
    EXPECT_EQ(packed.exitCode, 1);
    EXPECT_NE(packed.output.find("needs a stub"), std::string::npos) << packed.output;
    EXPECT_FALSE(fs::exists(pack.output));
}
