// Which of the archive reader's messages the user sees, and in which words:
// each shown code names a text slot (optionally followed by a line feed and
// the reader's argument) and a caption slot.
#pragma once

#include <cstdint>
#include "core/text.h"

#include "settings/settings_format.h"

struct ReaderMessageText {
    HvlText text;
    HvlText caption;
};

// False for the codes that show nothing (the per-file notices, the overwrite
// question, anything unknown).
bool describeReaderMessage(uint32_t code, const HvlText& argument, const SfxTextTable& texts, ReaderMessageText& shown);
