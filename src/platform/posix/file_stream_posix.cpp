/*
 * Backs HvlFileStream with a POSIX file descriptor kept in fileHandle, which is -1 when closed.
 * openSystemFile maps the stream mode to open flags, retries an open that a signal interrupted,
 * and keeps the descriptor only when acceptable approves what was opened. Every other method
 * checks isOpen first and reports failure as 0, false or UINT64_MAX. Times cross the boundary as
 * FILETIME values converted through file_time.h.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/file_stream.h"
#include "platform/file_time.h"
#include "platform/posix/file_mode.h"
#include "platform/posix/native_path.h"

static_assert(sizeof(off_t) == 8, "64-bit file offsets required");

const HvlFileHandle HvlFileStream::kClosedHandle = -1;

namespace {

int openFlags(uint32_t mode)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the disk-file
    // mode refuses one instead.
    static const int flags[] = {O_RDONLY,
                                O_WRONLY,
                                O_RDWR,
                                O_WRONLY | O_CREAT | O_TRUNC,
                                O_RDWR | O_CREAT | O_TRUNC,
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                                O_RDONLY | O_NONBLOCK};
    // The mode indexes the table directly, so it must be one of its seven entries. The
    // exclusive-create entry fails when anything, a link included, already has the name. O_CLOEXEC
    // keeps the descriptor out of programs this process starts.
    return flags[mode] | O_CLOEXEC;
}

// Folders are not files here, as on Windows; the disk-file mode takes
// ordinary files only.
bool acceptable(int fd, uint32_t mode)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) return false;
    if (mode != HvlFileStream::kReadDiskFile) return !S_ISDIR(info.st_mode);
    if (!S_ISREG(info.st_mode)) return false;
    const int status = ::fcntl(fd, F_GETFL);
    // The disk-file mode opens non-blocking only so that a FIFO cannot stall the open; clearing
    // the flag makes later reads block normally.
    return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

}  // namespace

bool HvlFileStream::openSystemFile(const HvlText& absolutePath, uint32_t mode)
{
    int fd;
    do {
        // For a created file, the process umask narrows 0666.
        fd = ::open(nativePath(absolutePath).c_str(), openFlags(mode), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    if (!acceptable(fd, mode)) {
        ::close(fd);
        return false;
    }
    fileHandle = fd;
    return true;
}

uint64_t HvlFileStream::querySize() const
{
    struct stat info;
    if (::fstat(fileHandle, &info) != 0 || info.st_size < 0) return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool HvlFileStream::close()
{
    if (isOpen()) ::close(fileHandle);
    fileHandle = kClosedHandle;
    return true;
}

uint32_t HvlFileStream::read(void* target, uint32_t count)
{
    if (!isOpen()) return 0;
    uint8_t* out = static_cast<uint8_t*>(target);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fileHandle, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        // At end of file the flag is set and the partial count is returned: asking for 100 bytes
        // with 40 left gives 40.
        if (n == 0) {
            eofFlag = 1;
            break;
        }
        done += static_cast<uint32_t>(n);
    }
    return done;
}

uint32_t HvlFileStream::write(const void* source, uint32_t count)
{
    if (!isOpen()) return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fileHandle, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns zero bytes ends the loop instead of spinning.
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

bool HvlFileStream::seek(uint64_t position)
{
    // off_t is a signed 64-bit value, so larger positions cannot be expressed.
    if (!isOpen() || position > static_cast<uint64_t>(INT64_MAX)) return false;
    return ::lseek(fileHandle, static_cast<off_t>(position), SEEK_SET) >= 0;
}

uint64_t HvlFileStream::tell()
{
    off_t at = isOpen() ? ::lseek(fileHandle, 0, SEEK_CUR) : -1;
    return at < 0 ? UINT64_MAX : static_cast<uint64_t>(at);
}

bool HvlFileStream::setWriteTimeAndAttributes(uint64_t fileTime, uint32_t attributes)
{
    struct stat info;
    if (!isOpen() || ::fstat(fileHandle, &info) != 0) return false;
    UnixTime t = fileTimeToUnix(fileTime);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // access time unchanged
    // For example, FILETIME 116444736000000000 converts to 0 seconds and 0 ns, which is the Unix
    // epoch.
    times[1].tv_sec = static_cast<time_t>(t.seconds);
    times[1].tv_nsec = static_cast<long>(t.nanoseconds);
    bool timed = ::futimens(fileHandle, times) == 0;
    mode_t wanted = modeWithAttributes(info.st_mode, attributes);
    // The mode is changed only when the read-only attribute alters it, and the result is true only
    // when both the time and the mode were set.
    return (wanted == (info.st_mode & 07777) || ::fchmod(fileHandle, wanted) == 0) && timed;
}

bool HvlFileStream::setDeleteWhenClosed(bool)
{
    // Delete-on-close has no counterpart here, so the request always fails.
    return false;
}

bool HvlFileStream::canMarkForDeletion()
{
    return false;
}

bool HvlFileStream::lastWriteTime(uint64_t& fileTime) const
{
    struct stat info;
    if (!isOpen() || ::fstat(fileHandle, &info) != 0) return false;
    fileTime = unixToFileTime(info.st_mtim.tv_sec, static_cast<uint32_t>(info.st_mtim.tv_nsec));
    return true;
}
