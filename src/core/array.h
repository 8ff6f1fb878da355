// A growable array of values that never throws: memory that cannot be had
// ends in outOfMemory(). Values move when it grows, so they must move
// without failing (plain values, texts, owning pointers).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "core/out_of_memory.h"

template <class T>
class HvlArray {
public:
    static_assert(std::is_nothrow_move_constructible_v<T>, "values must move without failing");

    HvlArray() = default;
    HvlArray(const T* from, const T* to)
    {
        reserve(static_cast<size_t>(to - from));
        for (; from != to; ++from)
            push_back(*from);
    }
    HvlArray(const HvlArray& other) : HvlArray(other.begin(), other.end()) {}
    HvlArray(HvlArray&& other) noexcept { take(other); }
    ~HvlArray() { release(); }
    HvlArray& operator=(const HvlArray& other)
    {
        if (this != &other) {
            HvlArray copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    HvlArray& operator=(HvlArray&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T* data() { return values; }
    const T* data() const { return values; }
    T& operator[](size_t i) { return values[i]; }
    const T& operator[](size_t i) const { return values[i]; }
    T& back() { return values[count - 1]; }
    const T& back() const { return values[count - 1]; }
    T* begin() { return values; }
    T* end() { return values + count; }
    const T* begin() const { return values; }
    const T* end() const { return values + count; }

    void reserve(size_t wanted)
    {
        if (!tryReserve(wanted)) outOfMemory();
    }
    // For big arrays whose failure the caller reports itself: false, and
    // nothing changed, when the room cannot be had.
    bool tryReserve(size_t wanted)
    {
        if (wanted <= room) return true;
        if (wanted > static_cast<size_t>(-1) / sizeof(T)) return false;
        T* fresh = static_cast<T*>(std::malloc(wanted * sizeof(T)));
        if (!fresh) return false;
        for (size_t i = 0; i < count; ++i) {
            new (fresh + i) T(std::move(values[i]));
            values[i].~T();
        }
        std::free(values);
        values = fresh;
        room = wanted;
        return true;
    }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        // Doubling keeps a run of appends linear; `args` may refer to a value
        // inside this array, so it is built before the old block goes.
        if (count == room) {
            T made(std::forward<Args>(args)...);
            reserve(room ? checkedBytes(room, 2) : 4);
            return *new (values + count++) T(std::move(made));
        }
        return *new (values + count++) T(std::forward<Args>(args)...);
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void pop_back() { values[--count].~T(); }
    void resize(size_t n)
    {
        while (count > n)
            pop_back();
        reserve(n);
        while (count < n)
            new (values + count++) T();
    }
    void clear() { resize(0); }
    // Removes the value at `at`; those behind it move up by one.
    void erase(T* at)
    {
        for (T* next = at + 1; next != end(); ++next)
            *(next - 1) = std::move(*next);
        pop_back();
    }

private:
    void release()
    {
        clear();
        std::free(values);
        values = nullptr;
        room = 0;
    }
    void take(HvlArray& other)
    {
        values = std::exchange(other.values, nullptr);
        count = std::exchange(other.count, 0);
        room = std::exchange(other.room, 0);
    }

    T* values = nullptr;
    size_t count = 0;
    size_t room = 0;
};
