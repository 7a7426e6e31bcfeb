// Pads on the desktop host: a pad GLFW has a mapping for gives the controls
// the shell sees the same meaning in any raw order of its buttons and axes,
// devices without a mapping keep the raw tables, pads plugged in or out are
// followed, extra mappings are read from the player's folder, and a browser
// pad with the standard mapping lands on the same layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/input_device.h"
#include "host/gamepad.h"
#include "host/glfwgame.h"
#include "shell/zump_controls.h"
#include "startup.h"

namespace {

// How a device's raw buttons and axes are laid out: for each of the
// gamepad's buttons and axes, the raw index it comes from. This is what
// GLFW's mapping database knows of a device.
struct RawOrder {
    const char* name;
    int button[PAD_BUTTONS];
    int axis[PAD_AXES];
    int buttonCount, axisCount;
};

// A pad as the Linux xpad driver reports it: A, B, X, Y first.
const RawOrder kXpad = {"A B X Y first", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {0, 1, 3, 4, 2, 5}, 15, 6};
// A pad in a DirectInput order: X, A, B, Y, the triggers among the buttons,
// the d-pad last.
const RawOrder kDirect = {
    "X A B Y first", {1, 2, 0, 3, 4, 5, 8, 9, 12, 10, 11, 13, 14, 15, 16}, {0, 1, 2, 3, 4, 5}, 17, 6};

// A device the host reads through GLFW: present or not, mapped or not.
struct Device {
    bool present = false;
    const RawOrder* order = nullptr;
    bool mapped = false;
    float axes[8] = {};
    unsigned char buttons[32] = {};
};

// The controls read: directions (0-3), buttons (4-9), back (10), axes.
const int kReadOffsets[] = {CTL_UP,      CTL_LEFT,    CTL_RIGHT,   CTL_DOWN,     CTL_BUTTON0,
                            CTL_BUTTON1, CTL_BUTTON2, CTL_BUTTON3, CTL_BUTTON4,  CTL_BUTTON5,
                            CTL_BACK,    CTL_AXIS_X,  CTL_AXIS_Y,  CTL_STICK2_X, CTL_STICK2_Y};

class PadHost : public BBGlfwGame {
public:
    Device devices[16];
    std::vector<std::string> mappings;
    bool takeMappings = true;

protected:
    bool JoystickPresent(int jid) override { return devices[jid].present; }
    bool ReadGamepad(int jid, HostGamepad* pad) override {
        const Device& d = devices[jid];
        if (!d.present || !d.mapped) return false;
        for (int b = 0; b < PAD_BUTTONS; ++b) pad->buttons[b] = d.buttons[d.order->button[b]];
        for (int a = 0; a < PAD_AXES; ++a) pad->axes[a] = d.axes[d.order->axis[a]];
        return true;
    }
    bool ReadJoystick(int jid, const float** axes, int* axisCount, const unsigned char** buttons,
                      int* buttonCount) override {
        const Device& d = devices[jid];
        if (!d.present) return false;
        *axes = d.axes;
        *buttons = d.buttons;
        *axisCount = d.order->axisCount;
        *buttonCount = d.order->buttonCount;
        return true;
    }
    bool UpdateGamepadMappings(const char* text) override {
        mappings.push_back(text);
        return takeMappings;
    }
};

class GamepadTest : public ::testing::Test {
protected:
    PadHost host;
    c_InputDevice* input = nullptr;

    void SetUp() override {
        bbInit();
        input = (new c_InputDevice())->m_new();
        bb_input_SetInputDevice(input);
    }
    void TearDown() override {
        bb_input_SetInputDevice(nullptr);
        delete input;
    }

    // A pad at rest: sticks centred, triggers released (-1 as an axis).
    static void Rest(Device& d) {
        for (float& a : d.axes) a = 0;
        for (unsigned char& b : d.buttons) b = 0;
        d.axes[d.order->axis[PAD_LT]] = d.axes[d.order->axis[PAD_RT]] = -1;
    }

    // One update's controls of the first pad's block, as the shell reads
    // them: the values at kReadOffsets.
    std::vector<float> Controls() {
        input->p_BeginUpdate();
        bb_zump_DoControls();
        input->p_EndUpdate();
        std::vector<float> out;
        for (int offset : kReadOffsets) out.push_back(bb_zump_PlayKey(offset, 0));
        return out;
    }
};

// What the player does on the pad, in the gamepad's own terms, and what the
// shell must see: a control offset that reads 1 (or an axis value).
struct Action {
    const char* what;
    int button;      // a gamepad button, or -1
    int axis;        // a gamepad axis, or -1
    float value;     // the axis' value
    int control;     // the shell's offset
    float expected;  // its value
};

const Action kActions[] = {
    {"A", PAD_A, -1, 0, CTL_BUTTON0, 1},
    {"B", PAD_B, -1, 0, CTL_BUTTON1, 1},
    {"X", PAD_X, -1, 0, CTL_BUTTON2, 1},
    {"Y", PAD_Y, -1, 0, CTL_BUTTON3, 1},
    {"LB", PAD_LB, -1, 0, CTL_BUTTON4, 1},
    {"RB", PAD_RB, -1, 0, CTL_BUTTON5, 1},
    {"Back", PAD_BACK, -1, 0, CTL_BACK, 1},
    {"Start", PAD_START, -1, 0, CTL_BACK, 1},
    {"d-pad left", PAD_LEFT, -1, 0, CTL_LEFT, 1},
    {"d-pad up", PAD_UP, -1, 0, CTL_UP, 1},
    {"d-pad right", PAD_RIGHT, -1, 0, CTL_RIGHT, 1},
    {"d-pad down", PAD_DOWN, -1, 0, CTL_DOWN, 1},
    {"left stick up", -1, PAD_LEFT_Y, -1, CTL_UP, 1},
    {"left stick down", -1, PAD_LEFT_Y, 1, CTL_AXIS_Y, 1},
    {"left stick left", -1, PAD_LEFT_X, -0.8f, CTL_AXIS_X, -0.8f},
    {"right stick down", -1, PAD_RIGHT_Y, 0.9f, CTL_STICK2_Y, 0.9f},
    {"right stick right", -1, PAD_RIGHT_X, 0.7f, CTL_STICK2_X, 0.7f},
};

TEST_F(GamepadTest, AMappedPadMeansTheSameInAnyRawOrder) {
    std::vector<std::vector<float>> seen[2];
    const RawOrder* orders[2] = {&kXpad, &kDirect};
    for (int o = 0; o < 2; ++o) {
        SCOPED_TRACE(orders[o]->name);
        Device& d = host.devices[2];
        d = Device{};
        d.present = true;
        d.order = orders[o];
        d.mapped = true;
        host.CountJoysticks(true);
        for (const Action& a : kActions) {
            SCOPED_TRACE(a.what);
            Rest(d);
            for (int n = 0; n < 8; ++n) Controls();  // eased axes back at rest
            if (a.button >= 0) d.buttons[d.order->button[a.button]] = 1;
            if (a.axis >= 0) d.axes[d.order->axis[a.axis]] = a.value;
            std::vector<float> controls = Controls();
            seen[o].push_back(controls);
            for (size_t i = 0; i < controls.size(); ++i) {
                if (kReadOffsets[i] == a.control) {
                    EXPECT_FLOAT_EQ(controls[i], a.expected);
                }
            }
            // Nothing else but the pad's own buttons: no stray press.
            int pressed = 0;
            for (size_t i = 4; i <= 10; ++i) pressed += controls[i] != 0;
            EXPECT_EQ(pressed, a.control >= CTL_BUTTON0 && a.control <= CTL_BACK ? 1 : 0);
        }
    }
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(GamepadTest, ADeviceWithoutAMappingKeepsTheRawTables) {
    // The xpad order read raw has 6 axes and 15 buttons: the generic table,
    // in which host button 0 is raw button 1.
    Device& d = host.devices[0];
    d.present = true;
    d.order = &kXpad;
    float x[2], y[2], z[2];
    bool buttons[32];
    d.buttons[1] = 1;
    d.axes[1] = 0.5f;
    ASSERT_TRUE(host.PollJoystick(0, x, y, z, buttons));
    EXPECT_TRUE(buttons[0]);
    EXPECT_EQ(y[0], 0.5f);
    // The same device mapped: raw button 1 is B, the host's button 1.
    d.mapped = true;
    ASSERT_TRUE(host.PollJoystick(0, x, y, z, buttons));
    EXPECT_FALSE(buttons[0]);
    EXPECT_TRUE(buttons[1]);
}

TEST_F(GamepadTest, PadsPluggedInOrOutAreFollowed) {
    float x[2], y[2], z[2];
    bool buttons[32];
    EXPECT_FALSE(host.PollJoystick(0, x, y, z, buttons)) << "no pad at start";
    // Plugged in after the first poll.
    host.devices[5] = Device{true, &kXpad, true};
    BBGlfwGame::OnJoystick(5, 0);
    ASSERT_TRUE(host.PollJoystick(0, x, y, z, buttons));
    host.devices[5].buttons[0] = 1;
    input->p_BeginUpdate();
    EXPECT_TRUE(bb_input_JoyDown(0, 0)) << "its A reaches the input state";
    input->p_EndUpdate();

    // Five pads: the first four in GLFW's order.
    for (int jid : {1, 3, 9, 12}) host.devices[jid] = Device{true, &kDirect, true};
    BBGlfwGame::OnJoystick(12, 0);
    EXPECT_EQ(host.CountJoysticks(false), 4);
    EXPECT_TRUE(host.PollJoystick(3, x, y, z, buttons));
    EXPECT_FALSE(host.PollJoystick(4, x, y, z, buttons));

    // Unplugged: gone from the list.
    for (int jid : {1, 3, 5, 9, 12}) host.devices[jid].present = false;
    BBGlfwGame::OnJoystick(5, 0);
    EXPECT_EQ(host.CountJoysticks(false), 0);
    EXPECT_FALSE(host.PollJoystick(0, x, y, z, buttons));
}

TEST_F(GamepadTest, MappingsAreReadFromTheProfileFolder) {
    const std::string path = "gamepad_test_gamecontrollerdb.txt";
    std::remove(path.c_str());
    struct Case {
        const char* what;
        const char* contents;  // null: no file
        bool take;
        bool result;
        bool complains;
    };
    const Case cases[] = {
        {"no file", nullptr, true, true, false},
        {"mappings", "03000000de280000ff11000001000000,Steam Virtual Gamepad,a:b0,b:b1,platform:Linux,\n", true, true,
         false},
        {"not taken", "garbage\n", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.mappings.clear();
        host.takeMappings = c.take;
        if (c.contents) std::ofstream(path) << c.contents;
        testing::internal::CaptureStderr();
        EXPECT_EQ(host.LoadGamepadMappings(path), c.result);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(!said.empty(), c.complains) << said;
        if (c.complains) {
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";
            EXPECT_NE(said.find(path), std::string::npos);
        }
        if (c.contents) {
            ASSERT_EQ(host.mappings.size(), 1u);
            EXPECT_EQ(host.mappings[0], c.contents);
        } else {
            EXPECT_TRUE(host.mappings.empty());
        }
        std::remove(path.c_str());
    }
    // A folder in the file's place cannot be read.
    ASSERT_EQ(std::system(("mkdir -p " + path).c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host.LoadGamepadMappings(path));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(path), std::string::npos);
    ASSERT_EQ(std::system(("rmdir " + path).c_str()), 0);
}

TEST(BrowserPad, TheStandardMappingLandsOnTheSameLayout) {
    // Browser button index for each of GLFW's, and the same press through
    // both must give the same host buttons.
    const int standard[PAD_BUTTONS] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14};
    for (int b = 0; b < PAD_BUTTONS; ++b) {
        SCOPED_TRACE(b);
        bool pressed[17] = {};
        float values[17] = {};
        float axes[4] = {0.25f, -0.5f, 0.75f, 1};
        pressed[standard[b]] = true;
        HostGamepad fromBrowser = bb_host_GamepadFromStandard(pressed, values, 17, axes, 4);
        HostGamepad glfw{};
        glfw.buttons[b] = 1;
        glfw.axes[PAD_LEFT_X] = 0.25f, glfw.axes[PAD_LEFT_Y] = -0.5f, glfw.axes[PAD_RIGHT_X] = 0.75f;
        glfw.axes[PAD_RIGHT_Y] = 1, glfw.axes[PAD_LT] = glfw.axes[PAD_RT] = -1;
        float x1[2], y1[2], z1[2], x2[2], y2[2], z2[2];
        bool h1[32], h2[32];
        bb_host_MapGamepad(fromBrowser, x1, y1, z1, h1);
        bb_host_MapGamepad(glfw, x2, y2, z2, h2);
        for (int m = 0; m < 32; ++m) EXPECT_EQ(h1[m], h2[m]) << "host button " << m;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(x1[i], x2[i]);
            EXPECT_EQ(y1[i], y2[i]);
            EXPECT_EQ(z1[i], z2[i]);
        }
    }
    // Triggers are analogue buttons in a page; a browser with fewer buttons
    // and axes reads the rest as released and centred.
    bool pressed[8] = {};
    float values[8] = {0, 0, 0, 0, 0, 0, 0.5f, 1};
    float axes[2] = {0.5f, 0.5f};
    HostGamepad pad = bb_host_GamepadFromStandard(pressed, values, 8, axes, 2);
    EXPECT_EQ(pad.axes[PAD_LT], 0);
    EXPECT_EQ(pad.axes[PAD_RT], 1);
    EXPECT_EQ(pad.axes[PAD_RIGHT_X], 0);
    EXPECT_EQ(pad.buttons[PAD_UP], 0);
}

}  // namespace
