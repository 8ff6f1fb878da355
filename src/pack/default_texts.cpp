/*
 * Supplies built-in self-extractor settings: English texts for every slot in the KVX_TEXT_SLOTS
 * list, plus window and font defaults.
 */
#include "pack/default_texts.h"

#include <iterator>

namespace {

const char* const englishTexts[] = {
#define KVX_TEXT_SLOT_ENGLISH(name, english, comment) english,
    KVX_TEXT_SLOTS(KVX_TEXT_SLOT_ENGLISH)
#undef KVX_TEXT_SLOT_ENGLISH
};
// Fails the build if the slot list and kSfxTextCount disagree.
static_assert(std::size(englishTexts) == kSfxTextCount);

}  // namespace

SfxInfo defaultSfxInfo()
{
    SfxInfo info;
    info.windowWidth = 480;
    info.windowHeight = 240;
    info.fontPoints = 9;
    return info;
}

SfxTextTable defaultSfxTexts()
{
    SfxTextTable texts;
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        texts[slot] = englishTexts[slot];
    return texts;
}

SfxSettings defaultSfxSettings()
{
    return SfxSettings{defaultSfxInfo(), defaultSfxTexts()};
}
