/*
 * Implements the portable parts of HvlFileStream. Open records the name and mode before the system
 * call so that reopen can repeat it, and it tracks the file's size.
 */
#include "platform/file_stream.h"

#include "platform/paths.h"

HvlFileStream::HvlFileStream() : fileHandle(kClosedHandle) {}

HvlFileStream::~HvlFileStream()
{
    closeAndRelease();
}

HvlText HvlFileStream::name() const
{
    return fileName;
}

bool HvlFileStream::reopen(uint32_t mode)
{
    return !fileName.empty() && open(fileName, mode);
}

bool HvlFileStream::openRead(const HvlText& path)
{
    return open(path, kReadExisting);
}

bool HvlFileStream::open(const HvlText& path, uint32_t mode)
{
    // Copy first: `path` may be this stream's own name (reopen).
    HvlText requested = path;
    close();
    fileName = requested;
    openMode = mode;
    // An unknown mode fails only after the old file is closed and the new name is recorded.
    if (mode > kReadDiskFile) return false;
    if (!openSystemFile(makeAbsolute(requested), mode)) return false;
    // A file made by this open is empty: no need to ask.
    bool made = mode == kWriteCreate || mode == kReadWriteCreate || mode == kWriteCreateNew;
    size = made ? 0 : querySize();
    if (size > 0) eofFlag = 0;
    return true;
}

HvlFileHandle HvlFileStream::handle() const
{
    return fileHandle;
}

uint64_t HvlFileStream::fileSize()
{
    // In the reading modes the size from open is reused; otherwise the system is asked each time,
    // and the size is 0 while closed.
    if (openMode != kReadExisting && openMode != kReadDiskFile) size = isOpen() ? querySize() : 0;
    return size;
}

uint8_t* HvlFileStream::auxBuffer() const
{
    return buffer.get();
}

void HvlFileStream::closeAndRelease()
{
    close();
    buffer.reset();
    size = 0;
}
