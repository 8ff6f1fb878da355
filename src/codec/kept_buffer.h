// A buffer grown to the largest size asked of it and kept until its owner
// goes. Blocks come one after another at nearly the same size: allocating
// afresh for each would touch every page of it anew, at a page fault each.
#pragma once

#include <cstdint>

#include "core/big_buffer.h"

template <class T>
class KeptBuffer {
public:
    // At least `count` elements; their contents are left from earlier use.
    // Null when it cannot grow.
    T* atLeast(uint32_t count)
    {
        if (count > capacity || !data) {
            data.reset();  // the old one goes first, so both never coexist
            capacity = 0;
            const uint32_t made = count > 0 ? count : 1;  // null means failure only
            data = makeBigBuffer<T>(made);
            if (!data) return nullptr;
            capacity = made;
        }
        return data.get();
    }

private:
    BigBuffer<T> data;
    uint32_t capacity = 0;
};
