/*
 * Helpers for packing a source folder: converting POSIX times to Windows file times, and checking
 * one folder's names before they are packed.
 */
#include <algorithm>

#include "archive/entry_name.h"
#include "name_rules.h"
#include "pack/pack_error.h"
#include "source_tree.h"

uint64_t fileTimeFromUnix(int64_t seconds, int64_t nanoseconds)
{
    const int64_t epochDifference = 11644473600;  // seconds from 1601 to 1970
    // Counts 100 ns ticks since 1601. Unix second 0 gives 11644473600 × 10000000 =
    // 116444736000000000 ticks; earlier times that come out negative are clamped to 0.
    int64_t ticks = (seconds + epochDifference) * 10000000 + nanoseconds / 100;
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

void sortAndCheckNames(const std::string& folder, std::vector<std::string>& names, const std::string& prefix)
{
    // Byte order makes the packing order fixed and decides which name of a clashing pair is
    // reported.
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
        const std::string problem = componentProblem(n);
        if (!problem.empty()) throw PackError(folder + n + ": cannot be packed: " + problem);
        // Prefixed with `prefix`, the name is checked again as the whole entry name the extractor
        // will see.
        if (!isSafeEntryName(prefix + n))
            throw PackError(folder + n + ": cannot be packed: a name the extractor refuses");
    }
    if (auto clash = findCaseCollision(names))
        throw PackError(folder + names[clash->second] + ": cannot be packed: the same name as \"" +
                        names[clash->first] + "\" on Windows, where case does not count");
}
