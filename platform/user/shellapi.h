// Files dropped from the desktop. A window that accepts them
// (DragAcceptFiles, WS_EX_ACCEPTFILES) gets WM_DROPFILES with an HDROP in
// wParam; DragQueryFileA reads the names, DragQueryPoint where they fell
// (client coordinates of that window), and DragFinish frees the handle.
// The display back-end hands a drop of the desktop to DropFilesAt; tests
// drop through the same call.
#pragma once

#include <string>
#include <vector>

#include "platform/base/api.h"
#include "platform/base/types.h"

struct HDROP__;
using HDROP = HDROP__*;

// Sets or clears WS_EX_ACCEPTFILES.
NUVEX_PLATFORM_API void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFFFFFF: the number of files. Otherwise the length of name
// `index` without its terminating zero; with a buffer, the name is copied
// (cut to size - 1 characters) and the number of characters copied
// answered. 0 for an unknown handle or index.
NUVEX_PLATFORM_API UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
// Where the files fell, in client coordinates of the window that got them;
// TRUE when that point lies in its client area.
NUVEX_PLATFORM_API BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the handle; an unknown handle is ignored.
NUVEX_PLATFORM_API void DragFinish(HDROP drop);

// The desktop dropped `files` at the screen point: WM_DROPFILES is posted
// to the window there that accepts files, or the nearest of its parents
// that does. FALSE (and nothing posted) when none accepts them or there are
// no files.
NUVEX_PLATFORM_API BOOL DropFilesAt(POINT screen, const std::vector<std::string>& files);
// The same for a drop on the window itself (the desktop gave no point
// inside it): the point is the middle of its client area.
NUVEX_PLATFORM_API BOOL DropFilesOn(HWND window, const std::vector<std::string>& files);
