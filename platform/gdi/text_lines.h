// The lines DrawText makes of a text: for a caller that shows the text in a
// control of its own (a scrolling field) broken as a label would break it.
#pragma once

#include <string>
#include <vector>

#include "platform/base/api.h"
#include "platform/base/types.h"

// The lines DrawText makes of `text` in the DC's font for a rectangle
// `width` pixels wide with `format` (line breaks, DT_WORDBREAK,
// DT_EXPANDTABS, the prefix characters unless DT_NOPREFIX), without their
// line ends; empty when the DC has no font.
NUVEX_PLATFORM_API std::vector<std::string> DrawTextLines(HDC dc, const std::string& text, int width, UINT format);
