// Buffers of megabytes that decoding fills: the slots' blocks and the
// decoder's working buffers. Where the system offers it (Linux), such a
// buffer is aligned to and advised for 2 MiB pages: one fault maps 512 times
// as much, the inverse BWT's walk at random misses the TLB far less, and the
// process ends sooner because it has fewer pages to unmap.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

// Null when it cannot be had. Free with freeBigBuffer.
#ifdef __linux__
void* allocateBigBuffer(size_t bytes);
#else
inline void* allocateBigBuffer(size_t bytes)
{
    return std::malloc(bytes > 0 ? bytes : 1);
}
#endif
inline void freeBigBuffer(void* block)
{
    std::free(block);
}

struct BigBufferRelease {
    void operator()(void* block) const { freeBigBuffer(block); }
};

// Elements are left uninitialised; T must need no construction.
template <class T>
using BigBuffer = std::unique_ptr<T[], BigBufferRelease>;

template <class T>
BigBuffer<T> makeBigBuffer(size_t count)
{
    const size_t bytes = count * sizeof(T);
    if (bytes / sizeof(T) != count) return BigBuffer<T>();
    return BigBuffer<T>(static_cast<T*>(allocateBigBuffer(bytes)));
}
