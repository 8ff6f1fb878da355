// One unpack of the program's own archive into destinationFolder, with the
// key chosen in the wizard, and the two callbacks through which the archive
// reader reports progress and messages.
#pragma once

#include <cstdint>
#include "core/text.h"

class HvlKVXAFile;

// Points the reader at the archive in programFile: found by its scan, read
// through that handle, named by the file's path. False when there is none.
bool locateProgramArchive(HvlKVXAFile& reader);

// A fresh reader set up on the program's own archive with the chosen key and
// the driver's callbacks; false when it cannot start (no memory, no archive).
bool prepareReader(HvlKVXAFile& reader);

// Runs the whole unpack on the calling thread. False when it failed; the
// reader has shown why, and unpackBusy is still 1 for the caller to clear
// after reporting the failure.
bool runExtraction();

// Routine of the one-shot extraction thread: runExtraction, the failure
// notice and close request, then the request for the Completed page.
void extractionThreadMain(uintptr_t unused);

// The reader's progress callback: publishes (done, total) to the progress
// bar. The total arrives as its low and high halves.
int recordProgress(uint64_t done, uint64_t total, HvlKVXAFile* reader);

// The reader's message callback: shows the code's text, if any, owned by the
// main window. Answers 0, so existing files are always overwritten.
int showMessage(uint32_t code, const HvlText& argument, HvlKVXAFile* reader);
