// The header of the pictures our own code draws into and reads back: 32
// bits a pixel, rows from the top, no compression.
#pragma once

#include "platform/gdi/gdi.h"

// The BITMAPINFO of a top-down 32-bit picture of width x height, for
// CreateDIBSection, GetDIBits and SetDIBitsToDevice.
inline BITMAPINFO TopDownBitmapInfo(LONG width, LONG height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
