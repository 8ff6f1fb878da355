// Text that is only shown to the user: a malformed sequence or a character
// the code page lacks must not blank a whole message, as the path forms do.
#include "platform/text_encoding.h"
#include "platform/utf8_decoder.h"

WideString utf8ToWideForDisplay(const HvlText& text)
{
    const size_t length = utf8::lengthToNul(text.data(), text.size());
    WideString wide(length, WideUnit(0));  // one unit per byte at most
    wide.resize(utf8BufferToWide(&wide[0], text.data(), length));
    return wide;
}

HvlText utf8ToAnsiForDisplay(const HvlText& text)
{
    const size_t length = utf8::lengthToNul(text.data(), text.size());
    HvlText ansi(2 * length, '\0');  // two bytes per input byte at most
    ansi.resize(utf8BufferToAnsi(&ansi[0], text.data(), length));
    return ansi;
}
