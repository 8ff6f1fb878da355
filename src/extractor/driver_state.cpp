/*
 * Defines the one instance of each shared value declared in driver_state.h; the flags start at 0
 * and keyMode at kKeyNone until loadSettings and the wizard set them.
 */
#include "extractor/driver_state.h"

#include "extractor/worker_thread.h"
#include "platform/file_stream.h"
#include "ui/window.h"

HvlFileStream programFile;
SfxSettings sfxSettings;
HvlText programFolder;
HvlText defaultDestination;
HvlText destinationFolder;
uint32_t archiveEnciphered = 0;
uint32_t keyMode = kKeyNone;
HvlText enteredPassword;
HvlText enteredKeyFile;
HvlText keyFilePassword;
std::atomic<uint32_t> unpackBusy{0};
std::atomic<uint32_t> unpackSucceeded{0};
std::atomic<uint32_t> unpackStarted{0};
ProgressCounters reportedProgress;

// Destroyed in reverse order at exit: the threads stop before the window goes.
HvlWindow mainWindow;
HvlThread progressThread;
HvlOneShotThread extractionThread;
HvlOneShotThread keyCheckThread;
