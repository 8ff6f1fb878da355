#include "extractor/registry_key.h"

#include <memory>

#include "platform/text_encoding.h"
#include "platform/win32/wide_api.h"

namespace {

constexpr DWORD kFirstStringSize = 1024;           // bytes
constexpr DWORD kStringSizeLimit = 1024 * 1024;    // bytes; reaching it gives up

LONG queryValue(HKEY key, const std::string& name, void* data, DWORD* size)
{
    if (isWideMode() && wideApi.RegQueryValueExW)
        return wideApi.RegQueryValueExW(key, utf8ToWide(name).c_str(), nullptr, nullptr, static_cast<BYTE*>(data),
                                        size);
    return RegQueryValueExA(key, utf8ToAnsi(name).c_str(), nullptr, nullptr, static_cast<BYTE*>(data), size);
}

LONG setValue(HKEY key, const std::string& name, DWORD type, const void* data, DWORD size)
{
    if (isWideMode() && wideApi.RegSetValueExW)
        return wideApi.RegSetValueExW(key, utf8ToWide(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
    return RegSetValueExA(key, utf8ToAnsi(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
}

// One attempt with a buffer of `capacity` bytes. The buffer has room for a
// terminator beyond `capacity`, since stored text need not carry one.
LONG queryText(HKEY key, const std::string& name, DWORD capacity, bool wide, std::string& text)
{
    std::unique_ptr<BYTE[]> buffer(new BYTE[capacity + sizeof(WCHAR)]());
    DWORD size = capacity;
    LONG result = queryValue(key, name, buffer.get(), &size);
    if (result != ERROR_SUCCESS) return result;
    if (size > capacity) size = capacity;
    if (wide)
        text = wideToUtf8(WideString(reinterpret_cast<const WCHAR*>(buffer.get()), size / sizeof(WCHAR)));
    else
        text = ansiToUtf8(std::string(reinterpret_cast<const char*>(buffer.get()), size));
    return ERROR_SUCCESS;
}

}  // namespace

bool HvlRegistryKey::open(HKEY root, const std::string& subKey)
{
    DWORD disposition = 0;
    LONG result;
    if (isWideMode() && wideApi.RegCreateKeyExW)
        result = wideApi.RegCreateKeyExW(root, utf8ToWide(subKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                         &key, &disposition);
    else
        result = RegCreateKeyExA(root, utf8ToAnsi(subKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 &disposition);
    openDisposition = disposition;
    return result == ERROR_SUCCESS;
}

uint32_t HvlRegistryKey::queryDword(const std::string& valueName, uint32_t fallback)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    return queryValue(key, valueName, &value, &size) == ERROR_SUCCESS ? value : fallback;
}

uint32_t HvlRegistryKey::queryDwordOrZero(const std::string& valueName) { return queryDword(valueName, 0); }

std::string HvlRegistryKey::queryString(const std::string& valueName, const std::string& fallback)
{
    bool wide = isWideMode() && wideApi.RegQueryValueExW;
    for (DWORD capacity = kFirstStringSize; capacity < kStringSizeLimit; capacity *= 2) {
        std::string text;
        LONG result = queryText(key, valueName, capacity, wide, text);
        if (result == ERROR_SUCCESS) return text;
        if (result != ERROR_MORE_DATA) break;
    }
    return fallback;
}

std::string HvlRegistryKey::queryStringOrEmpty(const std::string& valueName)
{
    return queryString(valueName, std::string());
}

uint32_t HvlRegistryKey::queryBytes(const std::string& valueName, void* buffer, uint32_t size)
{
    DWORD read = size;
    return queryValue(key, valueName, buffer, &read) == ERROR_SUCCESS ? read : 0;
}

bool HvlRegistryKey::setDword(const std::string& valueName, uint32_t value)
{
    DWORD data = value;
    return setValue(key, valueName, REG_DWORD, &data, sizeof data) == ERROR_SUCCESS;
}

bool HvlRegistryKey::setString(const std::string& valueName, const std::string& text)
{
    // The data carries its terminator.
    if (isWideMode() && wideApi.RegSetValueExW) {
        WideString wide = utf8ToWide(text);
        DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR));
        return setValue(key, valueName, REG_SZ, wide.c_str(), bytes) == ERROR_SUCCESS;
    }
    std::string ansi = utf8ToAnsi(text);
    return setValue(key, valueName, REG_SZ, ansi.c_str(), static_cast<DWORD>(ansi.size() + 1)) == ERROR_SUCCESS;
}

bool HvlRegistryKey::setBytes(const std::string& valueName, const void* data, uint32_t size)
{
    return setValue(key, valueName, REG_BINARY, data, size) == ERROR_SUCCESS;
}

bool HvlRegistryKey::close()
{
    if (RegCloseKey(key) != ERROR_SUCCESS) return false;
    key = nullptr;
    return true;
}

bool HvlRegistryKey::deleteKey(HKEY root, const std::string& subKey)
{
    LONG result;
    if (isWideMode() && wideApi.RegDeleteKeyW)
        result = wideApi.RegDeleteKeyW(root, utf8ToWide(subKey).c_str());
    else
        result = RegDeleteKeyA(root, utf8ToAnsi(subKey).c_str());
    return result == ERROR_SUCCESS;
}

HKEY HvlRegistryKey::keyHandle() const { return key; }
