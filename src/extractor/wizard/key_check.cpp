#include "extractor/wizard/key_check.h"

#include <memory>
#include "core/text.h"

#include "archive/kvxa_file.h"
#include "extractor/driver_state.h"
#include "extractor/extraction_worker.h"
#include "ui/window.h"

namespace {

int messageWhileWindowLives(uint32_t code, const HvlText& argument, HvlKVXAFile* reader)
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
        if (!reader->keyFilePassword(enteredKeyFile, keyFilePassword)) return kKeyRefused;
    }
    if (!prepareReader(*reader)) return kKeyCheckImpossible;
    reader->setMessageCallback(messageWhileWindowLives);  // prepareReader set the unpack's
    // Only the catalogue is read: one decoder, no pool and its buffers.
    reader->setDecodingThreads(1);
    return reader->openCatalogue() ? kKeyAccepted : kKeyRefused;
}

void keyCheckThreadMain(uintptr_t)
{
    const KeyCheckResult result = checkChosenKey();
    PostMessageA(mainWindow.handle(), kKeyCheckDone, static_cast<WPARAM>(result), 0);
}
