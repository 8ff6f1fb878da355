// A buffer grown to the largest size asked of it and kept until its owner
// goes. Blocks come one after another at nearly the same size: allocating
// afresh for each would touch every page of it anew, at a page fault each.
#pragma once

#include <cstdint>
#include <memory>

template <class T>
class KeptBuffer {
public:
    // At least `count` elements; their contents are left from earlier use.
    // Throws std::bad_alloc when it cannot grow.
    T* atLeast(uint32_t count)
    {
        if (count > capacity) {
            data.reset();  // the old one goes first, so both never coexist
            capacity = 0;
            data.reset(new T[count]);
            capacity = count;
        }
        return data.get();
    }

private:
    std::unique_ptr<T[]> data;
    uint32_t capacity = 0;
};
