// The wizard's font: the system's default face for the default font's
// character set, so that texts in the user's language get a face that has
// their characters.
#include "platform/text_encoding.h"
#include "platform/win32/wide_api.h"
#include "ui/controls.h"
#include "ui/dpi.h"
#include "ui/window.h"

namespace {

BYTE defaultCharSet(HDC context)
{
    HGDIOBJ font = GetCurrentObject(context, OBJ_FONT);
    if (isWideMode() && wideApi.GetObjectW) {
        LOGFONTW record;
        ZeroMemory(&record, sizeof record);
        wideApi.GetObjectW(font, sizeof record, &record);
        return record.lfCharSet;
    }
    LOGFONTA record;
    ZeroMemory(&record, sizeof record);
    GetObjectA(font, sizeof record, &record);
    return record.lfCharSet;
}

}  // namespace

HFONT createUiFontForDpi(uint32_t points, int dpi)
{
    HDC context = CreateCompatibleDC(nullptr);
    const int height = MulDiv(static_cast<int>(points), dpi, 72);
    const BYTE charSet = defaultCharSet(context);
    DeleteDC(context);
    if (isWideMode() && wideApi.CreateFontW)
        return wideApi.CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charSet, 0, 0, 0, 0, nullptr);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charSet, 0, 0, 0, 0, nullptr);
}
