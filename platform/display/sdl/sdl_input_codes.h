// SDL's key codes, typed characters and cursor shapes in the window
// system's terms: virtual keys, 8-bit characters and system cursors.
#pragma once

#include <SDL.h>

#include "platform/base/types.h"

namespace nuvex::sdl {

// The virtual key of an SDL key code on a US keyboard; 0 for a key the
// window system has no virtual key for.
int VirtualKeyOf(SDL_Keycode key);
// SDL's system cursor for a system cursor id (IDC_*); the arrow for any other.
SDL_SystemCursor SystemCursorOf(WORD id);
// The byte of a UTF-8 text as an 8-bit (Latin-1) character; 0 when the
// text is not one such character.
int Latin1Of(const char* utf8);

} // namespace nuvex::sdl
