// The numbers the host shares with every layer above it: host key codes and
// the flags of a window request. Each is defined here and nowhere else.
#pragma once

// Host key codes, 1 to 511: mouse buttons, keyboard keys, joystick buttons
// and touches share one space, and the input state keeps a flag per code.
enum {
    KEY_LMB = 1,  // mouse button b is KEY_LMB + b
    KEY_RMB = 2,
    KEY_MMB = 3,

    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_SHIFT = 16,    // either shift key
    KEY_CONTROL = 17,  // either control key
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_PAGEUP = 33,
    KEY_PAGEDOWN = 34,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_INSERT = 45,
    KEY_DELETE = 46,

    // Digits and letters are their upper-case ASCII codes.
    KEY_0 = '0',
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    KEY_A = 'A',
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,

    KEY_NUM0 = 96,
    KEY_NUM1,
    KEY_NUM2,
    KEY_NUM3,
    KEY_NUM4,
    KEY_NUM5,
    KEY_NUM6,
    KEY_NUM7,
    KEY_NUM8,
    KEY_NUM9,
    KEY_NUMMULTIPLY = 106,
    KEY_NUMADD = 107,
    KEY_NUMSUBTRACT = 109,
    KEY_NUMDECIMAL = 110,
    KEY_NUMDIVIDE = 111,
    KEY_F1 = 112,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,

    KEY_SEMICOLON = 186,
    KEY_EQUALS = 187,
    KEY_COMMA = 188,
    KEY_MINUS = 189,
    KEY_PERIOD = 190,
    KEY_SLASH = 191,
    KEY_TILDE = 192,  // the grave accent key
    KEY_OPENBRACKET = 219,
    KEY_BACKSLASH = 220,
    KEY_CLOSEBRACKET = 221,
    KEY_QUOTES = 222,

    KEY_JOY0 = 256,    // joystick button b of unit u is KEY_JOY0 + 32 * u + b
    KEY_TOUCH0 = 384,  // finger f is KEY_TOUCH0 + f; KEY_TOUCH0 doubles KEY_LMB
    KEY_BACK = 416,    // no source on this host
    KEY_CLOSE = 432,   // the window was closed
};

// Flags of a window request (SetDeviceWindow); the game asks for
// WINDOW_RESIZABLE | WINDOW_DECORATED at 640 x 480, or WINDOW_FULLSCREEN at
// the desktop's size.
enum {
    WINDOW_FULLSCREEN = 1,
    WINDOW_RESIZABLE = 2,
    WINDOW_DECORATED = 4,
    WINDOW_FLOATING = 8,  // always on top
    WINDOW_DEPTH_BUFFER = 16,
    WINDOW_SINGLE_BUFFER = 32,
    WINDOW_SECOND_MONITOR = 64,  // full screen on the second monitor
};
