/*
 * Drives one unpack of the program's own archive: extractionThreadMain calls runExtraction, which
 * sets the three unpack flags, builds a reader with prepareReader, points it at destinationFolder
 * and extracts, then reports the outcome to the main window. During the run the reader calls
 * recordProgress and showMessage on that same thread.
 */
#include "extractor/extraction_worker.h"

#include <windows.h>

#include <memory>

#include "archive/kvxa_file.h"
#include "extractor/driver_state.h"
#include "extractor/message_box.h"
#include "extractor/reader_messages.h"
#include "extractor/wizard/wizard.h"
#include "platform/file_stream.h"
#include "ui/window.h"

bool locateProgramArchive(HvlKVXAFile& reader)
{
    // A negative offset means the scan found no KVXA chunk.
    const int64_t offset = reader.findChunkInFile(programFile, "KVXA");
    if (offset < 0) return false;
    reader.setPayloadOffset(static_cast<uint64_t>(offset));
    reader.setArchivePath(programFile.name());
    reader.setArchiveFile(programFile);
    return true;
}

bool prepareReader(HvlKVXAFile& reader)
{
    if (!reader.allocateBuffers()) return false;
    reader.setProgressCallback(recordProgress);
    reader.setMessageCallback(showMessage);
    if (!locateProgramArchive(reader)) return false;
    // With kKeyNone the reader is left unenciphered and gets no password.
    if (keyMode != kKeyNone) reader.setEnciphered(true);
    if (keyMode == kKeyPassword) reader.setPassword(enteredPassword);
    // The key file was hashed once by the key check; its digest is the password.
    if (keyMode == kKeyFile) reader.setPassword(keyFilePassword);
    return true;
}

bool runExtraction()
{
    // Succeeded is cleared before busy and started are raised, so a run that fails leaves it 0.
    unpackSucceeded = 0;
    unpackBusy = 1;
    unpackStarted = 1;
    // Several MiB of block buffers: never on the stack.
    std::unique_ptr<HvlKVXAFile> reader(new HvlKVXAFile);
    if (!prepareReader(*reader)) return false;
    reader->setDestination(destinationFolder);
    if (!reader->extract()) return false;
    unpackBusy = 0;
    unpackSucceeded = 1;
    return true;
}

void extractionThreadMain(uintptr_t)
{
    const bool ok = runExtraction();
    HWND window = mainWindow.handle();
    if (!ok) {
        // The box is shown before unpackBusy is cleared, so the flag stays 1 until the failure has
        // been reported.
        SetForegroundWindow(window);
        showMessageBox(window, sfxText(TXT_EXTRACT_FAILED), sfxText(TXT_NOTICE_CAPTION), MB_OK);
        unpackBusy = 0;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    PostMessageA(window, WM_COMMAND, kShowCompleted, 0);
}

int recordProgress(uint64_t done, uint64_t total, HvlKVXAFile*)
{
    reportedProgress.publish(done, total);
    return 1;
}

int showMessage(uint32_t code, const HvlText& argument, HvlKVXAFile*)
{
    ReaderMessageText shown;
    // Codes with no text show nothing and still answer 0.
    if (!describeReaderMessage(code, argument, sfxSettings.texts, shown)) return 0;
    HWND owner = mainWindow.handle();
    SetForegroundWindow(owner);
    showMessageBox(owner, shown.text, shown.caption, MB_OK);
    return 0;
}
