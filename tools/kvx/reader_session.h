// An archive reader configured for one command, turning the reader's message
// codes into one-line errors for the user.
#pragma once

#include <memory>
#include <string>

#include "archive/kvxa_file.h"
#include "commands.h"
#include "platform/file_stream.h"
#include "progress_bar.h"

class ReaderSession {
public:
    // Opens `file` once, locates the archive in it and applies the key
    // options. Throws CommandError when it cannot be opened or holds no
    // archive.
    // `threads` decode blocks (0: one per processor).
    ReaderSession(const std::string& file, const KeyOptions& key, bool showProgress, const char* progressLabel,
                  uint32_t threads = 0);

    HvlKVXAFile& reader() { return archive; }

    // Loads the catalogue or throws CommandError with the reader's cause.
    void loadCatalogue();
    // Throws CommandError with the first reported cause (or `fallback`).
    [[noreturn]] void fail(const std::string& fallback);
    // Clears the progress bar, so that a closing line starts on a clean one.
    void endProgress();

private:
    static int onMessage(uint32_t code, const HvlText& argument, HvlKVXAFile* reader);
    static int onProgress(uint64_t done, uint64_t total, HvlKVXAFile* reader);
    std::string describe(uint32_t code, const std::string& argument) const;

    std::string file;
    HvlFileStream input;  // declared before the reader that borrows it
    HvlKVXAFile archive;
    std::string firstError;
    std::string currentFile;
    std::unique_ptr<ProgressBar> progress;
};
