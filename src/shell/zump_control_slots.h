// The offsets within a block of the control table bb_zump_ZUMP_Control, the
// blocks, and the player numbers PlayKey and the axis readers take.
#pragma once

enum {
    CTL_UP = 0,  // direction flags, 1 while held
    CTL_LEFT = 3,
    CTL_RIGHT = 5,
    CTL_DOWN = 8,
    CTL_BUTTON0 = 10,  // buttons 0-5 held, at 10-15
    CTL_BUTTON1 = 11,
    CTL_BUTTON2 = 12,
    CTL_BUTTON3 = 13,
    CTL_BUTTON4 = 14,
    CTL_BUTTON5 = 15,
    CTL_BACK = 20,    // the back or menu button: Escape and its kin, a pad's back
    CTL_AXIS_X = 21,  // the eased main axis, -1..1; kept between updates
    CTL_AXIS_Y = 22,
    CTL_STICK2_X = 31,  // a pad's second stick, set only outside the dead zone
    CTL_STICK2_Y = 32,
    // Not a slot: PlayKey reads this offset as CTL_BACK, so screens may ask
    // for the back button by either number.
    CTL_BACK_ALIAS = 99,
};
enum { CTL_BUTTONS = 6 };

// Block bases: the keyboard first, then joysticks 0-3. With mixing on, the
// keyboard is added into joystick 0's block, which then holds every device.
enum { CTL_BLOCK_SIZE = 100, CTL_BLOCKS = 5, CTL_KEYBOARD_BLOCK = 0, CTL_JOY0_BLOCK = 100 };

// Player numbers: the main player (joystick 0's block, mixed), the sum over
// every device, the keyboard alone.
enum { CTL_MAIN_PLAYER = -1, CTL_ANY_DEVICE = -2, CTL_KEYBOARD_ONLY = -3 };

// bb_zump_KeyPadMouse: the input method whose button icons the text shows.
enum { INPUT_KEYBOARD = 0, INPUT_PAD = 1, INPUT_POINTER = 2 };
