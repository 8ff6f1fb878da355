// Writer side of the settings tree: "KVXS" with its "INFO" and "DATA" leaves.
#pragma once

#include <cstdint>

#include "settings/settings_format.h"

class HvlStream;

// Writes the whole tree with the "KVXS" header at `offset`. Returns the
// tree's image size (header plus padded body), which is where the next root
// belongs, or 0 when a text is too long to store or the stream refuses a
// write.
uint64_t writeSettingsTree(HvlStream& stream, uint64_t offset, const SfxSettings& settings);
