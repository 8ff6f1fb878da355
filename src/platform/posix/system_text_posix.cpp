// POSIX file systems take a name's bytes as they are.
#include "platform/text_encoding.h"

bool reachesSystemUnchanged(const HvlText&)
{
    return true;
}
