/*
 * Implements the text operations once per unit type, and the explicit instantiations at the end
 * supply char, wchar_t and char16_t. Storage is one malloc block of room plus one units, and each
 * path that grows, shrinks or fills the text writes a zero at units[count] so that c_str stays
 * terminated. Failed allocations and sizes that cannot fit go to allocateOrDie, reallocateOrDie,
 * checkedBytes or outOfMemory, so no operation returns an error. insert, replace and erase build a
 * fresh text from the pieces and move it in, so a source pointing into this text is read before
 * the old block is freed.
 */
#include "core/text.h"

#include <cstdlib>
#include <cstring>

#include "core/out_of_memory.h"

namespace {

// Counts units up to the first zero, so a zero embedded in the input ends the count there.
template <class Unit>
size_t lengthOf(const Unit* terminated)
{
    size_t n = 0;
    while (terminated[n] != 0)
        ++n;
    return n;
}

// The set is zero-terminated, so a zero unit is never reported as a member.
template <class Unit>
bool contains(const Unit* set, Unit unit)
{
    for (; *set != 0; ++set)
        if (*set == unit) return true;
    return false;
}

}  // namespace

template <class Unit>
HvlBasicText<Unit>::HvlBasicText(const Unit* terminated)
{
    append(terminated, lengthOf(terminated));
}

template <class Unit>
HvlBasicText<Unit>::HvlBasicText(const Unit* from, size_t n)
{
    append(from, n);
}

template <class Unit>
HvlBasicText<Unit>::HvlBasicText(size_t n, Unit unit)
{
    append(n, unit);
}

template <class Unit>
HvlBasicText<Unit>::HvlBasicText(const HvlBasicText& other)
{
    append(other.data(), other.count);
}

template <class Unit>
HvlBasicText<Unit>::~HvlBasicText()
{
    std::free(units);
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::operator=(const HvlBasicText& other)
{
    if (this != &other) assign(other.data(), other.count);
    return *this;
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::operator=(HvlBasicText&& other) noexcept
{
    if (this != &other) {
        // The old block is freed before take overwrites units; take leaves other empty and without
        // a block.
        std::free(units);
        take(other);
    }
    return *this;
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::operator=(const Unit* terminated)
{
    return assign(terminated, lengthOf(terminated));
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::assign(const Unit* from, size_t n)
{
    // For example, t.assign(t.data() + 2, 3) copies the three units that began at position 2 into
    // a separate text, and then moves that text in.
    if (from >= begin() && from <= end()) {  // a part of itself
        HvlBasicText part(from, n);
        return *this = std::move(part);
    }
    count = 0;
    return append(from, n);
}

template <class Unit>
void HvlBasicText<Unit>::reserve(size_t wanted)
{
    if (wanted <= room) return;
    // One extra unit is reserved for the terminator; writing it here also terminates a text that
    // previously had no block.
    units = static_cast<Unit*>(reallocateOrDie(units, checkedBytes(wanted + 1, sizeof(Unit))));
    units[count] = 0;
    room = wanted;
}

template <class Unit>
void HvlBasicText<Unit>::resize(size_t n, Unit fill)
{
    if (n > count) {
        append(n - count, fill);
        return;
    }
    count = n;
    // A text without a block already has count 0 and shows the shared zero.
    if (units) units[count] = 0;
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::append(const Unit* from, size_t n)
{
    if (n == 0) return *this;
    // Lengths are capped at half of size_t in bytes, so count plus n cannot wrap.
    if (n > npos / 2 / sizeof(Unit) - count) outOfMemory();  // no memory could hold it
    const size_t total = count + n;
    if (total > room) {
        // Doubling keeps a run of appends linear. `from` may point into this
        // text: it is copied before the old block goes.
        const size_t grown = total < room * 2 ? room * 2 : total;
        Unit* fresh = static_cast<Unit*>(allocateOrDie(checkedBytes(grown + 1, sizeof(Unit))));
        if (count) std::memcpy(fresh, units, count * sizeof(Unit));
        std::memcpy(fresh + count, from, n * sizeof(Unit));
        std::free(units);
        units = fresh;
        room = grown;
    } else {
        // from may point into this text, so the copy uses memmove, which allows overlapping
        // ranges.
        std::memmove(units + count, from, n * sizeof(Unit));
    }
    count = total;
    units[count] = 0;
    return *this;
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::append(const Unit* terminated)
{
    return append(terminated, lengthOf(terminated));
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::append(size_t n, Unit unit)
{
    if (n == 0) return *this;
    if (n > npos / 2 / sizeof(Unit) - count) outOfMemory();
    reserve(count + n);
    for (size_t i = 0; i < n; ++i)
        units[count + i] = unit;
    count += n;
    units[count] = 0;
    return *this;
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::insert(size_t at, const Unit* from, size_t n)
{
    // A position past the end inserts at the end.
    at = at < count ? at : count;
    HvlBasicText joined(data(), at);
    joined.append(from, n).append(data() + at, count - at);
    return *this = std::move(joined);
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::erase(size_t at, size_t n)
{
    return replace(at, n, HvlBasicText());
}

template <class Unit>
HvlBasicText<Unit>& HvlBasicText<Unit>::replace(size_t at, size_t n, const HvlBasicText& with)
{
    at = at < count ? at : count;
    // n is clipped to what remains after at, so erase(at) with the default npos drops the rest of
    // the text.
    n = n < count - at ? n : count - at;
    HvlBasicText joined(data(), at);
    joined.append(with).append(data() + at + n, count - at - n);
    return *this = std::move(joined);
}

template <class Unit>
HvlBasicText<Unit> HvlBasicText<Unit>::substr(size_t at, size_t n) const
{
    at = at < count ? at : count;
    // For example, substr(3) of "hello" is "lo", and substr(9) is empty.
    return HvlBasicText(data() + at, n < count - at ? n : count - at);
}

template <class Unit>
size_t HvlBasicText<Unit>::find(Unit unit, size_t from) const
{
    for (size_t i = from; i < count; ++i)
        if (data()[i] == unit) return i;
    return npos;
}

template <class Unit>
size_t HvlBasicText<Unit>::find(const Unit* what, size_t from, size_t n) const
{
    // With an empty what, any from up to count matches at from; a from past count finds nothing.
    if (from > count) return npos;
    // The test n <= count - i tries only starts where n units still fit, without computing i + n.
    for (size_t i = from; n <= count - i; ++i)
        if (std::memcmp(data() + i, what, n * sizeof(Unit)) == 0) return i;
    return npos;
}

template <class Unit>
size_t HvlBasicText<Unit>::rfind(Unit unit, size_t from) const
{
    // The search starts at from inclusive, or at the last unit when from is npos or past the end,
    // and counts down; i-- > 0 stops after position 0 without wrapping.
    for (size_t i = from < count ? from + 1 : count; i-- > 0;)
        if (data()[i] == unit) return i;
    return npos;
}

template <class Unit>
size_t HvlBasicText<Unit>::findFrom(const Unit* set, size_t from, bool inSet) const
{
    for (size_t i = from; i < count; ++i)
        if (contains(set, data()[i]) == inSet) return i;
    return npos;
}

template <class Unit>
size_t HvlBasicText<Unit>::findBefore(const Unit* set, size_t from, bool inSet) const
{
    for (size_t i = from < count ? from + 1 : count; i-- > 0;)
        if (contains(set, data()[i]) == inSet) return i;
    return npos;
}

template <class Unit>
int HvlBasicText<Unit>::compare(const HvlBasicText& other) const
{
    const size_t shorter = count < other.count ? count : other.count;
    for (size_t i = 0; i < shorter; ++i) {
        // Units are compared as unsigned, so a UTF-8 byte 0xC3 sorts after 'z' even where char is
        // signed.
        const auto a = static_cast<std::make_unsigned_t<Unit>>(data()[i]);
        const auto b = static_cast<std::make_unsigned_t<Unit>>(other.data()[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    return count < other.count ? -1 : count > other.count ? 1 : 0;
}

template <class Unit>
bool HvlBasicText<Unit>::starts_with(const HvlBasicText& prefix) const
{
    // memcmp of zero bytes reports equal, so an empty prefix (or suffix) always matches.
    return prefix.count <= count && std::memcmp(data(), prefix.data(), prefix.count * sizeof(Unit)) == 0;
}

template <class Unit>
bool HvlBasicText<Unit>::ends_with(const HvlBasicText& suffix) const
{
    return suffix.count <= count &&
           std::memcmp(data() + count - suffix.count, suffix.data(), suffix.count * sizeof(Unit)) == 0;
}

template <class Unit>
bool HvlBasicText<Unit>::equals(const Unit* other, size_t n) const
{
    return n == count && std::memcmp(data(), other, n * sizeof(Unit)) == 0;
}

// Comparing with or searching for a terminated text needs no copy of it.
template <class Unit>
bool HvlBasicText<Unit>::equals(const Unit* terminated) const
{
    return equals(terminated, lengthOf(terminated));
}

template <class Unit>
size_t HvlBasicText<Unit>::find(const Unit* what, size_t from) const
{
    return find(what, from, lengthOf(what));
}

// These definitions give the extern template declarations in text.h their single compiled copy.
template class HvlBasicText<char>;
template class HvlBasicText<wchar_t>;
template class HvlBasicText<char16_t>;
