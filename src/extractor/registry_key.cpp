/*
 * Reads registry text through HvlRegistryKey. open stores a read-only handle, queryString retries
 * queryText with a doubling byte capacity until the value fits, and close releases the handle.
 * queryText uses the wide or the ANSI query according to one flag fixed per call, and accepts only
 * the two string types. Expandable strings go through the matching ExpandEnvironmentStrings helper
 * before conversion to UTF-8.
 */
#include "extractor/registry_key.h"

#include <memory>

#include "platform/text_encoding.h"
#include "platform/win32/wide_api.h"

namespace {

constexpr DWORD kFirstStringSize = 1024;         // bytes
constexpr DWORD kStringSizeLimit = 1024 * 1024;  // bytes; reaching it gives up

LONG queryValue(HKEY key, const HvlText& name, bool wide, DWORD* type, void* data, DWORD* size)
{
    if (wide)
        return wideApi.RegQueryValueExW(key, utf8ToWide(name).c_str(), nullptr, type, static_cast<BYTE*>(data), size);
    return RegQueryValueExA(key, utf8ToAnsi(name).c_str(), nullptr, type, static_cast<BYTE*>(data), size);
}

// Environment variables in `text` replaced by their values; false when the
// system cannot expand it.
bool expandWide(const WCHAR* text, HvlText& expanded)
{
    const DWORD units = wideApi.ExpandEnvironmentStringsW(text, nullptr, 0);
    // The first call only measures. A count of zero or above kStringSizeLimit is treated as
    // failure before anything is allocated.
    if (units == 0 || units > kStringSizeLimit) return false;
    std::unique_ptr<WCHAR[]> buffer(new WCHAR[units]());
    const DWORD written = wideApi.ExpandEnvironmentStringsW(text, buffer.get(), units);
    // A second count larger than the buffer means the expansion did not fit, so it is refused
    // rather than read short.
    if (written == 0 || written > units) return false;
    expanded = wideToUtf8(buffer.get());
    return true;
}

bool expandAnsi(const char* text, HvlText& expanded)
{
    const DWORD bytes = ExpandEnvironmentStringsA(text, nullptr, 0);
    if (bytes == 0 || bytes > kStringSizeLimit) return false;
    std::unique_ptr<char[]> buffer(new char[bytes]());
    const DWORD written = ExpandEnvironmentStringsA(text, buffer.get(), bytes);
    if (written == 0 || written > bytes) return false;
    expanded = ansiToUtf8(buffer.get());
    return true;
}

// One attempt with a buffer of `capacity` bytes. The buffer has room for a
// terminator beyond `capacity`, since stored text need not carry one.
// ERROR_INVALID_DATA for a value that is not text or cannot be expanded.
LONG queryText(HKEY key, const HvlText& name, DWORD capacity, bool wide, HvlText& text)
{
    // Zero-filled, with one extra wide unit, so text stored without a terminator still ends inside
    // the buffer for both the expansion and the conversion.
    std::unique_ptr<BYTE[]> buffer(new BYTE[capacity + sizeof(WCHAR)]());
    DWORD type = REG_NONE;
    DWORD size = capacity;
    LONG result = queryValue(key, name, wide, &type, buffer.get(), &size);
    if (result != ERROR_SUCCESS) return result;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // Keeps the copied length within the buffer whatever size the query reports.
    if (size > capacity) size = capacity;
    if (wide) {
        const WCHAR* units = reinterpret_cast<const WCHAR*>(buffer.get());
        if (type == REG_EXPAND_SZ) return expandWide(units, text) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
        // The size is in bytes, so it is divided by sizeof(WCHAR) to get wide units; an odd
        // trailing byte is dropped.
        text = wideToUtf8(WideString(units, size / sizeof(WCHAR)));
        return ERROR_SUCCESS;
    }
    const char* bytes = reinterpret_cast<const char*>(buffer.get());
    if (type == REG_EXPAND_SZ) return expandAnsi(bytes, text) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
    text = ansiToUtf8(HvlText(bytes, size));
    return ERROR_SUCCESS;
}

}  // namespace

bool HvlRegistryKey::open(HKEY root, const HvlText& subKey)
{
    LONG result;
    if (useWide(reinterpret_cast<const void*>(wideApi.RegOpenKeyExW)))
        result = wideApi.RegOpenKeyExW(root, utf8ToWide(subKey).c_str(), 0, KEY_READ, &key);
    else
        result = RegOpenKeyExA(root, utf8ToAnsi(subKey).c_str(), 0, KEY_READ, &key);
    if (result == ERROR_SUCCESS) return true;
    // A failed open leaves the handle null, so a later query or close does not see a stale key.
    key = nullptr;
    return false;
}

HvlText HvlRegistryKey::queryString(const HvlText& valueName, const HvlText& fallback)
{
    // Expansion needs both wide entries; otherwise the ANSI pair serves.
    const bool wide = useWide(reinterpret_cast<const void*>(wideApi.RegQueryValueExW)) &&
                      wideApi.ExpandEnvironmentStringsW != nullptr;
    // Capacities run 1024, 2048 and so on up to 524288 bytes, ten attempts at most, because
    // 1048576 ends the loop. A value of 512 KiB or more therefore never fits.
    for (DWORD capacity = kFirstStringSize; capacity < kStringSizeLimit; capacity *= 2) {
        HvlText text;
        LONG result = queryText(key, valueName, capacity, wide, text);
        if (result == ERROR_SUCCESS) return text;
        // Only ERROR_MORE_DATA earns a larger buffer. A missing value, a wrong type or a failed
        // expansion goes straight to the fallback.
        if (result != ERROR_MORE_DATA) break;
    }
    return fallback;
}

bool HvlRegistryKey::close()
{
    // On failure the handle is kept, so close can be tried again.
    if (RegCloseKey(key) != ERROR_SUCCESS) return false;
    key = nullptr;
    return true;
}
