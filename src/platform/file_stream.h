// HvlStream over an operating-system file: a Win32 handle on Windows, a file
// descriptor elsewhere. Paths are UTF-8 text resolved with makeAbsolute.
// Nothing throws: failures are false, short counts or all-ones positions.
#pragma once

#include <cstdint>
#include <memory>
#include "core/text.h"

#include "core/stream.h"

#ifdef _WIN32
using HvlFileHandle = void*;  // HANDLE
#else
using HvlFileHandle = int;  // file descriptor
#endif

class HvlFileStream : public HvlStream {
public:
    // Open modes: access and creation.
    static constexpr uint32_t kReadExisting = 0;
    static constexpr uint32_t kWriteExisting = 1;
    static constexpr uint32_t kReadWriteExisting = 2;
    static constexpr uint32_t kWriteCreate = 3;      // create always (truncates)
    static constexpr uint32_t kReadWriteCreate = 4;  // create always (truncates)
    // Write, creating a new file only: fails when anything, a link included,
    // already has the name, so nothing existing is ever followed.
    static constexpr uint32_t kWriteCreateNew = 5;
    // Reading an existing ordinary file on disk, whose size can be read:
    // never a pipe, device or FIFO, and no pipe server may act as the
    // caller. For paths a user names, such as key files.
    static constexpr uint32_t kReadDiskFile = 6;

    static const HvlFileHandle kClosedHandle;

    HvlFileStream();
    ~HvlFileStream() override;

    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    bool seek(uint64_t position) override;
    uint64_t tell() override;

    virtual HvlText name() const;
    virtual bool reopen(uint32_t mode);
    virtual bool openRead(const HvlText& path);
    virtual bool open(const HvlText& path, uint32_t mode);
    virtual bool close();
    virtual HvlFileHandle handle() const;
    // Size recorded at open in the reading modes; asked again in the others.
    virtual uint64_t fileSize();
    virtual uint8_t* auxBuffer() const;
    virtual void closeAndRelease();

    // Last-write time as a FILETIME (100-ns units since 1601, UTC).
    virtual bool lastWriteTime(uint64_t& fileTime) const;
    // Gives a written file its last-write time and its Windows attribute word
    // (read-only, hidden, system, archive): through the open handle, in one
    // call where the system has one; where it cannot, the attributes by the
    // stream's name.
    bool setWriteTimeAndAttributes(uint64_t fileTime, uint32_t attributes);
    // Whether the system deletes the file once it is closed, also when the
    // process ends before that. False where the system cannot say so (and
    // on POSIX, which has no such mark).
    bool setDeleteWhenClosed(bool deleted);
    // Whether this system takes that mark at all.
    static bool canMarkForDeletion();

    bool isOpen() const { return fileHandle != kClosedHandle; }

private:
    bool openSystemFile(const HvlText& absolutePath, uint32_t mode);
    uint64_t querySize() const;

    HvlText fileName;
    HvlFileHandle fileHandle;
    uint64_t size = 0;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t openMode = 0;
};
