/*
 * Counts a pack's entries into a PackSummary and prints it as one line for people on standard
 * error or one JSON object on standard output. summarise fills only the counts and block figures;
 * output, packedBytes, enciphered and seconds keep their defaults until the caller sets them.
 */
#include "pack_summary.h"

#include <cinttypes>
#include <cstdio>

#include "console_output.h"
#include "json_writer.h"
#include "terminal_text.h"

PackSummary summarise(const std::vector<PackEntry>& entries, uint32_t blockSize, uint64_t blocks)
{
    PackSummary s;
    for (const auto& e : entries) {
        if (e.folder) {
            ++s.folders;
        } else {
            ++s.files;
            // Folders add nothing to `bytes`, which counts file contents only.
            s.bytes += e.size;
        }
    }
    s.blockSize = blockSize;
    s.blocks = blocks;
    return s;
}

void printSummaryLine(const PackSummary& s)
{
    // The output name goes through printableText, so a name with control characters cannot drive
    // the terminal.
    printText(stderr, "%s: %" PRIu64 " files, %" PRIu64 " folders, %" PRIu64 " bytes -> %" PRIu64 " bytes in %.1f s\n",
              printableText(s.output).c_str(), s.files, s.folders, s.bytes, s.packedBytes, s.seconds);
}

void printJsonSummary(const PackSummary& s)
{
    // "entries" is files plus folders. The file name goes through jsonString, so quotes and
    // control characters in it keep the object valid.
    printText(stdout,
              "{\"file\": %s, \"entries\": %" PRIu64 ", \"files\": %" PRIu64 ", \"folders\": %" PRIu64
              ", \"bytes\": %" PRIu64 ", \"packedBytes\": %" PRIu64 ", \"blocks\": %" PRIu64
              ", \"blockSize\": %u, \"enciphered\": %s, \"seconds\": %.3f}\n",
              jsonString(s.output).c_str(), s.files + s.folders, s.files, s.folders, s.bytes, s.packedBytes, s.blocks,
              s.blockSize, s.enciphered ? "true" : "false", s.seconds);
}
