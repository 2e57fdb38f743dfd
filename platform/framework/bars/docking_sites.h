// The list of bars that dock on each frame, shared by the dock bars and the
// bar layout that docks them back where they were.
#pragma once

#include "platform/framework/bars/controlbar.h"

// Adds `bar` to the bars that dock on `frame` (once) and makes `frame` its
// dock site.
void RememberDockedBar(CWnd* frame, CControlBar* bar);
