/*
 * Holds the one function every message box goes through: showMessageBox calls it, and
 * setMessageBoxFunction swaps it, with null restoring messageBoxText.
 */
#include "extractor/message_box.h"

#include "platform/ui_text.h"

namespace {
MessageBoxFunction boxFunction = messageBoxText;
}  // namespace

int showMessageBox(HWND owner, const HvlText& text, const HvlText& caption, UINT type)
{
    return boxFunction(owner, text, caption, type);
}

MessageBoxFunction setMessageBoxFunction(MessageBoxFunction show)
{
    MessageBoxFunction previous = boxFunction;
    boxFunction = show ? show : messageBoxText;
    return previous;
}
