// Construction, configuration, buffers, the archive file and the entry
// accessors of the reader.
#include "archive/kvxa_file.h"

#include "platform/decoding_threads.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

// Hands the decoder the static decoderHook and this reader as its context, so that the hook can
// reach the reader's progress state.
HvlKVXAFile::HvlKVXAFile()
{
    decoder.setProgressCallback(decoderHook);
    decoder.setCallbackContext(this);
}

HvlKVXAFile::~HvlKVXAFile()
{
    releaseBuffers();
}

int HvlKVXAFile::progress(uint64_t done, uint64_t total)
{
    // Without a progress callback the answer is 1.
    return progressCallback ? progressCallback(done, total, this) : 1;
}

int HvlKVXAFile::message(uint32_t code, const HvlText& argument)
{
    // Without a message callback every question is answered 0, which extractEntry takes as leave
    // to overwrite, since only 1 and 2 stop it.
    return messageCallback ? messageCallback(code, argument, this) : 0;
}

bool HvlKVXAFile::fail(ReadFailure reason, const HvlText& argument)
{
    // Unlike stop(), the failure is reported at once, so a step that calls fail() must not also
    // call stop().
    message(messageCodeFor(reason), argument);
    return false;
}

bool HvlKVXAFile::stop(ReadFailure reason)
{
    stopped = true;
    stopReason = reason;
    return false;
}

bool HvlKVXAFile::allocateBuffers()
{
    // A count of 0 means one thread per logical processor, worked out again on each call.
    const uint32_t threads = decodingThreads != 0 ? decodingThreads : logicalProcessorCount();
    // Buffers already made for the same count are kept. The count is cleared before allocating, so
    // a failed allocation matches no later call and the next call tries again.
    if (pipeline.allocated() && allocatedThreads == threads) return true;
    allocatedThreads = 0;
    if (!pipeline.allocate(threads)) return false;
    allocatedThreads = threads;
    return true;
}

void HvlKVXAFile::releaseBuffers()
{
    // Closing first drops the catalogue along with the buffers.
    closeArchive();
    pipeline.release();
    allocatedThreads = 0;
}

void HvlKVXAFile::setDecodingThreads(uint32_t threads)
{
    decodingThreads = threads;
}

bool HvlKVXAFile::archiveReady()
{
    if (archiveFile && archiveFile->isOpen()) return true;
    // A reader with no file set, or with its file closed, reports kArchiveNotOpen, naming
    // archivePath.
    return fail(ReadFailure::kArchiveNotOpen, archivePath);
}

bool HvlKVXAFile::openArchive()
{
    // Any loaded catalogue is dropped, so test() checks a loaded catalogue with archiveReady()
    // instead of calling this.
    closeArchive();
    if (!archiveReady()) return false;
    if (!archiveFile->seek(payloadOffset)) return fail(ReadFailure::kArchiveUnreadable, archivePath);
    return true;
}

// The file is the caller's and stays open.
void HvlKVXAFile::closeArchive()
{
    dropCatalogue();
}

void HvlKVXAFile::dropCatalogue()
{
    // With catalogueLoaded false, the next entry accessor reloads through ensureCatalogue().
    catalogueLoaded = false;
    catalogueEntries = 0;
    names.clear();
    entries.clear();
}

void HvlKVXAFile::setProgressCallback(ProgressCallback callback)
{
    progressCallback = callback;
}
void HvlKVXAFile::setMessageCallback(MessageCallback callback)
{
    messageCallback = callback;
}

void HvlKVXAFile::setArchivePath(const HvlText& path)
{
    archivePath = path;
    // A catalogue read under another path or file no longer belongs to the archive.
    dropCatalogue();
}

void HvlKVXAFile::setArchiveFile(HvlFileStream& file)
{
    archiveFile = &file;
    dropCatalogue();
}

void HvlKVXAFile::setEnciphered(bool on)
{
    enciphered = on;
}
void HvlKVXAFile::setPassword(const HvlText& text)
{
    password = text;
}
void HvlKVXAFile::setUseKeyFile(bool on)
{
    useKeyFile = on;
}
void HvlKVXAFile::setKeyFilePath(const HvlText& path)
{
    keyFilePath = path;
}
void HvlKVXAFile::setPayloadOffset(uint64_t offset)
{
    payloadOffset = offset;
}
void HvlKVXAFile::setDestination(const HvlText& folder)
{
    destination = folder;
}

bool HvlKVXAFile::openCatalogue()
{
    return openArchive() && loadCatalogue(*archiveFile);
}

uint64_t HvlKVXAFile::entryCount()
{
    // Zero stands both for an empty archive and for a catalogue that could not be loaded.
    return ensureCatalogue() ? catalogueEntries : 0;
}

HvlText HvlKVXAFile::entryName(uint32_t index)
{
    // An index past the end gives empty text; entryAttributes gives kInvalidAttributes instead.
    if (!ensureCatalogue() || index >= names.size()) return HvlText();
    return names[index];
}

uint32_t HvlKVXAFile::entryAttributes(uint32_t index)
{
    if (!ensureCatalogue() || index >= entries.size()) return kInvalidAttributes;
    return entries[index].attributes();
}

uint64_t HvlKVXAFile::entryTime(uint32_t index)
{
    if (!ensureCatalogue() || index >= entries.size()) return 0;
    return entries[index].lastWriteTime();
}

uint64_t HvlKVXAFile::entrySize(uint32_t index)
{
    if (!ensureCatalogue() || index >= entries.size()) return 0;
    return entries[index].size();
}

uint32_t HvlKVXAFile::entryCrc(uint32_t index)
{
    if (!ensureCatalogue() || index >= entries.size()) return 0;
    return entries[index].crc();
}
