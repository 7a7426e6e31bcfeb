// Unified controls: keyboard and joystick blocks, easing, dead zones,
// inversion, mixing, the pointer table and the drag stick.
#include "support/shell_test_host.h"

#include "shell/zump_controls.h"
#include "shell/zump_flow.h"
#include "shell/zump_frame.h"
#include "shell/zump_profile.h"

namespace {

class ControlsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // At 0.8 device pixels per unit, a device position divides by 0.8 into virtual units: (80,
        // 40) reads as (100, 50).
        bb_zump_FitScreen(640, 480);  // 0.8 device pixels per unit
    }

    // This runs the same order as the screen fixture's update, with no drawing reset and no
    // screen. Pointers are merged and the controls are folded between BeginUpdate and EndUpdate,
    // so hits and releases belong to this update.
    void Update() {
        input->p_BeginUpdate();
        bb_zump_MergePointers();
        bb_zump_DoControls();
        input->p_EndUpdate();
    }

    // The control table is flat, CTL_BLOCK_SIZE floats per block. Block 0 is the keyboard and
    // block u + 1 is pad unit u: Stick(0, …) is read through Key(1, …) and Stick(2, …) through
    // Key(3, …).
    static float Key(int block, int offset) { return bb_zump_ZUMP_Control[CTL_BLOCK_SIZE * block + offset]; }

    // Both sticks of a unit are written at once, so the second stick is zeroed unless given. The
    // values stay until the next call.
    void Stick(int unit, float x, float y, float x2 = 0, float y2 = 0) {
        c_JoyState* s = input->m_joyStates[unit];
        s->m_joyx[0] = x;
        s->m_joyy[0] = y;
        s->m_joyx[1] = x2;
        s->m_joyy[1] = y2;
    }
};

// A held key raises the axis by 0.4 per update up to 1 (0.4, 0.8, then 1.2 clamped to 1). A
// released key lowers it by 0.25 per update to 0. The direction flag follows the key at once.
TEST_F(ControlsTest, KeyboardAxisEasesInAndOut) {
    Press(KEY_RIGHT);
    const float in[] = {0.4f, 0.8f, 1, 1};
    for (float v : in) {
        Update();
        EXPECT_FLOAT_EQ(Key(0, CTL_AXIS_X), v);
        EXPECT_EQ(Key(0, CTL_RIGHT), 1);
    }
    Release(KEY_RIGHT);
    const float out[] = {0.75f, 0.5f, 0.25f, 0, 0};
    for (float v : out) {
        Update();
        EXPECT_NEAR(Key(0, CTL_AXIS_X), v, 1e-6);
        EXPECT_EQ(Key(0, CTL_RIGHT), 0);
    }

    // Up is negative y, so W's first update reads -0.4.
    Press('W');
    Update();
    EXPECT_FLOAT_EQ(Key(0, CTL_AXIS_Y), -0.4f);
    EXPECT_EQ(Key(0, CTL_UP), 1);
}

// With both keys held, the axis keeps the 0.4 it had from D alone, neither rising nor falling,
// while both flags read 1.
TEST_F(ControlsTest, OpposingKeysCancelAndFlagBoth) {
    Press('D');
    Update();
    Press('A');
    Update();
    EXPECT_FLOAT_EQ(Key(0, CTL_AXIS_X), 0.4f);
    EXPECT_EQ(Key(0, CTL_LEFT), 1);
    EXPECT_EQ(Key(0, CTL_RIGHT), 1);
}

// Each key is pressed and released over two updates, so no earlier key is still down when the next
// one is checked.
TEST_F(ControlsTest, KeyboardTableCoversEveryControl) {
    struct Case {
        int key, offset;
    };
    const Case cases[] = {
        {KEY_UP, CTL_UP},          {KEY_W, CTL_UP},        {KEY_NUM8, CTL_UP},       {KEY_DOWN, CTL_DOWN},
        {KEY_S, CTL_DOWN},         {KEY_NUM2, CTL_DOWN},   {KEY_NUM5, CTL_DOWN},     {KEY_LEFT, CTL_LEFT},
        {KEY_A, CTL_LEFT},         {KEY_NUM4, CTL_LEFT},   {KEY_RIGHT, CTL_RIGHT},   {KEY_D, CTL_RIGHT},
        {KEY_NUM6, CTL_RIGHT},     {KEY_Z, CTL_BUTTON0},   {KEY_J, CTL_BUTTON0},     {KEY_SPACE, CTL_BUTTON0},
        {KEY_ENTER, CTL_BUTTON0},  {KEY_X, CTL_BUTTON1},   {KEY_K, CTL_BUTTON1},     {KEY_CONTROL, CTL_BUTTON1},
        {KEY_C, CTL_BUTTON2},      {KEY_L, CTL_BUTTON2},   {KEY_SHIFT, CTL_BUTTON2}, {KEY_V, CTL_BUTTON3},
        {KEY_I, CTL_BUTTON3},      {KEY_B, CTL_BUTTON4},   {KEY_U, CTL_BUTTON4},     {KEY_N, CTL_BUTTON5},
        {KEY_O, CTL_BUTTON5},      {KEY_ESCAPE, CTL_BACK}, {KEY_TILDE, CTL_BACK},    {KEY_DELETE, CTL_BACK},
        {KEY_BACKSPACE, CTL_BACK},
    };
    for (const Case& c : cases) {
        Press(c.key);
        Update();
        EXPECT_EQ(Key(0, c.offset), 1) << "key " << c.key;
        Release(c.key);
        Update();
        EXPECT_EQ(Key(0, c.offset), 0) << "key " << c.key;
    }
}

// The dead zone judges both axes together. An x of 0.2 is zeroed when y is 0.25 but passes
// unchanged when y is 0.5. A small x sets no left or right flag.
TEST_F(ControlsTest, JoystickDeadZonesAndInversion) {
    bb_zump_ZUMP_Set[SET_INVERT_STICK1] = 0;
    Stick(0, 0.2f, 0.25f);
    Update();
    EXPECT_EQ(Key(1, CTL_AXIS_X), 0);
    EXPECT_EQ(Key(1, CTL_AXIS_Y), 0);

    Stick(0, 0.2f, 0.5f);
    Update();
    EXPECT_FLOAT_EQ(Key(1, CTL_AXIS_X), 0.2f);
    EXPECT_FLOAT_EQ(Key(1, CTL_AXIS_Y), 0.5f);
    EXPECT_EQ(Key(1, CTL_DOWN), 1);
    EXPECT_EQ(Key(1, CTL_UP) + Key(1, CTL_LEFT) + Key(1, CTL_RIGHT), 0);

    // Inverted, pushing the stick down reads as up.
    bb_zump_ZUMP_Set[SET_INVERT_STICK1] = 1;
    Update();
    EXPECT_FLOAT_EQ(Key(1, CTL_AXIS_Y), -0.5f);
    EXPECT_EQ(Key(1, CTL_UP), 1);
    EXPECT_EQ(Key(1, CTL_DOWN), 0);

    // Back to centre, the axis eases out as a key would.
    Stick(0, 0, 0);
    // Easing out from -0.5 by the 0.25 release step gives -0.25.
    Update();
    EXPECT_FLOAT_EQ(Key(1, CTL_AXIS_Y), -0.25f);
}

// Inversion of the second stick negates only its y. ControlY(2, 1) reads the same value as the
// block.
TEST_F(ControlsTest, SecondStickOnlyOutsideTheDeadZone) {
    bb_zump_ZUMP_Set[SET_INVERT_STICK2] = 1;
    Stick(2, 0, 0, 0.1f, 0.2f);
    Update();
    EXPECT_EQ(Key(3, CTL_STICK2_X), 0);
    EXPECT_EQ(Key(3, CTL_STICK2_Y), 0);
    Stick(2, 0, 0, 0.1f, 0.6f);
    Update();
    EXPECT_FLOAT_EQ(Key(3, CTL_STICK2_X), 0.1f);
    EXPECT_FLOAT_EQ(Key(3, CTL_STICK2_Y), -0.6f);
    EXPECT_FLOAT_EQ(bb_zump_ControlY(2, 1), -0.6f);
}

TEST_F(ControlsTest, JoystickButtonsAndHat) {
    // Buttons in the host's pad layout: 0-5 the face and shoulder buttons,
    // 6 Back, 7 Start, 8-11 the d-pad's left, up, right and down.
    struct Case {
        int button, offset;
    };
    // Pad unit 1's buttons start at KEY_JOY0 + 32. Buttons 6, 7 and 14 all map to back.
    const Case cases[] = {{0, CTL_BUTTON0}, {5, CTL_BUTTON5}, {6, CTL_BACK},   {7, CTL_BACK}, {14, CTL_BACK},
                          {8, CTL_LEFT},    {9, CTL_UP},      {10, CTL_RIGHT}, {11, CTL_DOWN}};
    for (const Case& c : cases) {
        Press(KEY_JOY0 + 32 * 1 + c.button);
        Update();
        EXPECT_EQ(Key(2, c.offset), 1) << "button " << c.button;
        Release(KEY_JOY0 + 32 * 1 + c.button);
        Update();
        EXPECT_EQ(Key(2, c.offset), 0) << "button " << c.button;
    }
}

// Once mixed, the keyboard's Space counts in two blocks, so the any-device read sums to 2. Main
// player and keyboard-only each read 1, and device 1 reads 0.
TEST_F(ControlsTest, MixingAddsTheKeyboardIntoTheFirstPad) {
    bb_zump_MixControls(1);
    Press(KEY_SPACE);
    Update();
    EXPECT_EQ(bb_zump_PlayKey(CTL_BUTTON0, CTL_ANY_DEVICE), 2);
    EXPECT_EQ(bb_zump_PlayKey(CTL_BUTTON0, CTL_MAIN_PLAYER), 1);
    EXPECT_EQ(bb_zump_PlayKey(CTL_BUTTON0, CTL_KEYBOARD_ONLY), 1);
    EXPECT_EQ(bb_zump_PlayKey(CTL_BUTTON0, 1), 0);

    // The back alias is read for any device and for device 0, not for device 7. An offset of 150
    // reads 0.
    Press(KEY_JOY0 + 6);  // back on pad 0
    Update();
    EXPECT_EQ(bb_zump_PlayKey(CTL_BACK_ALIAS, CTL_ANY_DEVICE), 1);
    EXPECT_EQ(bb_zump_PlayKey(CTL_BACK_ALIAS, 0), 1);
    EXPECT_EQ(bb_zump_PlayKey(CTL_BACK_ALIAS, 7), 0);
    EXPECT_EQ(bb_zump_PlayKey(150, CTL_ANY_DEVICE), 0);

    Press('D');
    Update();
    EXPECT_FLOAT_EQ(bb_zump_ControlX(-1, 0), 0.4f);
    Update();
    // The pad's copy eases like its own axis, then takes the keyboard's value again.
    EXPECT_FLOAT_EQ(bb_zump_ControlX(-1, 0), 0.15f + 0.8f);
    Update();
    EXPECT_FLOAT_EQ(bb_zump_ControlX(-1, 0), 1);

    // Unmixing takes effect on the next read, with no update needed.
    bb_zump_MixControls(0);
    EXPECT_FLOAT_EQ(bb_zump_ControlX(-1, 0), 1) << "unmixed, player -1 reads the keyboard";
    EXPECT_EQ(bb_zump_ControlX(-2, 0), 0);
}

// Touch[1] and Touch[2] hold the virtual position: device (80, 40) becomes (100, 50).
TEST_F(ControlsTest, PointerTableInVirtualUnits) {
    MouseDown(80, 40);
    Update();
    EXPECT_EQ(bb_zump_ZUMP_Touch[0], 1);
    EXPECT_FLOAT_EQ(bb_zump_ZUMP_Touch[1], 100);
    EXPECT_FLOAT_EQ(bb_zump_ZUMP_Touch[2], 50);
    EXPECT_EQ(bb_zump_ZUMP_Touch[100], 1);
    EXPECT_EQ(bb_zump_mdAll, 1);
    EXPECT_EQ(bb_zump_mx, 100);
    EXPECT_EQ(bb_zump_my, 50);

    // MouseIn takes x, y, width and height and counts its edges: 90 + 10 reaches 100, while 90 +
    // 9.9 misses. The centred box at 95 needs a half-size of 5 to reach 100. The radius check from
    // (103, 54) to (100, 50) is exactly 5.
    EXPECT_EQ(bb_zump_MouseIn(90, 40, 10, 10), 1) << "edges count";
    EXPECT_EQ(bb_zump_MouseIn(90, 40, 9.9f, 10), 0);
    EXPECT_EQ(bb_zump_MouseIn_Centered(95, 45, 10, 10), 1);
    EXPECT_EQ(bb_zump_MouseIn_Centered(95, 45, 9, 9), 0);
    EXPECT_EQ(bb_zump_MouseIn_Radius(103, 54, 5), 1);
    EXPECT_EQ(bb_zump_MouseIn_Radius(103, 54, 4.9f), 0);

    MouseUp();
    bb_zump_mdis[MDIS_POINTER] = 1;
    Update();
    EXPECT_EQ(bb_zump_mdAll, 0);
    EXPECT_EQ(bb_zump_MouseIn(0, 0, 800, 600), 0);
    EXPECT_FLOAT_EQ(bb_zump_ZUMP_Touch[1], 100) << "the last position is kept";
    EXPECT_EQ(bb_zump_mdis[MDIS_POINTER], 0) << "no pointer down frees the first mouse latch";
    EXPECT_EQ(bb_zump_mwx, -100);
}

// The anchor is taken where the pointer first goes down. While the pointer is more than 64 units
// away, the stick saturates at 1 and the anchor moves 8 units per update: 108, 116 and so on up to
// 140. There the distance is 60, so the anchor stops and the stick reads 60 / 64.
TEST_F(ControlsTest, DragStickSaturatesAndTheAnchorFollows) {
    bb_zump_AllowMouseAnalogue(1);
    Update();           // with the pointer up there is no anchor yet
    MouseDown(80, 80);  // (100, 100) in virtual units
    Update();
    EXPECT_EQ(bb_zump_mPadcx, 100);
    EXPECT_FLOAT_EQ(bb_zump_mPadx, 0);

    MouseMove(160, 80);  // 100 units right
    Update();
    EXPECT_FLOAT_EQ(bb_zump_mPadx, 1);
    EXPECT_EQ(bb_zump_mPadcx, 108);
    EXPECT_EQ(bb_zump_msx, 100);
    EXPECT_FLOAT_EQ(bb_zump_ControlX(0, 0), 1) << "a held pointer overrides the stick";
    EXPECT_FLOAT_EQ(bb_zump_ControlX(-2, 0), 1);

    const int anchors[] = {116, 124, 132, 140, 140};
    for (int a : anchors) {
        Update();
        EXPECT_EQ(bb_zump_mPadcx, a);
    }
    EXPECT_FLOAT_EQ(bb_zump_mPadx, 60.0f / 64) << "within 64 units the stick reads the distance again";
    EXPECT_EQ(bb_zump_msx, 0);

    MouseMove(80, 80);
    Update();
    // (100 - 140) / 64 gives -40 / 64.
    EXPECT_FLOAT_EQ(bb_zump_mPadx, -40.0f / 64);

    MouseUp();
    Update();
    // Release parks the anchor at -100 but leaves mPadx as it was.
    EXPECT_EQ(bb_zump_mPadcx, -100);
    EXPECT_FLOAT_EQ(bb_zump_mPadx, -40.0f / 64) << "the stick keeps its last value";
    EXPECT_FLOAT_EQ(bb_zump_ControlX(0, 0), 0) << "released, the block is read again";
}

// Button returns 1 only when the pointer is inside the box scaled by SetSize 0.5. Both calls on
// slot 80 queue a record, hit or not. A call on slot 100, which has no image, queues nothing.
TEST_F(ControlsTest, ButtonHitBoxFollowsTheScaledFrame) {
    PutImage(80, 16, 64);
    MouseDown(80, 80);  // (100, 100)
    Update();
    bb_zump_SetSize(0.5f);
    EXPECT_EQ(bb_zump_Button(80, 115, 115, 3), 1);
    EXPECT_EQ(bb_zump_Button(80, 117, 100, 3), 0);
    EXPECT_EQ(bb_zump_Sprtup, 2);
    EXPECT_EQ(bb_zump_Button(100, 100, 100, 0), 0);
    EXPECT_EQ(bb_zump_Sprtup, 2);
}

// With no input the method reads 1, after a key it reads 0, and after a pointer press it reads 2.
// LockKeys then sets the first 50 key and mouse latches.
TEST_F(ControlsTest, GuessControlMethodAndLocks) {
    Update();
    bb_zump_GuessControlMethod();
    EXPECT_EQ(bb_zump_KeyPadMouse, 1);
    Press('J');
    Update();
    bb_zump_GuessControlMethod();
    EXPECT_EQ(bb_zump_KeyPadMouse, 0);
    MouseDown(10, 10);
    Update();
    bb_zump_GuessControlMethod();
    EXPECT_EQ(bb_zump_KeyPadMouse, 2);

    bb_zump_LockKeys();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(bb_zump_kdis[i], 1);
        EXPECT_EQ(bb_zump_mdis[i], 1);
    }
}

}  // namespace
