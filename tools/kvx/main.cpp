// kvx: command-line front end. Exit status 0 on success, 1 on failure (one
// line on standard error naming the file and the cause), 2 on usage errors.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "commands.h"
#include "console_output.h"
#include "terminal_text.h"

namespace {

// Returns the password option, so an explicitly empty password is told
// apart from none.
CLI::Option* addKeyOptions(CLI::App* command, KeyOptions& key)
{
    // Both options write into the caller's KeyOptions; hasPassword is filled in later from the
    // returned option's count.
    auto* password = command->add_option("-p,--password", key.password, "password of an enciphered archive");
    auto* keyFile = command->add_option("-k,--key-file", key.keyFile, "key file of an enciphered archive");
    // Giving both options is a parse error, which kvxMain turns into exit status 2.
    password->excludes(keyFile);
    return password;
}

// Shared by test and extract; values outside 1 to 1024 are rejected while parsing.
void addThreadsOption(CLI::App* command, uint32_t& threads)
{
    command->add_option("-j,--jobs", threads, "threads that decode blocks (default: processors)")
        ->check(CLI::Range(uint32_t(1), uint32_t(1024)));
}

}  // namespace

int kvxMain(int argc, char** argv)
{
    CLI::App app{"kvx - self-extracting archives for 32-bit Windows"};
    // Exactly one subcommand is required, so at most one of the run calls below executes.
    app.require_subcommand(1);
    // Options are written alike on every system, so that on Windows too an
    // argument that starts with a slash is a path (set before the commands,
    // which inherit it).
    app.allow_windows_style_options(false);
    app.set_help_all_flag("--help-all", "help for every command");

    PackCommand pack;
    auto* packCmd = app.add_subcommand("pack", "pack a folder into a self-extracting exe");
    packCmd->add_option("SRC_DIR", pack.sourceFolder, "folder to pack")->required();
    packCmd->add_option("-o,--output", pack.output, "output file")->required();
    // --stub and --no-stub exclude each other, so a pack names its stub, drops it, or takes the
    // default.
    auto* stub = packCmd->add_option("--stub", pack.stub, "extractor stub (default: kvxsfx.exe beside kvx)");
    packCmd->add_flag("--no-stub", pack.noStub, "write a bare payload without a stub")->excludes(stub);
    packCmd->add_option("--config", pack.config, "TOML file with window, behaviour, texts, package and version");
    packCmd->add_option("--icon", pack.icon, ".ico file whose images replace the stub's icon");
    // pack declares its key options itself, without the -p and -k short forms that the reading
    // commands get.
    auto* packPassword = packCmd->add_option("--password", pack.key.password, "encipher with this password");
    packCmd->add_option("--key-file", pack.key.keyFile, "encipher with this key file")->excludes(packPassword);
    // AsSizeValue(false) reads suffixes in powers of 1024, so "4M" is 4194304 bytes, exactly the
    // 0x400000 upper bound, while "5M" fails the range check.
    packCmd->add_option("--block-size", pack.blockSize, "largest block in bytes (at most 4 MiB); blocks are evened out")
        ->transform(CLI::AsSizeValue(false))
        ->check(CLI::Range(uint64_t(1), uint64_t(0x400000)));
    // Unlike the reading commands' -j, this value has no range check.
    packCmd->add_option("-j,--jobs", pack.threads, "blocks encoded at once (default: processors)");
    packCmd->add_option("--level", pack.level, "compression effort")
        ->check(CLI::IsMember({"store", "fast", "normal", "thorough"}));
    auto* quiet = packCmd->add_flag("-q,--quiet", pack.quiet, "print nothing but errors");
    // --json and --quiet exclude each other, because the JSON summary is printed output.
    packCmd->add_flag("--json", pack.json, "print a JSON summary of the package")->excludes(quiet);
    packCmd->add_flag("--verify", pack.verify,
                      "decode every block again after coding it; store any that does not come back");
    packCmd->add_flag("--follow-links", pack.followLinks, "pack what symbolic links point at (loops are refused)");

    // Each command gets its own ReadCommand. info registers no key or thread options, so its
    // KeyOptions stay as constructed.
    ReadCommand list, test, extract, info;
    auto* listCmd = app.add_subcommand("list", "list the entries of a self-extractor or payload");
    listCmd->add_option("FILE", list.file)->required();
    listCmd->add_flag("--json", list.json, "machine-readable output");
    auto* listPassword = addKeyOptions(listCmd, list.key);

    auto* testCmd = app.add_subcommand("test", "decode everything and check every CRC-32");
    testCmd->add_option("FILE", test.file)->required();
    auto* testPassword = addKeyOptions(testCmd, test.key);
    addThreadsOption(testCmd, test.threads);

    auto* extractCmd = app.add_subcommand("extract", "unpack into a folder");
    extractCmd->add_option("FILE", extract.file)->required();
    extractCmd->add_option("-o,--output", extract.destination, "destination folder")->required();
    auto* extractPassword = addKeyOptions(extractCmd, extract.key);
    addThreadsOption(extractCmd, extract.threads);

    auto* infoCmd = app.add_subcommand("info", "print the settings as a configuration file");
    infoCmd->add_option("FILE", info.file)->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help text or the parse error; help and --help-all give 0, and any
        // other parse failure becomes exit status 2.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    // Counting occurrences rather than testing for an empty string makes --password "" an explicit
    // empty password.
    list.key.hasPassword = listPassword->count() > 0;
    test.key.hasPassword = testPassword->count() > 0;
    extract.key.hasPassword = extractPassword->count() > 0;
    pack.key.hasPassword = packPassword->count() > 0;

    // CommandError and std::bad_alloc from the chosen command become exit status 1; any other
    // exception leaves kvxMain.
    try {
        if (*packCmd) runPack(pack);
        if (*listCmd) runList(list);
        if (*testCmd) runTest(test);
        if (*extractCmd) runExtract(extract);
        if (*infoCmd) runInfo(info);
    } catch (const CommandError& e) {
        // Errors name entries and paths: never let one drive the terminal.
        printText(stderr, "kvx: %s\n", printableText(e.what()).c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        // A plain fprintf with a fixed message, so reporting the lack of memory does not first
        // build a std::string.
        std::fprintf(stderr, "kvx: out of memory\n");
        return 1;
    }
    return 0;
}
