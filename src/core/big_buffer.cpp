#include "core/big_buffer.h"

#ifdef __linux__
#include <sys/mman.h>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

void* allocateBigBuffer(size_t bytes)
{
    if (bytes < kHugePage) return std::malloc(bytes > 0 ? bytes : 1);
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    if (rounded < bytes) return nullptr;
    void* block = std::aligned_alloc(kHugePage, rounded);
    // Only advice: without huge pages the buffer works the same.
    if (block) madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}
#endif
