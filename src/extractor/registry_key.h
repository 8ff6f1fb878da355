// One open registry key with typed value reads and writes. Texts are UTF-8;
// each call uses the wide or the ANSI registry function by the text mode.
// Failures come back as false, 0 or the caller's default; nothing throws.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class HvlRegistryKey {
public:
    // Dispositions reported by open.
    static constexpr uint32_t kCreatedNewKey = REG_CREATED_NEW_KEY;          // 1
    static constexpr uint32_t kOpenedExistingKey = REG_OPENED_EXISTING_KEY;  // 2

    HvlRegistryKey() = default;
    // Does not close the key: call close for that.
    virtual ~HvlRegistryKey() = default;

    // Opens the key with full access, creating it when missing.
    virtual bool open(HKEY root, const std::string& subKey);
    virtual uint32_t queryDword(const std::string& valueName, uint32_t fallback);
    virtual uint32_t queryDwordOrZero(const std::string& valueName);
    // Reads the value as text whatever its stored type, up to its first
    // terminator. Values of 512 KiB and more give the fallback.
    virtual std::string queryString(const std::string& valueName, const std::string& fallback);
    virtual std::string queryStringOrEmpty(const std::string& valueName);
    // Bytes read into `buffer`, 0 on failure (a value larger than `size` too).
    virtual uint32_t queryBytes(const std::string& valueName, void* buffer, uint32_t size);
    virtual bool setDword(const std::string& valueName, uint32_t value);
    virtual bool setString(const std::string& valueName, const std::string& text);
    virtual bool setBytes(const std::string& valueName, const void* data, uint32_t size);
    // Closes the key; keyHandle is null afterwards.
    virtual bool close();
    // Deletes root\subKey (which must have no sub-keys); uses no field.
    virtual bool deleteKey(HKEY root, const std::string& subKey);
    virtual HKEY keyHandle() const;

    uint32_t disposition() const { return openDisposition; }

private:
    HKEY key = nullptr;
    uint32_t openDisposition = 0;
};
