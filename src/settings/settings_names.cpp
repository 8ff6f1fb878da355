/*
 * Maps text slot numbers to their enumerator names and back, using a name table expanded from the
 * same slot list as the enum, so that entry i names slot i.
 */
#include "settings/settings_format.h"

#include <iterator>

namespace {

const char* const slotNames[] = {
#define KVX_TEXT_SLOT_NAME(name, english, comment) #name,
    KVX_TEXT_SLOTS(KVX_TEXT_SLOT_NAME)
#undef KVX_TEXT_SLOT_NAME
};
static_assert(std::size(slotNames) == kSfxTextCount);

}  // namespace

const char* sfxTextSlotName(uint32_t slot)
{
    return slot < kSfxTextCount ? slotNames[slot] : nullptr;
}

bool findSfxTextSlot(const HvlText& name, uint32_t& slot)
{
    for (uint32_t i = 0; i < kSfxTextCount; ++i) {
        if (name == slotNames[i]) {
            slot = i;
            return true;
        }
    }
    return false;
}
