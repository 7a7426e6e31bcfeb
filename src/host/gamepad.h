// Pads through a gamepad layer (GLFW's on the desktop, the browser's
// "standard" mapping in a page): whatever order a pad's raw buttons and axes
// come in, its mapping gives them one layout, and that layout becomes the
// host's pad layout here. Pure functions, for any host.
#pragma once

// A gamepad's state in GLFW's layout (that of GLFWgamepadstate): buttons
// pressed 1 / released 0, sticks -1..1 with right and down positive,
// triggers -1 (released) .. 1.
enum {
    PAD_A,
    PAD_B,
    PAD_X,
    PAD_Y,
    PAD_LB,
    PAD_RB,
    PAD_BACK,
    PAD_START,
    PAD_GUIDE,
    PAD_LEFT_THUMB,
    PAD_RIGHT_THUMB,
    PAD_UP,
    PAD_RIGHT,
    PAD_DOWN,
    PAD_LEFT,
    PAD_BUTTONS
};
enum { PAD_LEFT_X, PAD_LEFT_Y, PAD_RIGHT_X, PAD_RIGHT_Y, PAD_LT, PAD_RT, PAD_AXES };

struct HostGamepad {
    unsigned char buttons[PAD_BUTTONS];
    float axes[PAD_AXES];
};

// The host's pad layout, the one the pad tables give every pad: buttons 0-7 are
// A, B, X, Y, LB, RB, Back, Start, 8-11 the d-pad's left, up, right and down,
// 12 and 13 the sticks' own buttons; the two sticks read with up and left
// negative; joyz holds the two triggers, 0 released to 1.
void bb_host_MapGamepad(const HostGamepad& pad, float joyx[2], float joyy[2], float joyz[2], bool buttons[32]);

// A pad with the browser's "standard" mapping (buttons: A, B, X, Y, LB, RB,
// LT, RT, Back, Start, the sticks' buttons, d-pad up, down, left, right,
// Guide; axes: the two sticks, right and down positive) in GLFW's layout.
// Buttons and axes beyond the counts given read as released and centred.
HostGamepad bb_host_GamepadFromStandard(const bool* pressed, const float* values, int buttonCount, const float* axes,
                                        int axisCount);
