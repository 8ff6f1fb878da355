// The table of wide functions: loaded before main, once, completely.
#include <gtest/gtest.h>

#include "platform/text_encoding.h"
#include "platform/win32/wide_api.h"
#include "wide_api_entries.h"

#include <vector>

namespace {

// Returns its argument unchanged; the tests pass table entries through it before comparing them
// with addresses from GetProcAddress.
const void* entryAddress(const void* p)
{
    return p;
}

struct NamedEntry {
    const char* name;
    const void* address;
};

// Expands KVX_ENTRY over KVX_FOR_EACH_WIDE_ENTRY, pairing each stringized name with the table's
// pointer, in the order of that list.
std::vector<NamedEntry> allEntries()
{
#define KVX_ENTRY(name) {#name, reinterpret_cast<const void*>(wideApi.name)},
    return {KVX_FOR_EACH_WIDE_ENTRY(KVX_ENTRY)};
#undef KVX_ENTRY
}

TEST(WideApi, LoadedBeforeMainWithEveryEntryResolved)
{
    EXPECT_EQ(wideApi.loaded, 1);
    EXPECT_NE(wideApi.user32, nullptr);
    EXPECT_NE(wideApi.gdi32, nullptr);
    EXPECT_NE(wideApi.kernel32, nullptr);
    EXPECT_NE(wideApi.shell32, nullptr);
    EXPECT_NE(wideApi.comdlg32, nullptr);
    EXPECT_NE(wideApi.advapi32, nullptr);
    std::vector<NamedEntry> entries = allEntries();
    // The entry list and kWideApiEntryCount must agree; a mismatch stops the test before the null
    // checks, whose messages name each unresolved entry.
    ASSERT_EQ(entries.size(), static_cast<size_t>(kWideApiEntryCount));
    for (const NamedEntry& e : entries)
        EXPECT_NE(e.address, nullptr) << e.name;
}

TEST(WideApi, EntriesAreTheSystemsOwnFunctions)
{
    EXPECT_EQ(entryAddress(reinterpret_cast<const void*>(wideApi.CreateFileW)),
              reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateFileW")));
    EXPECT_EQ(entryAddress(reinterpret_cast<const void*>(wideApi.RegQueryValueExW)),
              reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegQueryValueExW")));
}

TEST(WideApi, ASecondLoadDoesNothing)
{
    auto saved = wideApi.CopyFileW;  // an entry no code calls
    wideApi.CopyFileW = nullptr;
    // Loading again and querying the mode must leave the nulled entry alone; a load that resolved
    // again would restore CopyFileW and fail the check.
    loadWideApi();
    isWideMode();
    EXPECT_EQ(wideApi.CopyFileW, nullptr);
    // Restores the entry so later tests see the full table.
    wideApi.CopyFileW = saved;
}

}  // namespace
