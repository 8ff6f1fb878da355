// The stub's global allocation functions: the C runtime's heap, and the one
// out-of-memory routine when a plain `new` fails, so that no allocation
// ever throws. The non-throwing forms answer null, for the big buffers that
// are checked where they are made.
#include <cstdlib>
#include <new>

#include "core/out_of_memory.h"

void* operator new(std::size_t size)
{
    return allocateOrDie(size);
}

void* operator new[](std::size_t size)
{
    return allocateOrDie(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
