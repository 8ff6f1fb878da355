// The kvx subcommands. Each returns normally on success and throws
// CommandError with a one-line message on failure.
#pragma once

#include <stdexcept>
#include <string>

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

struct KeyOptions {
    std::string password;
    std::string keyFile;
    bool hasPassword = false;
};

struct PackCommand {
    std::string sourceFolder;
    std::string output;
    std::string stub;
    bool noStub = false;
    std::string config;
    std::string icon;  // overrides [package] icon
    KeyOptions key;
    uint64_t blockSize = 0x400000;
    unsigned threads = 0;  // 0: one per processor
    std::string level = "normal";
    bool quiet = false;  // nothing but errors
    bool json = false;   // a JSON summary on standard output instead of the summary line
    bool followLinks = false;
    bool verify = false;  // decode every block again after coding it
};

struct ReadCommand {
    std::string file;
    KeyOptions key;
    std::string destination;  // extract only
    bool json = false;        // list only
    uint32_t threads = 0;     // decoding threads, 0: one per processor
};

void runPack(const PackCommand& command);
void runList(const ReadCommand& command);
void runTest(const ReadCommand& command);
void runExtract(const ReadCommand& command);
void runInfo(const ReadCommand& command);

// The whole tool on UTF-8 arguments; the exit status.
int kvxMain(int argc, char** argv);
