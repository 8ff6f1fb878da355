// The Decryption page's key check: a key file is hashed once, then the key
// is tried on the catalogue. A large key file takes a while to hash, so the
// wizard runs the check on the key-check thread and learns the result from a
// posted message, keeping the window answering meanwhile.
#pragma once

#include <windows.h>

#include <cstdint>

enum KeyCheckResult : int {
    kKeyCheckImpossible = -1,  // no memory, or the archive was not found again
    kKeyRefused = 0,           // the reader has told the user why
    kKeyAccepted = 1,
};

// Posted to the main window when the key-check thread is done; wParam holds
// the KeyCheckResult.
constexpr UINT kKeyCheckDone = WM_APP + 1;

// With a key file chosen, its digest becomes keyFilePassword first. Then a
// reader of its own tries the key. The reader's messages are shown only
// while the main window exists: once the user has closed it, a late result
// has nobody to tell.
KeyCheckResult checkChosenKey();

// Routine of the key-check thread: checkChosenKey, then kKeyCheckDone.
void keyCheckThreadMain(uintptr_t unused);
