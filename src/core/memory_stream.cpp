/*
 * Implements a byte stream over one contiguous block, with a cursor that moves between start and
 * start plus capacityBytes. attachBuffer points the stream at a caller's block without taking
 * ownership. allocate mallocs a block and sets owned, so release frees only blocks the stream
 * obtained itself. Each of these entry points calls release first, so switching buffers never
 * leaks an owned block. For owned blocks, write and seek call growToHold, which doubles the
 * capacity and keeps the cursor at the same offset; borrowed blocks never grow, so transfers past
 * their end come back short.
 */
#include "core/memory_stream.h"

#include <cstdlib>
#include <cstring>

HvlMemoryStream::~HvlMemoryStream()
{
    release();
}

bool HvlMemoryStream::attachBuffer(const void* pointer, uint32_t size)
{
    release();
    // Borrowed buffers are only written through write(), which callers use
    // solely on buffers they own; reading never modifies them.
    start = static_cast<uint8_t*>(const_cast<void*>(pointer));
    cursor = start;
    capacityBytes = size;
    eofFlag = 0;
    return true;
}

bool HvlMemoryStream::allocate(uint32_t size)
{
    release();
    // Requests under 1024 bytes get 1024, so allocate(0) still yields a usable block, and
    // allocate(10) reports a capacity of 1024.
    uint32_t bytes = size < 1024 ? 1024 : size;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(bytes));
    if (!buffer) return false;
    start = cursor = buffer;
    capacityBytes = bytes;
    owned = true;
    eofFlag = 0;
    return true;
}

void HvlMemoryStream::release()
{
    if (owned) std::free(start);
    owned = false;
    capacityBytes = 0;
    start = cursor = nullptr;
}

// Doubles an owned buffer until it holds `size` bytes; false when it cannot.
bool HvlMemoryStream::growToHold(uint64_t size)
{
    if (!owned) return size <= capacityBytes;
    while (capacityBytes < size) {
        uint64_t doubled = static_cast<uint64_t>(capacityBytes) * 2;
        // Capacity stays within 32 bits: from a capacity of 0x80000000 the doubled value
        // 0x100000000 is refused and the block is left as it was.
        if (doubled > 0xFFFFFFFFu) return false;
        uint8_t* bigger = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(doubled)));
        if (!bigger) return false;
        // The offset is taken before the old block is freed, because cursor points into that
        // block.
        uint32_t at = position();
        std::memcpy(bigger, start, capacityBytes);
        std::free(start);
        start = bigger;
        cursor = start + at;
        capacityBytes = static_cast<uint32_t>(doubled);
    }
    return true;
}

uint32_t HvlMemoryStream::read(void* buffer, uint32_t count)
{
    uint32_t at = position();
    uint32_t available = at < capacityBytes ? capacityBytes - at : 0;
    uint32_t n = count < available ? count : available;
    if (n) std::memcpy(buffer, cursor, n);
    cursor += n;
    // eof is raised as soon as the cursor reaches the end, even when the read was complete, e.g.
    // reading 4 bytes when exactly 4 remain.
    if (position() >= capacityBytes) eofFlag = 1;
    return n;
}

uint32_t HvlMemoryStream::write(const void* buffer, uint32_t count)
{
    uint32_t at = position();
    // Growth can fail, or be refused for a borrowed block; the count is then clipped to the room
    // left after the cursor.
    growToHold(static_cast<uint64_t>(at) + count);
    at = position();
    uint32_t room = at < capacityBytes ? capacityBytes - at : 0;
    uint32_t n = count < room ? count : room;
    if (n) std::memcpy(cursor, buffer, n);
    cursor += n;
    if (position() >= capacityBytes) eofFlag = 1;
    return n;
}

bool HvlMemoryStream::seek(uint64_t target)
{
    if (target >= 0x80000000u) return false;
    // target+1 bytes are needed so that the cursor lands inside the block; e.g. seeking to 4096 in
    // a 1024-byte owned block doubles it to 2048, 4096 and then 8192.
    if (owned) growToHold(target + 1);
    if (target >= capacityBytes) {
        eofFlag = 1;
        return false;
    }
    cursor = start + target;
    eofFlag = 0;
    return true;
}

uint64_t HvlMemoryStream::tell()
{
    return static_cast<uint64_t>(static_cast<int64_t>(position()));
}
