/*
 * Sets up an HvlKVXAFile reader on one opened file for a read command. It locates the archive
 * root, routes the reader's callbacks back to this session through the callback context, and keeps
 * the first error reported so fail can name it. Callers load the catalogue, work through reader(),
 * and call fail or endProgress; extraction messages update currentFile, which later error texts
 * use.
 */
#include "reader_session.h"

#include "archive/message_codes.h"
#include "payload_file.h"

ReaderSession::ReaderSession(const std::string& path, const KeyOptions& key, bool showProgress,
                             const char* progressLabel, uint32_t threads)
    : file(path)
{
    // The file is opened before the scan for the root, which reads through it.
    openInput(input, path);
    std::optional<uint64_t> root = locateRoot(archive, input, "KVXA");
    if (!root) throw CommandError(path + ": no archive found (not a self-extractor or payload)");
    archive.setDecodingThreads(threads);
    if (!archive.allocateBuffers()) throw CommandError("out of memory");
    // The callbacks are static; they recover this session from the reader's callback context.
    archive.setCallbackContext(this);
    archive.setMessageCallback(&ReaderSession::onMessage);
    if (showProgress) {
        // The bar is created before onProgress is installed, so onProgress never finds it missing.
        progress = std::make_unique<ProgressBar>(progressLabel);
        archive.setProgressCallback(&ReaderSession::onProgress);
    }
    archive.setArchivePath(path);
    archive.setArchiveFile(input);
    archive.setPayloadOffset(*root);
    // A password, even an empty one, takes precedence over a key file; with neither option the
    // reader is left as constructed.
    if (key.hasPassword) {
        archive.setEnciphered(true);
        archive.setPassword(key.password);
    } else if (!key.keyFile.empty()) {
        archive.setEnciphered(true);
        archive.setUseKeyFile(true);
        archive.setKeyFilePath(key.keyFile);
    }
}

void ReaderSession::loadCatalogue()
{
    if (!archive.openCatalogue()) fail("cannot read the catalogue");
}

void ReaderSession::endProgress()
{
    if (progress) progress->finish();
}

void ReaderSession::fail(const std::string& fallback)
{
    // The bar is cleared first, so the error line that kvxMain prints starts on a clean line.
    endProgress();
    throw CommandError(file + ": " + (firstError.empty() ? fallback : firstError));
}

int ReaderSession::onMessage(uint32_t code, const HvlText& argument, HvlKVXAFile* reader)
{
    auto* self = static_cast<ReaderSession*>(reader->getCallbackContext());
    // The three progress codes are not errors; every other code is treated as one, and only the
    // first is kept.
    if (code == kMsgExtractingFile) self->currentFile = argument;
    if (code == kMsgAskOverwrite || code == kMsgExtractingFile || code == kMsgFileExtracted) return 0;
    if (self->firstError.empty()) self->firstError = self->describe(code, argument);
    return 0;
}

int ReaderSession::onProgress(uint64_t done, uint64_t total, HvlKVXAFile* reader)
{
    auto* self = static_cast<ReaderSession*>(reader->getCallbackContext());
    self->progress->update(done, total);
    return 1;
}

std::string ReaderSession::describe(uint32_t code, const std::string& argument) const
{
    switch (code) {
        case kMsgCannotOpenFile:
            return "cannot open " + argument;
        case kMsgCannotReadArchive:
            // A read failure on the archive's own path means damaged contents; any other path is
            // reported by name.
            return argument == file ? "damaged archive (a block or chunk cannot be read)" : "cannot read " + argument;
        case kMsgCannotWriteFile:
            // currentFile is the last entry reported as being extracted.
            return "cannot write " + (currentFile.empty() ? std::string("an extracted file") : currentFile) +
                   " (disk full?)";
        case kMsgCannotCreateFolder:
            return "cannot create folder " + argument;
        case kMsgWrongPassword:
            return "wrong password or key file";
        case kMsgCrcMismatch:
            return "CRC mismatch in " + argument + " (damaged archive)";
        case kMsgUnsafeEntryName:
            return "refusing unsafe entry name \"" + argument + "\"";
        case kMsgBadHeaderSize:
            return "not a recognised archive (bad header size)";
        case kMsgNewerVersion:
            return "archive made by a newer version of the format";
        case kMsgHeaderDamaged:
            return "damaged archive header (CRC mismatch)";
        case kMsgPasswordNeeded:
            return "the archive is enciphered: give --password or --key-file";
        default: {
            // Unknown codes are shown as eight hex digits, followed by the argument in parentheses
            // when there is one.
            char text[64];
            std::snprintf(text, sizeof text, "error 0x%08X", code);
            return text + (argument.empty() ? std::string() : " (" + argument + ")");
        }
    }
}
