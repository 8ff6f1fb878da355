// Paths as people type them on the command line: every path kvx takes (source,
// output, stub, settings, key file, package, destination) in folders named
// outside ASCII, and on Windows with slashes, backslashes or both, and from
// the root of the current drive. Names in the redirected output are UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_runner.h"
#include "cli/tree_compare.h"
#include "support/temp_folder.h"
#include "unit/pack/stub_image_fixture.h"

namespace {

// Pairs a description used in the trace with the function that spells a Unix path in that form.
struct PathForm {
    const char* name;
    std::string (*spell)(const std::string& unixPath);
};

std::string unchanged(const std::string& path)
{
    return path;
}

// Wine shows the Unix root as drive Z:, which is also the current drive.
std::string driveWithSlashes(const std::string& path)
{
    return "Z:" + path;
}

// Turns every other slash into a backslash, starting with the first, so "/tmp/a/b" becomes
// "Z:\tmp/a\b".
std::string driveWithBothSeparators(const std::string& path)
{
    std::string spelled = "Z:" + path;
    bool backslash = true;
    for (char& c : spelled) {
        if (c != '/') continue;
        if (backslash) c = '\\';
        backslash = !backslash;
    }
    return spelled;
}

std::vector<PathForm> pathForms()
{
    // Non-Windows builds get paths unchanged. A Windows build also gets the drive prefix and mixed
    // separators, and the unchanged absolute path is resolved from the root of the current drive.
    if (!kvxIsWindowsBuild()) return {{"as the system writes them", unchanged}};
    return {{"drive and slashes", driveWithSlashes},
            {"root of the current drive, slashes", unchanged},
            {"drive, slashes and backslashes", driveWithBothSeparators}};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(KvxPathForms, EveryPathArgumentTakesTheFormsOfItsSystem)
{
    const std::string entry =
        "\xC3\x84rger/\xC3\x9C"
        "bersicht \xE2\x82\xAC.txt";
    for (const PathForm& form : pathForms()) {
        SCOPED_TRACE(form.name);
        TempFolder work;
        // Every file used sits below a folder whose name has spaces and non-ASCII bytes, so each
        // argument of pack, list, test and extract passes through that name.
        const std::string base = work.path() + "/Ordner \xC3\xB6 \xE6\x97\xA5";
        const std::string source = base + "/quelle", archive = base + "/paket \xC3\xA9.exe";
        const std::string stub = base + "/stub.exe", config = base + "/einstellungen.toml";
        const std::string keyFile = base + "/schl\xC3\xBCssel.key", destination = base + "/ziel/tief/er";
        writeTree(source, {{entry, "inhalt"}, {"leer/", ""}});
        writeBytes(stub, stub_fixture::makeStubImage());
        std::filesystem::create_directories(base + "/bilder");
        writeBytes(base + "/bilder/symbol.ico", stub_fixture::iconFile(stub_fixture::stubIcon()));
        // The icon path is relative to the configuration file, so it resolves inside base whatever
        // form the --config argument took.
        std::ofstream(config) << "[package]\nicon = \"bilder/symbol.ico\"\n";
        std::ofstream(keyFile) << "secret";
        auto spelled = [&form](const std::string& path) { return form.spell(path); };

        CommandResult packed = runKvxVerbatim({"pack", spelled(source), "-o", spelled(archive), "--stub", spelled(stub),
                                               "--config", spelled(config), "--key-file", spelled(keyFile), "-q"});
        ASSERT_EQ(packed.exitCode, 0) << packed.output;

        CommandResult listed = runKvxVerbatim({"list", spelled(archive), "-k", spelled(keyFile)});
        ASSERT_EQ(listed.exitCode, 0) << listed.output;
        // The listing separates folder and file with a backslash, whatever form the arguments had.
        EXPECT_NE(listed.output.find("\xC3\x84rger\\\xC3\x9C"
                                     "bersicht \xE2\x82\xAC.txt"),
                  std::string::npos)
            << listed.output;

        CommandResult tested = runKvxVerbatim({"test", spelled(archive), "-k", spelled(keyFile)});
        ASSERT_EQ(tested.exitCode, 0) << tested.output;
        // The result line repeats the archive path exactly as it was given.
        EXPECT_NE(tested.output.find(spelled(archive) + ": OK"), std::string::npos) << tested.output;

        CommandResult extracted =
            runKvxVerbatim({"extract", spelled(archive), "-o", spelled(destination), "-k", spelled(keyFile)});
        ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
        // The three nested levels of the destination do not exist before extract runs, so the
        // comparison also shows that extract created them.
        EXPECT_EQ(compareTrees(source, destination), "");
    }
}
