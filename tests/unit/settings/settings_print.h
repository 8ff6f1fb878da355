// Readable gtest output for settings comparisons: names and values instead
// of raw object bytes.
#pragma once

#include <ostream>

#include "settings/settings_format.h"

// gtest finds these PrintTo overloads by argument type and uses them to print values when an
// expectation on them fails.
inline void PrintTo(const SfxInfo& info, std::ostream* out)
{
    *out << "{" << info.windowWidth << "x" << info.windowHeight << ", " << info.fontPoints << " pt, silent "
         << info.silent << ", install " << info.installWording << ", document " << info.openDocument << ", program "
         << info.runProgram << "}";
}

inline void PrintTo(const SfxSettings& settings, std::ostream* out)
{
    PrintTo(settings.info, out);
    // Only non-empty slots are printed, one per line under the slot's name, so a mostly empty
    // settings object stays short.
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        if (!settings.texts[slot].empty())
            *out << "\n  " << sfxTextSlotName(slot) << " = \"" << std::string(settings.texts[slot]) << "\"";
}
