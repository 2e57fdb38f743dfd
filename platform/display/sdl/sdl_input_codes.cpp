// SDL's key codes, typed characters and cursor shapes in the window
// system's terms (see sdl_input_codes.h).
#include "platform/display/sdl/sdl_input_codes.h"

#include "platform/user/winuser.h"

namespace nuvex::sdl {

// Virtual keys of SDL's key codes on a US keyboard.
int VirtualKeyOf(SDL_Keycode key)
{
    // SDL's letter key codes are the lower-case ASCII letters in one run, and letter virtual keys
    // are the upper-case ones, so SDLK_c gives 'A' + 2, that is 'C'.
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    // F13 and above fall outside this range and through to the switch's default, giving 0.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + (key - SDLK_F1);
    }
    // Only keypad 1 to 9 are covered here: SDLK_KP_5 gives VK_NUMPAD0 + 1 + 4, that is VK_NUMPAD0
    // + 5. Keypad 0 lies outside this range and is mapped in the switch below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    // Left and right modifier keys both give the side-less virtual key, so the result cannot tell
    // the two apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

SDL_SystemCursor SystemCursorOf(WORD id)
{
    // Any id not listed, 0 included, falls to the arrow, so the caller always gets a shape it can
    // create.
    switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

int Latin1Of(const char* utf8)
{
    const auto* b = reinterpret_cast<const unsigned char*>(utf8);
    // One byte below 0x80 followed by the terminator is plain ASCII and is returned as it is. b[1]
    // is read only once b[0] is known not to end the text, so an empty string falls through to 0.
    if (b[0] != 0 && b[0] < 0x80 && b[1] == 0) {
        return b[0];
    }
    // Lead bytes 0xC2 and 0xC3 with a single continuation byte cover code points 0x80 to 0xFF. For
    // 0xC3 0xA9 the result is (3 << 6) | 0x29 = 233.
    if ((b[0] == 0xC2 || b[0] == 0xC3) && (b[1] & 0xC0) == 0x80 && b[2] == 0) {
        return ((b[0] & 0x03) << 6) | (b[1] & 0x3F);
    }
    return 0;
}

} // namespace nuvex::sdl
