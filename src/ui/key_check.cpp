#include "ui/key_check.h"

#include <memory>
#include <string>

#include "archive/kvxa_file.h"
#include "extractor/driver_state.h"
#include "extractor/extraction_worker.h"
#include "ui/window.h"

namespace {

// digestFile hands out the chaining words least significant byte first; the
// password is the digest's usual text, most significant digit first.
std::string digestText(const uint8_t state[64])
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(128);
    for (int word = 0; word < 8; ++word)
        for (int byte = 7; byte >= 0; --byte) {
            const uint8_t value = state[word * 8 + byte];
            text += digits[value >> 4];
            text += digits[value & 0xF];
        }
    return text;
}

int messageWhileWindowLives(uint32_t code, const std::string& argument, HvlKVXAFile* reader)
{
    if (!IsWindow(mainWindow.handle())) return 0;
    return showMessage(code, argument, reader);
}

}  // namespace

KeyCheckResult checkChosenKey()
{
    // Several MiB of block buffers: never on the stack.
    std::unique_ptr<HvlKVXAFile> reader(new HvlKVXAFile);
    reader->setMessageCallback(messageWhileWindowLives);
    if (keyMode == kKeyFile) {
        keyFilePassword.clear();
        uint8_t state[64];
        if (!reader->digestFile(state, enteredKeyFile)) return kKeyRefused;
        keyFilePassword = digestText(state);
    }
    if (!prepareReader(*reader)) return kKeyCheckImpossible;
    reader->setMessageCallback(messageWhileWindowLives);
    return reader->openCatalogue() ? kKeyAccepted : kKeyRefused;
}

void keyCheckThreadMain(uintptr_t)
{
    KeyCheckResult result = kKeyCheckImpossible;
    // An exception must not end the thread (nor the process) unseen.
    try {
        result = checkChosenKey();
    } catch (...) {
        reportEscapedException();
    }
    PostMessageA(mainWindow.handle(), kKeyCheckDone, static_cast<WPARAM>(result), 0);
}
