// One registry key opened for reading, with its text values read as UTF-8.
// Each call uses the wide or the ANSI registry function by the text mode.
// Nothing here writes to the registry or creates a key. Failures come back
// as false or the caller's default; nothing throws.
#pragma once

#include <windows.h>

#include "core/text.h"

class HvlRegistryKey {
public:
    HvlRegistryKey() = default;
    // Does not close the key: call close for that.
    virtual ~HvlRegistryKey() = default;

    // Opens an existing key for reading only; a missing key stays missing.
    virtual bool open(HKEY root, const HvlText& subKey);
    // A REG_SZ value, or a REG_EXPAND_SZ value with its environment
    // variables expanded, up to its first terminator. Values of other types,
    // of 512 KiB and more, or that cannot be expanded give the fallback.
    virtual HvlText queryString(const HvlText& valueName, const HvlText& fallback);
    virtual bool close();

private:
    HKEY key = nullptr;
};
