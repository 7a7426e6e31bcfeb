/*
 * Turns raw input into the shared control tables that screens read. Each update,
 * bb_zump_MergePointers runs first and fills the pointer table and the drag stick.
 * bb_zump_DoControls then clears the per-update slots, fills the keyboard block from a key table
 * and each joystick block from its device, and passes every block through one easing step. If
 * mixing is on, it also adds the keyboard into joystick 0's block. The readers then choose a block
 * by player number, and the pointer queries scan the touch slots; all of them see only what those
 * two calls last wrote.
 */
#include "shell/zump_controls.h"

#include <cmath>
#include <cstring>

#include "app/input_device.h"
#include "host/host_codes.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_screen.h"

float bb_zump_ZUMP_Touch[128];
int bb_zump_mdAll;
int bb_zump_mx, bb_zump_my;
int bb_zump_mwx, bb_zump_mwy;
int bb_zump_msx, bb_zump_msy;
int bb_zump_mPadcx, bb_zump_mPadcy;
float bb_zump_mPadx, bb_zump_mPady;
float bb_zump_ZUMP_Control[CTL_BLOCKS * CTL_BLOCK_SIZE];
int bb_zump_KeyPadMouse;
int bb_zump_kdis[KDIS_SLOTS];
int bb_zump_mdis[KDIS_SLOTS];
int bb_zump_Joy_Disable[10];

namespace {

// Stick readings whose magnitude is below this count as centred.
const float kDeadZone = 0.3f;

// Host key codes of the keyboard block, up to four keys per control; 0 ends a list.
struct KeyRow {
    int offset;
    int keys[4];
};
const KeyRow kKeyboard[] = {
    {CTL_UP, {KEY_UP, KEY_W, KEY_NUM8, 0}},
    {CTL_DOWN, {KEY_DOWN, KEY_S, KEY_NUM2, KEY_NUM5}},
    {CTL_LEFT, {KEY_LEFT, KEY_A, KEY_NUM4, 0}},
    {CTL_RIGHT, {KEY_RIGHT, KEY_D, KEY_NUM6, 0}},
    {CTL_BUTTON0, {KEY_Z, KEY_J, KEY_SPACE, KEY_ENTER}},
    {CTL_BUTTON1, {KEY_X, KEY_K, KEY_CONTROL, 0}},
    {CTL_BUTTON2, {KEY_C, KEY_L, KEY_SHIFT, 0}},
    {CTL_BUTTON3, {KEY_V, KEY_I, 0, 0}},
    {CTL_BUTTON4, {KEY_B, KEY_U, 0, 0}},
    {CTL_BUTTON5, {KEY_N, KEY_O, 0, 0}},
    {CTL_BACK, {KEY_ESCAPE, KEY_TILDE, KEY_DELETE, KEY_BACKSPACE}},
};

// On the name screen the keys that type a character type it and nothing
// else, and Backspace and Delete edit the name: none of them is a control
// there.
bool NameScreenKey(int key) {
    // KEY_TILDE and KEY_SPACE are included because they also belong to control rows, so typing
    // them on the name screen must not also press back or button 0.
    return (key >= KEY_A && key <= KEY_Z) || (key >= KEY_NUM0 && key <= KEY_NUM9) || key == KEY_SPACE ||
           key == KEY_TILDE || key == KEY_BACKSPACE || key == KEY_DELETE;
}

// Offsets rebuilt from scratch every update; the eased axes are not among them.
const int kCleared[] = {CTL_UP,      CTL_LEFT,    CTL_RIGHT,   CTL_DOWN, CTL_BUTTON0,  CTL_BUTTON1, CTL_BUTTON2,
                        CTL_BUTTON3, CTL_BUTTON4, CTL_BUTTON5, CTL_BACK, CTL_STICK2_X, CTL_STICK2_Y};

float Clamp1(float v) { return v < -1 ? -1 : (v > 1 ? 1 : v); }

// Moves v by step towards 0 without crossing it.
float EaseToZero(float v, float step) {
    // Example with step 0.25: a released axis at 0.8 goes to 0.55, then 0.3, then 0.05, then 0,
    // and never past 0.
    if (v > 0) return v - step < 0 ? 0 : v - step;
    if (v < 0) return v + step > 0 ? 0 : v + step;
    return v;
}

// A scale of zero or less falls back to 1, so the divisions in bb_zump_MergePointers never divide
// by zero.
float Scale() { return bb_zump_ZUMP_Scale > 0 ? bb_zump_ZUMP_Scale : 1; }

// Easing, digital steps, analogue override and direction flags of one block,
// whose held flags are already set; (f, g) is the block's first stick.
void BuildBlock(float* b, float f, float g) {
    bool up = b[CTL_UP] != 0, down = b[CTL_DOWN] != 0, left = b[CTL_LEFT] != 0, right = b[CTL_RIGHT] != 0;
    // The axis eases back only when no direction or stick pushes it. Holding right from 0 gives
    // 0.4, then 0.8, then 1 after clamping.
    if (!left && !right && f == 0) b[CTL_AXIS_X] = EaseToZero(b[CTL_AXIS_X], 0.25f);
    if (!up && !down && g == 0) b[CTL_AXIS_Y] = EaseToZero(b[CTL_AXIS_Y], 0.25f);
    if (left) b[CTL_AXIS_X] -= 0.4f;
    if (right) b[CTL_AXIS_X] += 0.4f;
    if (up) b[CTL_AXIS_Y] -= 0.4f;
    if (down) b[CTL_AXIS_Y] += 0.4f;
    b[CTL_AXIS_X] = Clamp1(b[CTL_AXIS_X]);
    b[CTL_AXIS_Y] = Clamp1(b[CTL_AXIS_Y]);
    // A stick outside the dead zone replaces the eased value outright instead of adding to it.
    if (std::fabs(f) >= kDeadZone || std::fabs(g) >= kDeadZone) {
        b[CTL_AXIS_X] = f;
        b[CTL_AXIS_Y] = g;
    }
    // The direction flags are set again from the stick, so pushing a stick past the dead zone also
    // reads as a held direction.
    b[CTL_UP] = (up || g < -kDeadZone) ? 1 : 0;
    b[CTL_LEFT] = (left || f < -kDeadZone) ? 1 : 0;
    b[CTL_RIGHT] = (right || f > kDeadZone) ? 1 : 0;
    b[CTL_DOWN] = (down || g > kDeadZone) ? 1 : 0;
}

void BuildJoystick(int j) {
    float* b = bb_zump_ZUMP_Control + CTL_JOY0_BLOCK + CTL_BLOCK_SIZE * j;
    for (int n = 0; n < CTL_BUTTONS; ++n)
        if (bb_input_JoyDown(n, j)) b[CTL_BUTTON0 + n] = 1;
    // Joystick buttons 6, 7 and 14 all count as back, and buttons 8-11 below act as the digital
    // directions.
    if (bb_input_JoyDown(6, j) || bb_input_JoyDown(7, j) || bb_input_JoyDown(14, j)) b[CTL_BACK] = 1;
    if (bb_input_JoyDown(8, j)) b[CTL_LEFT] = 1;
    if (bb_input_JoyDown(9, j)) b[CTL_UP] = 1;
    if (bb_input_JoyDown(10, j)) b[CTL_RIGHT] = 1;
    if (bb_input_JoyDown(11, j)) b[CTL_DOWN] = 1;

    float x2 = bb_input_JoyX(1, j), y2 = bb_input_JoyY(1, j);
    if (bb_zump_ZUMP_Set[SET_INVERT_STICK2] == 1) y2 = -y2;
    // The second stick is written only outside the dead zone; otherwise it keeps the zero that
    // kCleared put there this update.
    if (std::fabs(x2) > kDeadZone || std::fabs(y2) > kDeadZone) {
        b[CTL_STICK2_X] = x2;
        b[CTL_STICK2_Y] = y2;
    }

    float f = bb_input_JoyX(0, j), g = bb_input_JoyY(0, j);
    if (bb_zump_ZUMP_Set[SET_INVERT_STICK1] == 1) g = -g;
    // A first stick inside the dead zone is zeroed, so BuildBlock eases the axes exactly as it
    // would for a keyboard.
    if (std::fabs(f) < kDeadZone && std::fabs(g) < kDeadZone) f = g = 0;
    BuildBlock(b, f, g);
}

// The block PlayKey and the axis readers use for a player number, or null.
const float* BlockFor(int who) {
    if (who == CTL_MAIN_PLAYER && bb_zump_ZUMP_MixControls == 1) return bb_zump_ZUMP_Control + CTL_JOY0_BLOCK;
    // When mixing is off, the main player (-1) lands on block 0, the keyboard; players 0-3 get
    // their own joystick blocks. Any other number gets null.
    if (who >= CTL_MAIN_PLAYER && who <= 3) return bb_zump_ZUMP_Control + CTL_JOY0_BLOCK + CTL_BLOCK_SIZE * who;
    return nullptr;
}

float Axis(int who, int stick, int mainOffset, int secondOffset, float pad) {
    // While the pointer is down, the drag stick answers for every player number of 0 or less, on
    // either stick.
    if (bb_zump_mdAll >= 1 && who <= 0) return pad;
    const float* b = BlockFor(who);
    if (!b) return 0;
    return b[stick == 0 ? mainOffset : secondOffset];
}

}  // namespace

void bb_zump_controls_Init() {
    std::memset(bb_zump_ZUMP_Touch, 0, sizeof bb_zump_ZUMP_Touch);
    bb_zump_mdAll = bb_zump_mx = bb_zump_my = 0;
    bb_zump_mwx = bb_zump_mwy = bb_zump_msx = bb_zump_msy = 0;
    bb_zump_mPadcx = bb_zump_mPadcy = 0;
    bb_zump_mPadx = bb_zump_mPady = 0;
    std::memset(bb_zump_ZUMP_Control, 0, sizeof bb_zump_ZUMP_Control);
    bb_zump_KeyPadMouse = 0;
    std::memset(bb_zump_kdis, 0, sizeof bb_zump_kdis);
    std::memset(bb_zump_mdis, 0, sizeof bb_zump_mdis);
    std::memset(bb_zump_Joy_Disable, 0, sizeof bb_zump_Joy_Disable);
}

void bb_zump_MergePointers() {
    float* t = bb_zump_ZUMP_Touch;
    float scale = Scale();
    // The mouse is the primary pointer unless a touch is down; the first touch found then replaces
    // it.
    t[100] = bb_input_MouseDown(0) ? 1 : 0;
    t[101] = bb_input_MouseX() / scale;
    t[102] = bb_input_MouseY() / scale;
    t[0] = 0;
    bool primary = false;
    for (int n = 0; n < 10; ++n) {
        t[10 * n] = 0;
        if (!bb_input_TouchDown(n)) continue;
        float x = bb_input_TouchX(n) / scale, y = bb_input_TouchY(n) / scale;
        t[10 * n] = 1;
        t[10 * n + 1] = x;
        t[10 * n + 2] = y;
        if (!primary) {
            primary = true;
            t[100] = 1;
            t[101] = x;
            t[102] = y;
        }
    }
    // The pointer position is truncated to whole virtual units here.
    bb_zump_mdAll = (int)t[100];
    bb_zump_mx = (int)t[101];
    bb_zump_my = (int)t[102];

    if (bb_zump_mdAll > 0) {
        // An anchor of -100 means no drag is under way; the first update of a press sets the
        // anchor where the pointer is.
        if (bb_zump_mPadcx == -100) {
            bb_zump_mPadcx = bb_zump_mx;
            bb_zump_mPadcy = bb_zump_my;
        }
        if (bb_zump_mPadcx >= -99 && bb_zump_ZUMP_AllowMouseControl == 1) {
            // Farther than 64 units saturates the stick and drags the anchor
            // 8 units per update after the finger.
            float gx = (float)(bb_zump_mx - bb_zump_mPadcx) / 64;
            if (gx < -1) {
                bb_zump_mPadx = -1;
                bb_zump_mPadcx -= 8;
            } else if (gx > 1) {
                bb_zump_mPadx = 1;
                bb_zump_mPadcx += 8;
            } else {
                bb_zump_mPadx = gx;
            }
            float gy = (float)(bb_zump_my - bb_zump_mPadcy) / 64;
            if (gy < -1) {
                bb_zump_mPady = -1;
                bb_zump_mPadcy -= 8;
            } else if (gy > 1) {
                bb_zump_mPady = 1;
                bb_zump_mPadcy += 8;
            } else {
                bb_zump_mPady = gy;
            }
        }
        // The drag delta is taken only from the second update of a press, once the previous
        // position is known.
        if (bb_zump_mwx >= -99) {
            bb_zump_msx = bb_zump_mx - bb_zump_mwx;
            bb_zump_msy = bb_zump_my - bb_zump_mwy;
        }
        bb_zump_mwx = bb_zump_mx;
        bb_zump_mwy = bb_zump_my;
    } else {
        // On release, the sentinels reset and the pointer latch clears, so the next press can act
        // again.
        bb_zump_mwx = bb_zump_mwy = -100;
        bb_zump_mPadcx = -100;
        bb_zump_mdis[MDIS_POINTER] = 0;
    }
}

void bb_zump_DoControls() {
    // The eased axes are left out of this clearing, so they carry over between updates for
    // BuildBlock to ease.
    for (int b = 0; b < CTL_BLOCKS; ++b)
        for (int offset : kCleared) bb_zump_ZUMP_Control[CTL_BLOCK_SIZE * b + offset] = 0;

    float* keyboard = bb_zump_ZUMP_Control + CTL_KEYBOARD_BLOCK;
    const bool naming = bb_zump_ZUMP_OptCred == OVERLAY_NAME;
    for (const KeyRow& row : kKeyboard)
        for (int key : row.keys)
            if (key && bb_input_KeyDown(key) && !(naming && NameScreenKey(key))) keyboard[row.offset] = 1;
    // The keyboard has no stick, so only the digital steps and easing apply to it.
    BuildBlock(keyboard, 0, 0);

    for (int j = 0; j < 4; ++j) BuildJoystick(j);

    if (bb_zump_ZUMP_MixControls == 1) {
        float* pad = bb_zump_ZUMP_Control + CTL_JOY0_BLOCK;
        // Adding the blocks can push a held flag to 2, so readers test for nonzero rather than for
        // 1; only the axes are clamped back.
        for (int i = 0; i < CTL_BLOCK_SIZE; ++i) pad[i] += keyboard[i];
        pad[CTL_AXIS_X] = Clamp1(pad[CTL_AXIS_X]);
        pad[CTL_AXIS_Y] = Clamp1(pad[CTL_AXIS_Y]);
    }
}

float bb_zump_PlayKey(int offset, int who) {
    if (offset == CTL_BACK_ALIAS) offset = CTL_BACK;
    // Offsets outside a block read 0 instead of reaching into a neighbouring block.
    if (offset < 0 || offset >= CTL_BLOCK_SIZE) return 0;
    if (who == CTL_ANY_DEVICE) {
        float sum = 0;
        // The total over all five blocks can exceed 1 when several devices hold the same control.
        for (int b = 0; b < CTL_BLOCKS; ++b) sum += bb_zump_ZUMP_Control[CTL_BLOCK_SIZE * b + offset];
        return sum;
    }
    if (who == CTL_KEYBOARD_ONLY) return bb_zump_ZUMP_Control[CTL_KEYBOARD_BLOCK + offset];
    const float* b = BlockFor(who);
    return b ? b[offset] : 0;
}

float bb_zump_ControlX(int who, int stick) { return Axis(who, stick, CTL_AXIS_X, CTL_STICK2_X, bb_zump_mPadx); }

float bb_zump_ControlY(int who, int stick) { return Axis(who, stick, CTL_AXIS_Y, CTL_STICK2_Y, bb_zump_mPady); }

int bb_zump_MouseIn(float x, float y, float w, float h) {
    // Only the ten touch slots are tested, with the edges counted as inside.
    for (int n = 0; n < 10; ++n) {
        const float* t = bb_zump_ZUMP_Touch + 10 * n;
        if (t[0] == 1 && t[1] >= x && t[1] <= x + w && t[2] >= y && t[2] <= y + h) return 1;
    }
    return 0;
}

int bb_zump_MouseIn_Centered(float x, float y, float w, float h) {
    return bb_zump_MouseIn(x - w * 0.5f, y - h * 0.5f, w, h);
}

int bb_zump_MouseIn_Radius(float x, float y, float r) {
    for (int n = 0; n < 10; ++n) {
        const float* t = bb_zump_ZUMP_Touch + 10 * n;
        if (t[0] == 1 && bb_zump_Dist(t[1], t[2], x, y) <= r) return 1;
    }
    return 0;
}

int bb_zump_Button(int slot, float x, float y, int frame) {
    // Slots outside 1-99 draw nothing and report no hit.
    if (slot < 1 || slot > 99) return 0;
    bb_zump_DrawImg(slot, x, y, frame);
    float w = bb_zump_ZUMP_ImgW[slot];
    return bb_zump_MouseIn_Centered(x, y, w * bb_zump_ZUMP_DrawStyle[STYLE_SCALE_X],
                                    w * bb_zump_ZUMP_DrawStyle[STYLE_SCALE_Y]);
}

void bb_zump_GuessControlMethod() {
    // The guess defaults to pad; any of the keyboard's first four buttons makes it keyboard, and a
    // pointer down overrides both.
    bb_zump_KeyPadMouse = INPUT_PAD;
    for (int n = 0; n < 4; ++n)
        if (bb_zump_ZUMP_Control[CTL_KEYBOARD_BLOCK + CTL_BUTTON0 + n] != 0) bb_zump_KeyPadMouse = INPUT_KEYBOARD;
    if (bb_zump_mdAll != 0) bb_zump_KeyPadMouse = INPUT_POINTER;
}

void bb_zump_LockKeys() {
    // Every keyboard and pointer latch is set, so every held press is ignored until its screen
    // clears the latch again.
    for (int i = 0; i < KDIS_SLOTS; ++i) bb_zump_kdis[i] = bb_zump_mdis[i] = 1;
}

void bb_zump_MixControls(int on) { bb_zump_ZUMP_MixControls = on; }
void bb_zump_AllowMouseAnalogue(int on) { bb_zump_ZUMP_AllowMouseControl = on; }
void bb_zump_ShowQuitButton(int on) { bb_zump_HasQuit = on; }
