// A growable string of code units (UTF-8 bytes, or UTF-16 units at the
// system boundary) that may hold zero units anywhere and is always followed
// by one more zero, so c_str() is ready for the system. It never throws:
// memory that cannot be had ends in outOfMemory(). Positions past the end
// are clamped to the end, the way a search that found nothing answers npos.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/out_of_memory.h"

template <class Unit>
class HvlBasicText {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    HvlBasicText() = default;
    HvlBasicText(const Unit* terminated) { append(terminated, lengthOf(terminated)); }
    HvlBasicText(const Unit* from, size_t n) { append(from, n); }
    HvlBasicText(size_t n, Unit unit) { append(n, unit); }
    // Any contiguous range of the same units (the tool's standard strings,
    // string views): the copy is taken at the boundary.
    template <class Source, class = std::enable_if_t<!std::is_same_v<std::decay_t<Source>, HvlBasicText> &&
                                                     std::is_same_v<decltype(std::declval<const Source&>().data()),
                                                                    const Unit*>>>
    HvlBasicText(const Source& source)
    {
        append(source.data(), source.size());
    }
    // And back into such a type (the tool's side keeps standard strings).
    template <class Target, class = std::enable_if_t<std::is_class_v<Target> &&
                                                     !std::is_base_of_v<HvlBasicText, Target> &&
                                                     std::is_constructible_v<Target, const Unit*, size_t>>>
    operator Target() const
    {
        return Target(data(), count);
    }
    HvlBasicText(const HvlBasicText& other) { append(other.units, other.count); }
    HvlBasicText(HvlBasicText&& other) noexcept { take(other); }
    ~HvlBasicText() { std::free(units); }

    HvlBasicText& operator=(const HvlBasicText& other)
    {
        if (this != &other) assign(other.units, other.count);
        return *this;
    }
    HvlBasicText& operator=(HvlBasicText&& other) noexcept
    {
        if (this != &other) {
            std::free(units);
            take(other);
        }
        return *this;
    }
    HvlBasicText& operator=(const Unit* terminated) { return assign(terminated, lengthOf(terminated)); }

    HvlBasicText& assign(const Unit* from, size_t n)
    {
        if (from >= begin() && from <= end()) {  // a part of itself
            HvlBasicText part(from, n);
            return *this = std::move(part);
        }
        count = 0;
        return append(from, n);
    }

    size_t size() const { return count; }
    size_t length() const { return count; }
    bool empty() const { return count == 0; }
    size_t capacity() const { return room; }
    const Unit* data() const { return units ? units : emptyUnits(); }
    Unit* data() { return units ? units : emptyUnits(); }
    const Unit* c_str() const { return data(); }
    Unit& operator[](size_t i) { return data()[i]; }
    const Unit& operator[](size_t i) const { return data()[i]; }
    Unit& front() { return data()[0]; }
    Unit& back() { return data()[count - 1]; }
    const Unit& front() const { return data()[0]; }
    const Unit& back() const { return data()[count - 1]; }
    Unit* begin() { return data(); }
    Unit* end() { return data() + count; }
    const Unit* begin() const { return data(); }
    const Unit* end() const { return data() + count; }

    void clear()
    {
        count = 0;
        if (units) units[0] = 0;
    }
    void reserve(size_t wanted)
    {
        if (wanted > room) growTo(wanted);
    }
    void resize(size_t n, Unit fill = Unit())
    {
        if (n > count) return static_cast<void>(append(n - count, fill));
        count = n;
        if (units) units[count] = 0;
    }
    void push_back(Unit unit) { append(1, unit); }
    void pop_back() { resize(count - 1); }

    HvlBasicText& append(const Unit* from, size_t n)
    {
        if (n == 0) return *this;
        const size_t total = grownSize(n);
        if (total > room || !units) {
            // `from` may point into this text: copy before the old block goes.
            Unit* fresh = static_cast<Unit*>(allocateOrDie(checkedBytes(newRoom(total) + 1, sizeof(Unit))));
            if (count) std::memcpy(fresh, units, count * sizeof(Unit));
            std::memcpy(fresh + count, from, n * sizeof(Unit));
            std::free(units);
            units = fresh;
            room = newRoom(total);
        } else {
            std::memmove(units + count, from, n * sizeof(Unit));
        }
        count = total;
        units[count] = 0;
        return *this;
    }
    HvlBasicText& append(const HvlBasicText& other) { return append(other.data(), other.count); }
    HvlBasicText& append(const Unit* terminated) { return append(terminated, lengthOf(terminated)); }
    HvlBasicText& append(size_t n, Unit unit)
    {
        if (n == 0) return *this;
        reserve(grownSize(n));
        for (size_t i = 0; i < n; ++i) units[count + i] = unit;
        count += n;
        units[count] = 0;
        return *this;
    }
    HvlBasicText& operator+=(const HvlBasicText& other) { return append(other); }
    HvlBasicText& operator+=(const Unit* terminated) { return append(terminated); }
    HvlBasicText& operator+=(Unit unit) { return append(1, unit); }

    HvlBasicText& insert(size_t at, const Unit* from, size_t n)
    {
        at = clamp(at);
        HvlBasicText joined;
        joined.reserve(grownSize(n));
        joined.append(data(), at).append(from, n).append(data() + at, count - at);
        return *this = std::move(joined);
    }
    HvlBasicText& insert(size_t at, const HvlBasicText& other) { return insert(at, other.data(), other.count); }
    HvlBasicText& insert(size_t at, size_t n, Unit unit) { return insert(at, HvlBasicText(n, unit)); }
    HvlBasicText& erase(size_t at, size_t n = npos)
    {
        at = clamp(at);
        n = spanFrom(at, n);
        if (n == 0) return *this;
        std::memmove(units + at, units + at + n, (count - at - n) * sizeof(Unit));
        resize(count - n);
        return *this;
    }
    HvlBasicText& replace(size_t at, size_t n, const HvlBasicText& with)
    {
        at = clamp(at);
        n = spanFrom(at, n);
        HvlBasicText joined(data(), at);
        joined.append(with).append(data() + at + n, count - at - n);
        return *this = std::move(joined);
    }

    HvlBasicText substr(size_t at, size_t n = npos) const
    {
        at = clamp(at);
        return HvlBasicText(data() + at, spanFrom(at, n));
    }

    size_t find(Unit unit, size_t from = 0) const
    {
        for (size_t i = from; i < count; ++i)
            if (data()[i] == unit) return i;
        return npos;
    }
    size_t find(const Unit* what, size_t from, size_t n) const
    {
        if (from > count || n > count - from) return n == 0 && from <= count ? from : npos;
        for (size_t i = from; i + n <= count; ++i)
            if (std::memcmp(data() + i, what, n * sizeof(Unit)) == 0) return i;
        return npos;
    }
    size_t find(const HvlBasicText& what, size_t from = 0) const { return find(what.data(), from, what.count); }
    size_t find(const Unit* what, size_t from = 0) const { return find(what, from, lengthOf(what)); }
    size_t rfind(Unit unit, size_t from = npos) const
    {
        for (size_t i = count < from + 1 || from == npos ? count : from + 1; i-- > 0;)
            if (data()[i] == unit) return i;
        return npos;
    }
    size_t find_first_of(const Unit* set, size_t from = 0) const
    {
        for (size_t i = from; i < count; ++i)
            if (inSet(set, data()[i])) return i;
        return npos;
    }
    size_t find_last_of(const Unit* set, size_t from = npos) const
    {
        for (size_t i = count < from + 1 || from == npos ? count : from + 1; i-- > 0;)
            if (inSet(set, data()[i])) return i;
        return npos;
    }
    size_t find_first_not_of(const Unit* set, size_t from = 0) const
    {
        for (size_t i = from; i < count; ++i)
            if (!inSet(set, data()[i])) return i;
        return npos;
    }
    size_t find_last_not_of(const Unit* set, size_t from = npos) const
    {
        for (size_t i = count < from + 1 || from == npos ? count : from + 1; i-- > 0;)
            if (!inSet(set, data()[i])) return i;
        return npos;
    }

    // Unit by unit, as unsigned values; a prefix sorts first.
    int compare(const HvlBasicText& other) const
    {
        const size_t shorter = count < other.count ? count : other.count;
        for (size_t i = 0; i < shorter; ++i) {
            const auto a = static_cast<std::make_unsigned_t<Unit>>(data()[i]);
            const auto b = static_cast<std::make_unsigned_t<Unit>>(other.data()[i]);
            if (a != b) return a < b ? -1 : 1;
        }
        return count < other.count ? -1 : count > other.count ? 1 : 0;
    }
    bool starts_with(const HvlBasicText& prefix) const
    {
        return prefix.count <= count && std::memcmp(data(), prefix.data(), prefix.count * sizeof(Unit)) == 0;
    }
    bool ends_with(const HvlBasicText& suffix) const
    {
        return suffix.count <= count &&
               std::memcmp(data() + count - suffix.count, suffix.data(), suffix.count * sizeof(Unit)) == 0;
    }

    friend bool operator==(const HvlBasicText& a, const HvlBasicText& b)
    {
        return a.count == b.count && std::memcmp(a.data(), b.data(), a.count * sizeof(Unit)) == 0;
    }
    friend bool operator==(const HvlBasicText& a, const Unit* b) { return a == HvlBasicText(b); }
    friend bool operator!=(const HvlBasicText& a, const HvlBasicText& b) { return !(a == b); }
    friend bool operator!=(const HvlBasicText& a, const Unit* b) { return !(a == b); }
    friend bool operator<(const HvlBasicText& a, const HvlBasicText& b) { return a.compare(b) < 0; }
    friend HvlBasicText operator+(HvlBasicText a, const HvlBasicText& b) { return std::move(a.append(b)); }
    friend HvlBasicText operator+(HvlBasicText a, const Unit* b) { return std::move(a.append(b)); }
    friend HvlBasicText operator+(HvlBasicText a, Unit b) { return std::move(a.append(1, b)); }
    friend HvlBasicText operator+(const Unit* a, const HvlBasicText& b) { return HvlBasicText(a).append(b); }
    friend HvlBasicText operator+(Unit a, const HvlBasicText& b) { return HvlBasicText(1, a).append(b); }

private:
    static size_t lengthOf(const Unit* terminated)
    {
        size_t n = 0;
        while (terminated[n] != 0) ++n;
        return n;
    }
    static bool inSet(const Unit* set, Unit unit)
    {
        for (; *set != 0; ++set)
            if (*set == unit) return true;
        return false;
    }
    static Unit* emptyUnits()
    {
        static Unit none[1] = {0};
        return none;
    }
    size_t clamp(size_t at) const { return at < count ? at : count; }
    size_t spanFrom(size_t at, size_t n) const { return n < count - at ? n : count - at; }
    // count + n, or outOfMemory() when no memory could hold it.
    size_t grownSize(size_t n) const
    {
        if (n > npos / 2 / sizeof(Unit) - count) outOfMemory();
        return count + n;
    }
    // Doubling keeps a run of appends linear.
    size_t newRoom(size_t needed) const { return needed < room * 2 ? room * 2 : needed; }
    void growTo(size_t wanted)
    {
        units = static_cast<Unit*>(reallocateOrDie(units, checkedBytes(wanted + 1, sizeof(Unit))));
        if (count == 0) units[0] = 0;
        room = wanted;
    }
    void take(HvlBasicText& other)
    {
        units = std::exchange(other.units, nullptr);
        count = std::exchange(other.count, 0);
        room = std::exchange(other.room, 0);
    }

    Unit* units = nullptr;
    size_t count = 0;
    size_t room = 0;
};

using HvlText = HvlBasicText<char>;
