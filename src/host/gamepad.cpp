/*
 * Turns a pad in GLFW's layout into the host's joystick arrays, and builds such a pad from one
 * with the browser's standard mapping, so pads in a page end up in the same host layout as desktop
 * ones.
 */
#include "host/gamepad.h"

void bb_host_MapGamepad(const HostGamepad& pad, float joyx[2], float joyy[2], float joyz[2], bool buttons[32]) {
    joyx[0] = pad.axes[PAD_LEFT_X];
    joyy[0] = pad.axes[PAD_LEFT_Y];
    joyx[1] = pad.axes[PAD_RIGHT_X];
    joyy[1] = pad.axes[PAD_RIGHT_Y];
    // Triggers go from -1..1 to 0..1: released (-1) gives 0, half-pulled (0) gives 0.5.
    joyz[0] = (pad.axes[PAD_LT] + 1) * 0.5f;
    joyz[1] = (pad.axes[PAD_RT] + 1) * 0.5f;
    // Host button m is the pad's button kHost[m].
    static const int kHost[] = {PAD_A,     PAD_B,    PAD_X,  PAD_Y,     PAD_LB,   PAD_RB,         PAD_BACK,
                                PAD_START, PAD_LEFT, PAD_UP, PAD_RIGHT, PAD_DOWN, PAD_LEFT_THUMB, PAD_RIGHT_THUMB};
    const int mapped = (int)(sizeof kHost / sizeof kHost[0]);
    // Only the 14 mapped host buttons can be pressed; buttons 14 to 31 always read false, and
    // Guide has no host button.
    for (int m = 0; m < 32; ++m) buttons[m] = m < mapped && pad.buttons[kHost[m]] != 0;
}

HostGamepad bb_host_GamepadFromStandard(const bool* pressed, const float* values, int buttonCount, const float* axes,
                                        int axisCount) {
    // The standard mapping's button for each of GLFW's, in GLFW's order.
    static const int kStandard[PAD_BUTTONS] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14};
    enum { STANDARD_LT = 6, STANDARD_RT = 7 };
    HostGamepad pad{};
    // A standard button at or past buttonCount reads released, e.g. Guide (standard 16) on a pad
    // reporting 16 buttons.
    for (int b = 0; b < PAD_BUTTONS; ++b) pad.buttons[b] = kStandard[b] < buttonCount && pressed[kStandard[b]] ? 1 : 0;
    for (int a = 0; a < 4; ++a) pad.axes[a] = a < axisCount ? axes[a] : 0.0f;
    // Triggers are analogue buttons there, 0 to 1.
    pad.axes[PAD_LT] = (STANDARD_LT < buttonCount ? values[STANDARD_LT] : 0.0f) * 2 - 1;
    pad.axes[PAD_RT] = (STANDARD_RT < buttonCount ? values[STANDARD_RT] : 0.0f) * 2 - 1;
    return pad;
}
