// What kvx says and leaves behind when things go wrong.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_runner.h"
#include "cli/tree_compare.h"
#include "core/chunk.h"
#include "core/memory_stream.h"
#include "pack/block_encoder.h"
#include "pack/default_texts.h"
#include "pack/sfx_writer.h"
#include "platform/file_stream.h"
#include "platform/utf8_decoder.h"
#include "support/fifo_unblocker.h"
#include "support/json.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The ofstream is a temporary, so the file is closed and flushed before the call returns, and any
// earlier content is replaced.
void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A packed archive of a few files, with the positions of its parts.
struct PackedArchive {
    // `work` must stay the first member: `source` and `archive` are built from work.path(), and
    // members are initialised in declaration order.
    TempFolder work;
    std::string source = work.path() + "/src";
    std::string archive = work.path() + "/a.bin";
    Bytes bytes;
    // Byte offsets into `bytes`, found by walking the chunk tree once; the damage and truncation
    // tests aim at them.
    uint64_t headerBody = 0, dataBody = 0, dataSize = 0;

    // `extra` goes after the fixed pack arguments, for example {"--password", "right"} for an
    // enciphered archive. one.txt holds 20,003 bytes, more than two blocks of 8192.
    explicit PackedArchive(std::vector<std::string> extra = {})
    {
        writeTree(source, {{"one.txt", std::string(20000, 'x') + "end"}, {"dir/two.txt", "second file"}});
        std::vector<std::string> args = {"pack", source, "-o", archive, "--no-stub", "-q", "--block-size", "8192"};
        args.insert(args.end(), extra.begin(), extra.end());
        CommandResult r = runKvx(args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        bytes = readFileBytes(archive);
        // The memory stream reads `bytes` in place, so the chunk walk relies on the member staying
        // alive and unchanged while it runs.
        HvlMemoryStream stream;
        stream.attachBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        HvlSChunk root;
        // The root chunk spans the whole file, from offset 0 to its size.
        root.attach(&stream, 0, bytes.size());
        HvlSChunk* kvxa = root.findChild("KVXA");
        // The path KVXA, INFO, IARC leads to the archive header; its body offset is where header
        // damage is aimed.
        headerBody = kvxa->findChild("INFO")->findChild("IARC")->bodyOffset();
        HvlSChunk* data = kvxa->findChild("DATA");
        dataBody = data->bodyOffset();
        dataSize = data->bodySize();
    }

    // Damages a copy, so `bytes` stays intact for the next case. XOR flips the masked bits of one
    // byte: mask 0x10 turns 0x41 into 0x51. `at` must be below bytes.size(), because operator[]
    // does no bounds check.
    std::string damaged(const char* name, uint64_t at, uint8_t mask)
    {
        Bytes copy = bytes;
        copy[at] ^= mask;
        std::string path = work.path() + "/" + name;
        writeBytes(path, copy);
        return path;
    }
};

// Requires exit code 1, the cause text somewhere in the output, and exactly one newline, so every
// failure is reported on a single line.
void expectFailure(const std::vector<std::string>& args, const std::string& cause)
{
    CommandResult r = runKvx(args);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(cause), std::string::npos) << "expected \"" << cause << "\" in: " << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
}

}  // namespace

// Each key problem has its own message: a wrong password, no key for an enciphered archive, and a
// key file that cannot be opened. The last run with the right password shows the archive itself is
// sound, so the failures above come from the key.
TEST(KvxFailures, KeyProblemsAreNamed)
{
    PackedArchive packed({"--password", "right"});
    expectFailure({"test", packed.archive, "-p", "wrong"}, "wrong password");
    expectFailure({"list", packed.archive}, "enciphered");
    expectFailure({"extract", packed.archive, "-o", packed.work.path() + "/out", "-k", packed.work.path() + "/nokey"},
                  "cannot open");
    EXPECT_EQ(runKvx({"test", packed.archive, "-p", "right"}).exitCode, 0);
}

// A key file must be an ordinary file: a FIFO would leave kvx waiting for a
// writer, a device would feed it endlessly.
TEST(KvxFailures, KeyFileMustBeAnOrdinaryFile)
{
    PackedArchive packed({"--password", "right"});
    const std::string fifo = packed.work.path() + "/key.fifo";
    // Mode 0600 gives the owner read and write access, enough for kvx and the unblocker to open
    // it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // The unblocker lives in its own scope, which covers only the FIFO check.
        FifoUnblocker unblocker(fifo);
        expectFailure({"test", packed.archive, "-k", fifo}, "cannot open " + fifo);
    }
    expectFailure({"test", packed.archive, "-k", "/dev/zero"}, "cannot open /dev/zero");
    // A folder as the key file; only "cannot open" is required here, not the path.
    expectFailure({"test", packed.archive, "-k", packed.work.path()}, "cannot open");
}

TEST(KvxFailures, DamageIsReportedNotExtractedAsSuccess)
{
    PackedArchive packed;
    struct Damage {
        const char* name;
        uint64_t at;
        const char* cause;
    };
    // Three spots are hit: the archive header, 9 bytes into DATA, and 200 bytes into DATA. The
    // expected text narrows to "damaged archive" and then just "damaged".
    const Damage cases[] = {
        {"header.bin", packed.headerBody + 45, "damaged archive header"},
        {"block-header.bin", packed.dataBody + 9, "damaged archive"},
        {"block-body.bin", packed.dataBody + 200, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = packed.damaged(c.name, c.at, 0x10);
        // Each damage is checked with -j 1 and -j 4. Every extract gets its own folder, for
        // example "out4header.bin".
        for (const char* threads : {"1", "4"}) {
            SCOPED_TRACE(threads);
            expectFailure({"test", path, "-j", threads}, c.cause);
            expectFailure({"extract", path, "-j", threads, "-o", packed.work.path() + "/out" + threads + c.name},
                          c.cause);
        }
    }
}

TEST(KvxFailures, TruncatedFilesFailCleanly)
{
    PackedArchive packed;
    // The cuts are one byte short, halfway through DATA, 10 bytes into DATA, and the first 40 and
    // 10 bytes. Every value must stay within bytes.size().
    for (uint64_t keep : {packed.bytes.size() - 1, packed.dataBody + packed.dataSize / 2, packed.dataBody + 10,
                          uint64_t(40), uint64_t(10)}) {
        SCOPED_TRACE(keep);
        // The same file is overwritten for each cut.
        std::string path = packed.work.path() + "/cut.bin";
        writeBytes(path, Bytes(packed.bytes.begin(), packed.bytes.begin() + keep));
        CommandResult r = runKvx({"extract", path, "-o", packed.work.path() + "/cut-out"});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        // The message must be prefixed "kvx: <archive path>: ", naming the file that failed.
        EXPECT_NE(r.output.find("kvx: " + path + ": "), std::string::npos) << r.output;
    }
}

namespace {

// An archive of "fine.txt" and one entry named `name`, both holding "evil".
void writeArchiveWithName(const std::string& archive, const std::string& name)
{
    // Both entries declare 4 bytes, the length of "evil" that the sink writes for every entry.
    std::vector<PackEntry> entries = {{"fine.txt", "", false, 0x20, 0, 4}, {name, "", false, 0x20, 0, 4}};
    HvlFileStream out;
    ASSERT_TRUE(out.open(archive, HvlFileStream::kReadWriteCreate));
    ArchiveWriterOptions options;
    options.encode = [](const uint8_t* d, size_t n) { return BlockEncoder().encode(d, n); };
    writeSelfExtractor(out, {}, defaultSfxSettings(), entries, options,
                       [](const PackEntry&, const std::function<void(const uint8_t*, size_t)>& sink) {
                           sink(reinterpret_cast<const uint8_t*>("evil"), 4);
                       });
    // The stream is closed before kvx reads the archive.
    out.close();
}

// Output that cannot drive a terminal: well-formed UTF-8 and no control
// character but the line ends.
void expectNoControls(const std::string& output)
{
    EXPECT_TRUE(utf8::isWellFormed(output)) << output;
    // Every byte below 0x20 except '\n' fails, including tab and carriage return, as does 0x7F.
    for (char c : output)
        EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) << output;
    // U+009B, the only C1 control checked, appears in UTF-8 as the bytes C2 9B.
    EXPECT_EQ(output.find("\xC2\x9B"), std::string::npos) << "C1 control in " << output;
}

}  // namespace

TEST(KvxFailures, HostileNamesWriteNothingAnywhere)
{
    TempFolder work;
    for (const char* name : {"..\\evil.txt", "ok\\..\\..\\evil.txt", "C:\\evil.txt", "\\evil.txt", "a:b", "x\\\\y",
                             "\xC0\xAE\xC0\xAE\xC1\x9C"
                             "evil.txt"}) {
        SCOPED_TRACE(name);
        std::string archive = work.path() + "/hostile.bin";
        writeArchiveWithName(archive, name);
        // The destination sits two levels below `work`, so a name that climbs one or two levels
        // would land in work/deep or in work, the two places checked below.
        std::string destination = work.path() + "/deep/inside";
        expectFailure({"extract", archive, "-o", destination}, "unsafe entry name");
        EXPECT_FALSE(fs::exists(work.path() + "/evil.txt"));
        EXPECT_FALSE(fs::exists(work.path() + "/deep/evil.txt"));
        // fs::is_empty throws if the folder is missing, so this also requires the destination to
        // exist after the refusal.
        EXPECT_TRUE(fs::is_empty(destination)) << "nothing at all is extracted";
        // Clears the tree so the next name starts with no destination.
        fs::remove_all(work.path() + "/deep");
    }
}

// Links already in the destination are not followed: one on the way to a
// file stops the unpack, one at a file's name is left as it is.
TEST(KvxFailures, LinksInTheDestinationAreNotFollowed)
{
    PackedArchive packed;
    std::string elsewhere = packed.work.path() + "/elsewhere";
    fs::create_directories(elsewhere);
    writeBytes(elsewhere + "/victim.txt", Bytes{'v'});
    struct Case {
        const char* link;
        std::string target;
        const char* cause;
        bool unixOnly = false;  // wine shows a link to a file as that file
    } cases[] = {
        {"dir", elsewhere, "cannot create folder"},
        {"one.txt", elsewhere + "/victim.txt", "cannot open", true},
        {"one.txt", elsewhere + "/missing.txt", "cannot open", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        if (c.unixOnly && kvxIsWindowsBuild()) continue;
        // ++n gives out1, out2 and out3, so no case sees links from another.
        std::string destination = packed.work.path() + "/out" + std::to_string(++n);
        fs::create_directories(destination);
        fs::create_symlink(c.target, destination + "/" + c.link);
        expectFailure({"extract", packed.archive, "-o", destination}, c.cause);
        EXPECT_TRUE(fs::is_symlink(destination + "/" + c.link));
        // `elsewhere` still holds only victim.txt, so nothing, missing.txt included, was created
        // through a link.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
        EXPECT_EQ(readFileBytes(elsewhere + "/victim.txt"), Bytes{'v'});
    }
}

// `test` refuses every name `extract` refuses, naming it in one line;
// `list` still shows it, marked as refused. No name reaches the terminal raw.
TEST(KvxFailures, TestRefusesWhatExtractRefusesAndListEscapes)
{
    struct NameCase {
        std::string name;
        std::string printed;  // as list and the error line show it
        std::string json;     // as list --json writes it, quotes included
        bool refused;
    };
    const NameCase cases[] = {
        {"\xC0\xAE\xC0\xAE\xC1\x9C"
         "escaped.txt",
         "\\xc0\\xae\\xc0\\xae\\xc1\\x9c"
         "escaped.txt",
         "\"\\u00c0\\u00ae\\u00c0\\u00ae\\u00c1\\u009c"
         "escaped.txt\"",
         true},
        {"\xED\xA0\x80"
         "x",
         "\\xed\\xa0\\x80"
         "x",
         "\"\\u00ed\\u00a0\\u0080"
         "x\"",
         true},
        {"clear\x1b[2J.txt", "clear\\x1b[2J.txt", "\"clear\\u001b[2J.txt\"", true},
        {"docs\\*.txt", "docs\\*.txt", "\"docs\\\\*.txt\"", true},
        {"COM\xC2\xB9.log", "COM\xC2\xB9.log", "\"COM\xC2\xB9.log\"", true},
        // A C1 control is a legal file name character, but no terminal's business.
        {"csi\xC2\x9B"
         "31m.txt",
         "csi\\xc2\\x9b"
         "31m.txt",
         "\"csi\\u009b"
         "31m.txt\"",
         false},
    };
    TempFolder work;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.printed);
        std::string archive = work.path() + "/named.bin";
        writeArchiveWithName(archive, c.name);

        // This run is kept for the exit code and the control check; expectFailure runs kvx again
        // to check the message.
        CommandResult tested = runKvx({"test", archive});
        if (c.refused)
            expectFailure({"test", archive}, "unsafe entry name \"" + c.printed + "\"");
        else
            EXPECT_EQ(tested.exitCode, 0) << tested.output;
        expectNoControls(tested.output);

        CommandResult listed = runKvx({"list", archive});
        EXPECT_EQ(listed.exitCode, 0) << listed.output;
        const std::string mark = c.refused ? "  [refused: unsafe name]" : "";
        // A listed line is two spaces, the printed name, the mark for refused names, and a
        // newline.
        EXPECT_NE(listed.output.find("  " + c.printed + mark + "\n"), std::string::npos) << listed.output;
        expectNoControls(listed.output);

        CommandResult json = runKvx({"list", "--json", archive});
        EXPECT_EQ(json.exitCode, 0) << json.output;
        EXPECT_NE(json.output.find("\"name\": " + c.json), std::string::npos) << json.output;
        // The trailing "}" requires "refused" to be the last key of the entry object.
        EXPECT_NE(json.output.find(std::string("\"refused\": ") + (c.refused ? "true}" : "false}")), std::string::npos)
            << json.output;
        expectNoControls(json.output);
        EXPECT_NO_THROW(parseJson(json.output)) << json.output;
    }
}

// Usage errors exit with 2, not the 1 of runtime failures. The test requires 2 even where the
// named file does not exist, and it checks only the exit code.
TEST(KvxFailures, UsageErrorsExitWithTwo)
{
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{},
                                               {"frobnicate"},
                                               {"pack"},
                                               {"list"},
                                               {"extract", "x.exe"},
                                               {"pack", "a", "-o", "b", "--block-size", "0"},
                                               {"pack", "a", "-o", "b", "--level", "ultra"},
                                               {"test", "x", "-p", "a", "-k", "b"},
                                               {"test", "x", "-j", "0"},
                                               {"extract", "x", "-o", "y", "-j", "many"}}) {
        CommandResult r = runKvx(args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
    }
}

TEST(KvxFailures, PackFailuresLeaveNoOutput)
{
    TempFolder work;
    std::string output = work.path() + "/out.exe";
    // All three failing packs aim at the same output, which is checked once at the end.
    expectFailure({"pack", work.path() + "/missing", "-o", output, "--no-stub"}, "not a folder");
    expectFailure({"pack", work.path(), "-o", output, "--stub", work.path() + "/nostub.exe"}, "cannot open the stub");
    writeTree(work.path() + "/src", {{"a.txt", "a"}});
    // A link to a folder: wine shows it as a reparse point to kvx.exe.
    fs::create_symlink("/etc", work.path() + "/src/link");
    expectFailure({"pack", work.path() + "/src", "-o", output, "--no-stub"}, "symbolic links");
    EXPECT_FALSE(fs::exists(output));
    // Neither the output nor a leftover ".partial" file may remain.
    EXPECT_FALSE(fs::exists(output + ".partial"));
}

TEST(KvxFailures, NotAnArchive)
{
    TempFolder work;
    std::string path = work.path() + "/plain.txt";
    // 5000 bytes of 'q' contain no archive, which is a different failure from an absent file.
    writeBytes(path, Bytes(5000, 'q'));
    expectFailure({"list", path}, "no archive found");
    expectFailure({"list", work.path() + "/absent.exe"}, "cannot open");
}
