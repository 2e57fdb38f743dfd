// A help page opened for the person: as HtmlHelpA opens it, and when the
// page is not there, or the desktop has no program that could show it, a
// message box names the page's file and says why, so that a help request
// never ends in silence.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

// TRUE when the page exists and was handed to the opener; FALSE after the
// message.
// While a ScopedHelpRecorder takes the requests there is no message.
NUVEX_PLATFORM_API BOOL ShowHelpPage(HWND owner, LPCSTR file);
