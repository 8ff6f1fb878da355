// Loads a program's icon group 101 the way its window and the task bar do,
// through LoadImage at each size asked, and prints what came back, one line
// per size:
//
//   kvx_icon_reader.exe FILE SIZE...
//   ICON <size> <width>x<height> <colour of the pixel at (size/2, 2*size/5), RRGGBB>
//   ICON <size> none                     (LoadImage failed)
//   ICON <size> unreadable               (no colour bitmap came back)
//
// Exit code 0 when every size loaded, 1 when one did not, 2 when the program
// cannot be read or the command line is wrong.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// The pixel at (x, y) of a colour bitmap, as 0xRRGGBB; false when unreadable.
bool pixelColour(HBITMAP colourBitmap, const BITMAP& bitmap, int x, int y, unsigned& colour)
{
    if (x >= bitmap.bmWidth || y >= bitmap.bmHeight) return false;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = -bitmap.bmHeight;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, colourBitmap, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != bitmap.bmHeight) return false;
    colour = pixels[static_cast<size_t>(y) * bitmap.bmWidth + x] & 0xFFFFFF;
    return true;
}

// Prints the line for one loaded icon.
void describeIcon(HICON icon, int size)
{
    ICONINFO info{};
    BITMAP bitmap{};
    unsigned colour = 0;
    bool readable = GetIconInfo(icon, &info) && info.hbmColor &&
                    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap) == sizeof bitmap &&
                    pixelColour(info.hbmColor, bitmap, size / 2, 2 * size / 5, colour);
    if (readable)
        std::printf("ICON %d %ldx%ld %06X\n", size, bitmap.bmWidth, bitmap.bmHeight, colour);
    else
        std::printf("ICON %d unreadable\n", size);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) return 2;
    HMODULE program = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!program) return 2;
    int result = 0;
    for (int i = 2; i < argc; ++i) {
        const int size = static_cast<int>(std::wcstol(argv[i], nullptr, 10));
        if (size <= 0) return 2;
        HICON icon = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(101), IMAGE_ICON, size, size, 0));
        if (!icon) {
            std::printf("ICON %d none\n", size);
            result = 1;
            continue;
        }
        describeIcon(icon, size);
        DestroyIcon(icon);
    }
    FreeLibrary(program);
    return result;
}
