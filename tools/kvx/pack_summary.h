// What kvx pack says when it is done: one line for people, or one JSON
// object for programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/archive_writer.h"

struct PackSummary {
    std::string output;
    uint64_t files = 0;
    uint64_t folders = 0;
    uint64_t bytes = 0;        // contents of all files
    uint64_t packedBytes = 0;  // the whole output file
    uint64_t blocks = 0;       // content blocks
    uint32_t blockSize = 0;
    bool enciphered = false;
    double seconds = 0;
};

PackSummary summarise(const std::vector<PackEntry>& entries, uint32_t blockSize, uint64_t blocks);

// On standard error.
void printSummaryLine(const PackSummary& s);
// On standard output.
void printJsonSummary(const PackSummary& s);
