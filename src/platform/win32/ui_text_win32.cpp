/*
 * Wraps message boxes, window creation, text measuring and dialog item text so that callers pass
 * and get UTF-8. In wide mode each wrapper converts to UTF-16 and calls the wide function, using a
 * table entry only when it resolved. Otherwise it converts to the ANSI code page and calls the "A"
 * function. Text that is shown uses the ForDisplay conversions, while the window class name and
 * text read back use the plain ones.
 */
#include "platform/ui_text.h"

#include <memory>

#include "platform/text_encoding.h"
#include "platform/win32/wide_api.h"

int messageBoxText(HWND owner, const HvlText& text, const HvlText& caption, UINT type)
{
    if (isWideMode())
        return MessageBoxW(owner, utf8ToWideForDisplay(text).c_str(), utf8ToWideForDisplay(caption).c_str(), type);
    return MessageBoxA(owner, utf8ToAnsiForDisplay(text).c_str(), utf8ToAnsiForDisplay(caption).c_str(), type);
}

HWND createWindowText(DWORD exStyle, const HvlText& className, const HvlText& windowName, DWORD style, int x, int y,
                      int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    if (isWideMode() && wideApi.CreateWindowExW)
        return wideApi.CreateWindowExW(exStyle, utf8ToWide(className).c_str(), utf8ToWideForDisplay(windowName).c_str(),
                                       style, x, y, width, height, parent, menu, instance, parameter);
    return CreateWindowExA(exStyle, utf8ToAnsi(className).c_str(), utf8ToAnsiForDisplay(windowName).c_str(), style, x,
                           y, width, height, parent, menu, instance, parameter);
}

bool measureText(HDC context, const HvlText& text, SIZE* size)
{
    if (isWideMode()) {
        WideString wide = utf8ToWideForDisplay(text);
        // The size is counted in UTF-16 units in wide mode and in bytes in ANSI mode, which is
        // what each call expects.
        return GetTextExtentPoint32W(context, wide.c_str(), static_cast<int>(wide.size()), size) != 0;
    }
    HvlText ansi = utf8ToAnsiForDisplay(text);
    return GetTextExtentPoint32A(context, ansi.c_str(), static_cast<int>(ansi.size()), size) != 0;
}

void setItemText(HWND dialog, int id, const HvlText& text)
{
    if (isWideMode() && wideApi.SetDlgItemTextW) {
        wideApi.SetDlgItemTextW(dialog, id, utf8ToWideForDisplay(text).c_str());
        return;
    }
    SetDlgItemTextA(dialog, id, utf8ToAnsiForDisplay(text).c_str());
}

namespace {

// Room for the control's whole text and the terminator. The length is exact
// in wide mode and may be larger than the text in ANSI mode.
size_t itemTextCapacity(LRESULT length)
{
    const LRESULT most = 0x7FFFFFFE;  // the calls take an int count
    // A negative length counts as zero, so the buffer always holds at least the terminator; for
    // example, a reported length of 5 gives a capacity of 6.
    return static_cast<size_t>(length < 0 ? 0 : length > most ? most : length) + 1;
}

}  // namespace

HvlText getItemText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Both entries are needed, because the length comes from SendMessageW and the text from
    // GetDlgItemTextW.
    if (isWideMode() && wideApi.GetDlgItemTextW && wideApi.SendMessageW) {
        const size_t capacity = itemTextCapacity(wideApi.SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
        std::unique_ptr<WCHAR[]> buffer(new WCHAR[capacity]());
        UINT n = wideApi.GetDlgItemTextW(dialog, id, buffer.get(), static_cast<int>(capacity));
        // The returned count excludes the terminator; the clamp keeps the string built from the
        // buffer within its capacity whatever the call reports.
        if (n >= capacity) n = static_cast<UINT>(capacity - 1);
        return wideToUtf8(WideString(buffer.get(), n));
    }
    const size_t capacity = itemTextCapacity(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0));
    std::unique_ptr<char[]> buffer(new char[capacity]());
    UINT n = GetDlgItemTextA(dialog, id, buffer.get(), static_cast<int>(capacity));
    if (n >= capacity) n = static_cast<UINT>(capacity - 1);
    return ansiToUtf8(HvlText(buffer.get(), n));
}
