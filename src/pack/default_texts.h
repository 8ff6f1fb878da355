// Built-in English settings: what a new self-extractor says and how it looks
// when its author configures nothing.
#pragma once

#include "settings/settings_format.h"

SfxInfo defaultSfxInfo();        // 480 x 240 window, 9-point font, every switch off
SfxTextTable defaultSfxTexts();  // slots 0 to 3 (product, destination, document, program) left for the author
SfxSettings defaultSfxSettings();
