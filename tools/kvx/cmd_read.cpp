// list, test, extract and info: the reading side of kvx.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "archive/entry_name.h"
#include "commands.h"
#include "config_file.h"
#include "console_output.h"
#include "json_writer.h"
#include "pack/pack_error.h"
#include "pack/package_identity.h"
#include "payload_file.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "reader_session.h"
#include "settings/settings_format.h"
#include "terminal_text.h"
#include "utf8_path.h"

namespace {

// After a name that extract and test refuse.
constexpr const char* kRefusedMark = "  [refused: unsafe name]";

// The attribute bits this file tests, each shown as one letter of the listing.
constexpr uint32_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kDirectory = 0x10, kArchive = 0x20;

// Five fixed columns D, R, H, S, A with a dash for each clear bit; 0x21 gives "-R--A".
std::string attributeLetters(uint32_t a)
{
    std::string s = "-----";
    if (a & kDirectory) s[0] = 'D';
    if (a & kReadOnly) s[1] = 'R';
    if (a & kHidden) s[2] = 'H';
    if (a & kSystem) s[3] = 'S';
    if (a & kArchive) s[4] = 'A';
    return s;
}

std::string formatFileTime(uint64_t filetime)
{
    // filetime counts 100-nanosecond ticks; dividing by 10,000,000 gives seconds, and subtracting
    // epochDifference moves them to the Unix epoch that gmtime works from. The fraction of a
    // second is dropped.
    const int64_t epochDifference = 11644473600;
    std::time_t seconds = static_cast<std::time_t>(static_cast<int64_t>(filetime / 10000000) - epochDifference);
    std::tm parts{};
#ifdef _WIN32
    if (gmtime_s(&parts, &seconds) != 0) return "?";  // the system's range ends in 3000
#else
    // A time that gmtime cannot convert is shown as "?".
    if (!gmtime_r(&seconds, &parts)) return "?";
#endif
    char text[32];
    // The result is 19 characters, which fits the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

bool stderrIsTerminal()
{
    return isInteractive(stderr);
}

void printListing(HvlKVXAFile& reader)
{
    // files and bytes count only entries that are not folders, while count covers all entries.
    uint64_t count = reader.entryCount(), files = 0, bytes = 0;
    printText(stdout, "%-5s %12s  %-19s  %s\n", "attr", "size", "modified (UTC)", "name");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t a = reader.entryAttributes(i);
        bool folder = a & kDirectory;
        // Folders show "-" as their size and a trailing backslash after the name.
        std::string size = folder ? "-" : std::to_string(reader.entrySize(i));
        // Names go through printableText before printing, and each name isSafeEntryName rejects
        // gets kRefusedMark, so the listing shows what extract and test would refuse.
        printText(stdout, "%-5s %12s  %-19s  %s%s%s\n", attributeLetters(a).c_str(), size.c_str(),
                  formatFileTime(reader.entryTime(i)).c_str(), printableText(reader.entryName(i)).c_str(),
                  folder ? "\\" : "", isSafeEntryName(reader.entryName(i)) ? "" : kRefusedMark);
        if (!folder) {
            ++files;
            bytes += reader.entrySize(i);
        }
    }
    printText(stdout, "%" PRIu64 " entries, %" PRIu64 " files, %" PRIu64 " bytes\n", count, files, bytes);
}

// Builds the JSON by hand: strings go through jsonString, and a comma goes before every entry
// after the first. With no entries the array closes as "[]"; otherwise the closing bracket stands
// on its own line.
void printJsonListing(HvlKVXAFile& reader, const std::string& file)
{
    uint64_t count = reader.entryCount();
    printText(stdout, "{\n \"file\": %s,\n \"enciphered\": %s,\n \"entries\": [", jsonString(file).c_str(),
              reader.catalogueEnciphered() ? "true" : "false");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t a = reader.entryAttributes(i);
        printText(stdout,
                  "%s\n  {\"name\": %s, \"folder\": %s, \"attributes\": %u, \"size\": %" PRIu64
                  ", \"lastWriteTime\": %" PRIu64 ", \"crc\": %u, \"refused\": %s}",
                  i ? "," : "", jsonString(reader.entryName(i)).c_str(), (a & kDirectory) ? "true" : "false", a,
                  reader.entrySize(i), reader.entryTime(i), reader.entryCrc(i),
                  isSafeEntryName(reader.entryName(i)) ? "false" : "true");
    }
    printText(stdout, "%s]\n}\n", count ? "\n " : "");
}

// The version resource of the stub, which lies before the settings root.
// The root lies in the first MiB, so the stub is read whole.
std::optional<VersionInfo> readVersionOf(HvlFileStream& stream, uint64_t settingsOffset, const std::string& file)
{
    // Reads every byte before the settings root in one call; the 32-bit read length holds because
    // the root lies within the first MiB.
    std::vector<uint8_t> stub(settingsOffset);
    if (!stream.seek(0) || stream.read(stub.data(), static_cast<uint32_t>(stub.size())) != stub.size())
        throw CommandError(file + ": cannot read the stub");
    try {
        return readPackageVersion(stub.data(), stub.size());
    } catch (const PackError& e) {
        // A PackError from parsing the resource becomes a CommandError naming the file.
        throw CommandError(file + ": " + e.what());
    }
}

}  // namespace

void runList(const ReadCommand& command)
{
    // Listing draws no progress, so progress is off and its label empty.
    ReaderSession session(command.file, command.key, false, "");
    session.loadCatalogue();
    if (command.json)
        printJsonListing(session.reader(), command.file);
    else
        printListing(session.reader());
}

void runTest(const ReadCommand& command)
{
    // Progress is drawn only when standard error is a terminal.
    ReaderSession session(command.file, command.key, stderrIsTerminal(), "testing", command.threads);
    session.loadCatalogue();
    // test() closes the archive when done, which drops the catalogue.
    const uint64_t entries = session.reader().entryCount();
    if (!session.reader().test()) session.fail("test failed");
    session.endProgress();
    printText(stdout, "%s: OK (%" PRIu64 " entries)\n", command.file.c_str(), entries);
}

void runExtract(const ReadCommand& command)
{
    ReaderSession session(command.file, command.key, stderrIsTerminal(), "extracting", command.threads);
    // The catalogue is loaded before the destination is created, so a file that cannot be opened
    // or deciphered leaves no new folder behind.
    session.loadCatalogue();
#ifdef _WIN32
    // The platform layer goes through the long-path form (std::filesystem
    // would stop at 260 characters).
    if (!createFolderTree(command.destination))
        throw CommandError(command.destination + ": cannot create the destination");
#else
    std::error_code ec;
    // create_directories also succeeds when the folder already exists; errors come back through ec
    // rather than as an exception.
    std::filesystem::create_directories(pathFromUtf8(command.destination), ec);
    if (ec) throw CommandError(command.destination + ": cannot create the destination (" + ec.message() + ")");
#endif
    session.reader().setDestination(command.destination);
    if (!session.reader().extract()) session.fail("extraction failed");
}

void runInfo(const ReadCommand& command)
{
    HvlFileStream stream;
    openInput(stream, command.file);
    HvlKVXAFile scanner;
    // The settings root is found by its "KVXS" mark; a payload without a stub has none.
    std::optional<uint64_t> root = locateRoot(scanner, stream, "KVXS");
    if (!root) throw CommandError(command.file + ": no settings found (a bare archive?)");
    SfxSettings settings;
    uint64_t size = stream.fileSize();
    // The settings tree is taken to run from the root to the end of the file.
    if (!readSettingsTree(stream, *root, size - *root, settings))
        throw CommandError(command.file + ": damaged settings");
    std::string text, error;
    // Emitting fails when a text is not valid UTF-8; the version table is added only when the stub
    // holds a version resource.
    if (!emitConfigText(settings, text, error)) throw CommandError(command.file + ": " + error);
    if (std::optional<VersionInfo> version = readVersionOf(stream, *root, command.file))
        text += emitVersionTable(*version);
    writeText(stdout, text);
}
