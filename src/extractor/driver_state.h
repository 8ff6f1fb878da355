// The self-extractor's process-wide state: what start-up loads from the
// payload, what the wizard chooses, and what the unpack reports. One
// instance of each, shared by the main thread, the extraction thread and
// the progress thread; the flags the threads share are atomic words.
#pragma once

#include <atomic>
#include <cstdint>
#include "core/text.h"

#include "extractor/progress_counters.h"
#include "settings/settings_format.h"

class HvlFileStream;
class HvlWindow;
class HvlThread;
class HvlOneShotThread;

// Loaded by loadSettings; the texts are read-only afterwards.
extern SfxSettings sfxSettings;
inline const HvlText& sfxText(uint32_t slot)
{
    return sfxSettings.texts[slot];
}

// The program's own file, opened once by loadSettings and kept open for the
// whole run. Shared for reading only, so it can be neither changed nor
// renamed meanwhile; the settings, the key check and the unpack all read
// the payload through it, one task at a time, each seeking first.
extern HvlFileStream programFile;

// The folder of the program's own file, without a trailing separator.
extern HvlText programFolder;
// Slot TXT_DEFAULT_DESTINATION with "<PROGRAM_FILES>" resolved.
extern HvlText defaultDestination;
// Where the unpack goes; the wizard may change it.
extern HvlText destinationFolder;

// Bit 0 of the archive's flags: a key is needed.
extern uint32_t archiveEnciphered;

// Key chosen on the Decryption page.
constexpr uint32_t kKeyNone = 0;
constexpr uint32_t kKeyPassword = 1;
constexpr uint32_t kKeyFile = 2;
extern uint32_t keyMode;
extern HvlText enteredPassword;
extern HvlText enteredKeyFile;
// The key file's digest in text form, computed once by the key check on the
// Decryption page; the unpack deciphers with it instead of reading the file
// again.
extern HvlText keyFilePassword;

// 1 while an unpack runs (until its failure has been reported).
extern std::atomic<uint32_t> unpackBusy;
// 1 once an unpack has succeeded.
extern std::atomic<uint32_t> unpackSucceeded;
// 1 once an unpack has been started; decides the exit code with the above.
extern std::atomic<uint32_t> unpackStarted;

// Bytes of file contents done and in total, as the reader last reported.
extern ProgressCounters reportedProgress;

extern HvlWindow mainWindow;
extern HvlThread progressThread;
extern HvlOneShotThread extractionThread;
// Hashes the key file and tries it, so that a large file does not hold up
// the window; started when first needed.
extern HvlOneShotThread keyCheckThread;
