// A growable string of code units (UTF-8 bytes, or UTF-16 units at the
// system boundary) that may hold zero units anywhere and is always followed
// by one more zero, so c_str() is ready for the system. It never throws:
// memory that cannot be had ends in outOfMemory(). Positions past the end
// are clamped to the end, the way a search that found nothing answers npos.
//
// The operations are compiled once, in text.cpp, for the unit types the
// program uses, so that every caller shares one copy of each.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

template <class Unit>
class HvlBasicText {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    HvlBasicText() = default;
    HvlBasicText(const Unit* terminated);
    HvlBasicText(const Unit* from, size_t n);
    HvlBasicText(size_t n, Unit unit);
    // Any contiguous range of the same units (the tool's standard strings,
    // string views): the copy is taken at the boundary.
    template <class Source,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<Source>, HvlBasicText> &&
                                       std::is_same_v<decltype(std::declval<const Source&>().data()), const Unit*>>>
    HvlBasicText(const Source& source) : HvlBasicText(source.data(), source.size())
    {
    }
    // And back into such a type (the tool's side keeps standard strings).
    template <class Target,
              class = std::enable_if_t<std::is_class_v<Target> && !std::is_base_of_v<HvlBasicText, Target> &&
                                       std::is_constructible_v<Target, const Unit*, size_t>>>
    operator Target() const
    {
        return Target(data(), count);
    }
    HvlBasicText(const HvlBasicText& other);
    HvlBasicText(HvlBasicText&& other) noexcept { take(other); }
    ~HvlBasicText();

    HvlBasicText& operator=(const HvlBasicText& other);
    HvlBasicText& operator=(HvlBasicText&& other) noexcept;
    HvlBasicText& operator=(const Unit* terminated);
    HvlBasicText& assign(const Unit* from, size_t n);

    size_t size() const { return count; }
    size_t length() const { return count; }
    bool empty() const { return count == 0; }
    size_t capacity() const { return room; }
    const Unit* data() const { return units ? units : &none; }
    Unit* data() { return units ? units : &none; }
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

    void clear() { resize(0); }
    void reserve(size_t wanted);
    void resize(size_t n, Unit fill = Unit());
    void push_back(Unit unit) { append(1, unit); }
    void pop_back() { resize(count - 1); }

    HvlBasicText& append(const Unit* from, size_t n);
    HvlBasicText& append(const HvlBasicText& other) { return append(other.data(), other.count); }
    HvlBasicText& append(const Unit* terminated);
    HvlBasicText& append(size_t n, Unit unit);
    HvlBasicText& operator+=(const HvlBasicText& other) { return append(other); }
    HvlBasicText& operator+=(const Unit* terminated) { return append(terminated); }
    HvlBasicText& operator+=(Unit unit) { return append(1, unit); }

    HvlBasicText& insert(size_t at, const Unit* from, size_t n);
    HvlBasicText& insert(size_t at, const HvlBasicText& other) { return insert(at, other.data(), other.count); }
    HvlBasicText& insert(size_t at, size_t n, Unit unit) { return insert(at, HvlBasicText(n, unit)); }
    HvlBasicText& erase(size_t at, size_t n = npos);
    HvlBasicText& replace(size_t at, size_t n, const HvlBasicText& with);
    HvlBasicText substr(size_t at, size_t n = npos) const;

    size_t find(Unit unit, size_t from = 0) const;
    size_t find(const Unit* what, size_t from, size_t n) const;
    size_t find(const HvlBasicText& what, size_t from = 0) const { return find(what.data(), from, what.count); }
    size_t find(const Unit* what, size_t from = 0) const;
    size_t rfind(Unit unit, size_t from = npos) const;
    size_t find_first_of(const Unit* set, size_t from = 0) const { return findFrom(set, from, true); }
    size_t find_first_not_of(const Unit* set, size_t from = 0) const { return findFrom(set, from, false); }
    size_t find_last_of(const Unit* set, size_t from = npos) const { return findBefore(set, from, true); }
    size_t find_last_not_of(const Unit* set, size_t from = npos) const { return findBefore(set, from, false); }

    // Unit by unit, as unsigned values; a prefix sorts first.
    int compare(const HvlBasicText& other) const;
    bool starts_with(const HvlBasicText& prefix) const;
    bool ends_with(const HvlBasicText& suffix) const;

    friend bool operator==(const HvlBasicText& a, const HvlBasicText& b) { return a.equals(b.data(), b.count); }
    friend bool operator==(const HvlBasicText& a, const Unit* b) { return a.equals(b); }
    friend bool operator!=(const HvlBasicText& a, const HvlBasicText& b) { return !(a == b); }
    friend bool operator!=(const HvlBasicText& a, const Unit* b) { return !(a == b); }
    friend bool operator<(const HvlBasicText& a, const HvlBasicText& b) { return a.compare(b) < 0; }
    friend HvlBasicText operator+(HvlBasicText a, const HvlBasicText& b) { return std::move(a.append(b)); }
    friend HvlBasicText operator+(HvlBasicText a, const Unit* b) { return std::move(a.append(b)); }
    friend HvlBasicText operator+(HvlBasicText a, Unit b) { return std::move(a.append(1, b)); }
    friend HvlBasicText operator+(const Unit* a, const HvlBasicText& b) { return HvlBasicText(a).append(b); }
    friend HvlBasicText operator+(Unit a, const HvlBasicText& b) { return HvlBasicText(1, a).append(b); }

private:
    bool equals(const Unit* other, size_t n) const;
    bool equals(const Unit* terminated) const;
    // The first position at or after `from` whose unit is (or is not) in `set`.
    size_t findFrom(const Unit* set, size_t from, bool inSet) const;
    // The last position at or before `from` whose unit is (or is not) in `set`.
    size_t findBefore(const Unit* set, size_t from, bool inSet) const;
    void take(HvlBasicText& other) noexcept
    {
        units = std::exchange(other.units, nullptr);
        count = std::exchange(other.count, 0);
        room = std::exchange(other.room, 0);
    }

    // What an empty text without a block shows: one zero.
    static inline Unit none = 0;
    Unit* units = nullptr;
    size_t count = 0;
    size_t room = 0;
};

using HvlText = HvlBasicText<char>;

extern template class HvlBasicText<char>;
extern template class HvlBasicText<wchar_t>;
extern template class HvlBasicText<char16_t>;
