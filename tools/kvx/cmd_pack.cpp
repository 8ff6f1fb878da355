// kvx pack: a folder into a self-extracting exe (or a bare payload).
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "commands.h"
#include "config_file.h"
#include "crypto/sha512.h"
#include "pack/block_encoder.h"
#include "pack/default_texts.h"
#include "pack/pack_error.h"
#include "pack/package_identity.h"
#include "pack/sfx_writer.h"
#include "pack_summary.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "progress_bar.h"
#include "source_tree.h"
#include "utf8_path.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file into memory and turns each failure of readWholeFile into a CommandError
// naming the path and what the file is meant to be, so a file that cannot be opened and one that
// cannot be read give different messages.
std::vector<uint8_t> readInput(const std::string& path, const char* what)
{
    std::vector<uint8_t> bytes;
    switch (readWholeFile(path, bytes)) {
        case WholeFileRead::Done:
            return bytes;
        case WholeFileRead::CannotOpen:
            throw CommandError(path + ": cannot open the " + what);
        // Leaves the switch and reaches the read error below.
        case WholeFileRead::CannotRead:
            break;
    }
    throw CommandError(path + ": cannot read the " + what);
}

// The stub is kvxsfx.exe beside kvx unless told otherwise.
std::vector<uint8_t> loadStub(const PackCommand& command)
{
    // An empty vector stands for no stub; giveIdentity refuses an icon or version on it.
    if (command.noStub) return {};
    std::string path = command.stub;
    if (path.empty()) {
        // With no folder known, the bare file name is used, which resolves against the current
        // directory.
        const std::string folder = moduleFolder();
        path = utf8FromPath(folder.empty() ? fs::path("kvxsfx.exe") : pathFromUtf8(folder) / "kvxsfx.exe");
        // Only the default location is checked up front, so its message can point to --stub and
        // --no-stub; a path given with --stub fails later in readInput instead.
        std::error_code ec;
        if (!fs::exists(pathFromUtf8(path), ec))
            throw CommandError(path + ": stub not found; give --stub FILE or --no-stub");
    }
    std::vector<uint8_t> stub = readInput(path, "stub");
    // A zero-byte stub is refused because an empty vector means "no stub" to the code that
    // follows.
    if (stub.empty()) throw CommandError(path + ": the stub is empty");
    return stub;
}

// With no --config the built-in settings are returned and package stays as the caller made it;
// otherwise readConfigFile fills both, and its error text is passed on unchanged.
SfxSettings loadSettings(const PackCommand& command, PackageConfig& package)
{
    SfxSettings settings = defaultSfxSettings();
    if (command.config.empty()) return settings;
    std::string error;
    if (!readConfigFile(command.config, settings, package, error)) throw CommandError(error);
    return settings;
}

// The stub with the package's own icon and version resource, when asked for.
std::vector<uint8_t> giveIdentity(std::vector<uint8_t> stub, const PackCommand& command, const PackageConfig& package)
{
    PackageIdentity identity;
    identity.version = package.version;
    // --icon on the command line wins over the [package] icon from the config file.
    const std::string icon = command.icon.empty() ? package.icon : command.icon;
    // With neither an icon nor version information the stub comes back untouched, even when empty,
    // so --no-stub is accepted only in this case.
    if (icon.empty() && !identity.version) return stub;
    if (stub.empty()) throw CommandError("an icon or version information needs a stub; leave out --no-stub");
    if (!icon.empty()) {
        try {
            // A PackError from parsing the icon gets the icon's path in front of it.
            identity.icon = parseIconFile(readInput(icon, "icon"));
        } catch (const PackError& e) {
            throw CommandError(icon + ": " + e.what());
        }
    }
    try {
        return applyPackageIdentity(stub, identity);
    } catch (const PackError& e) {
        throw CommandError(std::string("cannot give the stub its icon and version: ") + e.what());
    }
}

// The password text: as given, or the key file's SHA-512 in hexadecimal.
std::string derivePassword(const KeyOptions& key)
{
    // When a password is set it is used as given and any key file is ignored.
    if (key.hasPassword) return key.password;
    std::vector<uint8_t> bytes = readInput(key.keyFile, "key file");
    Sha512 digest;
    // Feeds the key file to the hash in pieces of at most 65,536 bytes to fit update's 32-bit
    // length; a 150,000-byte file goes in as 65,536 + 65,536 + 18,928 bytes, giving the same
    // digest as one call. An empty file skips the loop and hashes nothing.
    for (size_t at = 0; at < bytes.size(); at += 65536)
        digest.update(bytes.data() + at, static_cast<uint32_t>(std::min<size_t>(65536, bytes.size() - at)));
    digest.finish();
    return digest.hexDigest();
}

// Any other name, including "normal" and misspellings, gives Normal with no error.
EncoderLevel parseLevel(const std::string& level)
{
    if (level == "store") return EncoderLevel::Store;
    if (level == "fast") return EncoderLevel::Fast;
    if (level == "thorough") return EncoderLevel::Thorough;
    return EncoderLevel::Normal;
}

// The time recorded in the package: SOURCE_DATE_EPOCH when set, so that a
// package can be rebuilt byte for byte; otherwise now.
uint64_t packingTime()
{
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    // An empty SOURCE_DATE_EPOCH counts as unset.
    if (epoch && *epoch) {
        char* end = nullptr;
        // Cleared so that an ERANGE from strtoll can be told apart from an older errno value.
        errno = 0;
        const long long seconds = std::strtoll(epoch, &end, 10);
        constexpr long long kLastSecondOfYear9999 = 253402300799;
        // The text must start with a digit and hold only digits to its end, so "12", "0" pass
        // while "-5", " 12" and "12s" are refused; overflow shows through errno.
        if (*end != '\0' || errno != 0 || !std::isdigit(static_cast<unsigned char>(*epoch)) ||
            seconds > kLastSecondOfYear9999)
            throw CommandError(std::string("SOURCE_DATE_EPOCH: not a number of seconds since 1970: ") + epoch);
        // Whole seconds only; the nanosecond part is zero.
        return fileTimeFromUnix(seconds, 0);
    }
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    // Splits the nanosecond count into seconds and remainder: 1,500,000,000,123 ns gives 1,500 s
    // and 123 ns.
    return fileTimeFromUnix(ns / 1000000000, ns % 1000000000);
}

// Writes into a temporary file beside the output and renames it at the end,
// so a failed pack never leaves a partial file under the output name.
class TemporaryOutput {
public:
    // The temporary path is the output path plus ".partial"; a failure to create it is reported
    // under the final name.
    explicit TemporaryOutput(const std::string& finalPath) : target(finalPath), temporary(finalPath + ".partial")
    {
        if (!stream.open(temporary, HvlFileStream::kReadWriteCreate))
            throw CommandError(target + ": cannot create the output file");
    }
    // When commit was not reached, as when an exception unwinds runPack, the partial file is
    // removed.
    ~TemporaryOutput()
    {
        stream.close();
        if (!committed) removeFile(temporary);
    }
    HvlFileStream& file() { return stream; }
    void commit()
    {
        // Closed first so the file is complete before it is moved.
        stream.close();
#ifdef _WIN32
        // Through the long-path form, as the file was written.
        const bool moved = replaceFile(temporary, target, kInvalidAttributes);
#else
        // std::filesystem::rename replaces an existing file at the target on POSIX systems, so an
        // older output is overwritten.
        std::error_code ec;
        fs::rename(pathFromUtf8(temporary), pathFromUtf8(target), ec);
        const bool moved = !ec;
#endif
        if (!moved) throw CommandError(target + ": cannot move the finished file into place");
        // Set only after the move, so the destructor no longer tries to remove the temporary name.
        committed = true;
    }

private:
    std::string target, temporary;
    HvlFileStream stream;
    bool committed = false;
};

}  // namespace

void runPack(const PackCommand& command)
{
    // A steady clock, so the reported seconds are not disturbed by changes to the system time.
    auto started = std::chrono::steady_clock::now();
    PackageConfig package;
    SfxSettings settings = loadSettings(command, package);
    // Settings come first because the icon and version information are read from the same config
    // file as the settings.
    std::vector<uint8_t> stub = giveIdentity(loadStub(command), command, package);
    std::vector<PackEntry> entries;
    try {
        entries = collectSourceTree(command.sourceFolder, SourceTreeOptions{command.followLinks});
    } catch (const PackError& e) {
        throw CommandError(e.what());
    }

    ArchiveWriterOptions options;
    options.blockSize = static_cast<uint32_t>(command.blockSize);
    // 0 means one thread per processor; hardware_concurrency may report 0, so at least one is
    // used.
    options.threads = command.threads ? command.threads : std::max(1u, std::thread::hardware_concurrency());
    options.createdTime = packingTime();
    // Either a password or a key file turns enciphering on.
    if (command.key.hasPassword || !command.key.keyFile.empty()) {
        options.encipher = true;
        options.password = derivePassword(command.key);
    }
    EncoderLevel level = parseLevel(command.level);
    // Captures level and verify by value and builds a fresh encoder for each block, so no encoder
    // state is shared between calls.
    options.encode = [level, verify = command.verify](const uint8_t* data, size_t size) {
        BlockEncoder encoder(BlockEncoderOptions{level, verify});
        return encoder.encode(data, size);
    };
    ProgressBar bar("packing", !command.quiet);
    // The callback holds a reference to bar, which lives until the end of runPack and so outlives
    // the writer.
    options.progress = [&bar](uint64_t done, uint64_t total) { bar.update(done, total); };

    // Created only after settings, stub and sources are in hand, so an earlier error leaves no
    // temporary file behind.
    TemporaryOutput output(command.output);
    SfxLayout layout;
    try {
        layout = writeSelfExtractor(output.file(), stub, settings, entries, options);
    } catch (const PackError& e) {
        // The bar is finished on the error path too, before the error is passed on.
        bar.finish();
        throw CommandError(e.what());
    }
    bar.finish();
    // The output name appears only after the whole write succeeded; if the move fails, the
    // destructor removes the temporary file.
    output.commit();

    PackSummary summary = summarise(entries, options.blockSize, layout.contentBlocks);
    summary.output = command.output;
    summary.packedBytes = layout.totalSize;
    summary.enciphered = options.encipher;
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // --json replaces the summary line; --quiet hides the line but not the JSON.
    if (command.json)
        printJsonSummary(summary);
    else if (!command.quiet)
        printSummaryLine(summary);
}
