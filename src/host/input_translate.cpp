// Raw input: GLFW keys, characters, mouse buttons and joysticks turned into
// host key codes and host events.
#include "host/glfwgame.h"

#include <GLFW/glfw3.h>

#include <cstdio>

#include "host/host_codes.h"
#include "platform/platform.h"

// GLFW key -> host key for everything but digits and letters; 0 is no key.
struct KeyTable {
    unsigned char host[346] = {};
};

static constexpr KeyTable MakeKeyTable() {
    KeyTable t;
    // GLFW names no key 34 or 126 (the shifted quote and grave accent); they
    // read as their unshifted keys.
    const int pairs[][2] = {
        {GLFW_KEY_SPACE, KEY_SPACE},
        {34, KEY_QUOTES},
        {GLFW_KEY_APOSTROPHE, KEY_QUOTES},
        {GLFW_KEY_COMMA, KEY_COMMA},
        {GLFW_KEY_MINUS, KEY_MINUS},
        {GLFW_KEY_PERIOD, KEY_PERIOD},
        {GLFW_KEY_SLASH, KEY_SLASH},
        {GLFW_KEY_SEMICOLON, KEY_SEMICOLON},
        {GLFW_KEY_EQUAL, KEY_EQUALS},
        {GLFW_KEY_LEFT_BRACKET, KEY_OPENBRACKET},
        {GLFW_KEY_BACKSLASH, KEY_BACKSLASH},
        {GLFW_KEY_RIGHT_BRACKET, KEY_CLOSEBRACKET},
        {GLFW_KEY_GRAVE_ACCENT, KEY_TILDE},
        {126, KEY_TILDE},
        {GLFW_KEY_ESCAPE, KEY_ESCAPE},
        {GLFW_KEY_ENTER, KEY_ENTER},
        {GLFW_KEY_TAB, KEY_TAB},
        {GLFW_KEY_BACKSPACE, KEY_BACKSPACE},
        {GLFW_KEY_INSERT, KEY_INSERT},
        {GLFW_KEY_DELETE, KEY_DELETE},
        {GLFW_KEY_RIGHT, KEY_RIGHT},
        {GLFW_KEY_LEFT, KEY_LEFT},
        {GLFW_KEY_DOWN, KEY_DOWN},
        {GLFW_KEY_UP, KEY_UP},
        {GLFW_KEY_PAGE_UP, KEY_PAGEUP},
        {GLFW_KEY_PAGE_DOWN, KEY_PAGEDOWN},
        {GLFW_KEY_HOME, KEY_HOME},
        {GLFW_KEY_END, KEY_END},
        {GLFW_KEY_KP_DECIMAL, KEY_NUMDECIMAL},
        {GLFW_KEY_KP_DIVIDE, KEY_NUMDIVIDE},
        {GLFW_KEY_KP_MULTIPLY, KEY_NUMMULTIPLY},
        {GLFW_KEY_KP_SUBTRACT, KEY_NUMSUBTRACT},
        {GLFW_KEY_KP_ADD, KEY_NUMADD},
        {GLFW_KEY_LEFT_SHIFT, KEY_SHIFT},
        {GLFW_KEY_RIGHT_SHIFT, KEY_SHIFT},
        {GLFW_KEY_LEFT_CONTROL, KEY_CONTROL},
        {GLFW_KEY_RIGHT_CONTROL, KEY_CONTROL},
    };
    for (const auto& p : pairs) t.host[p[0]] = (unsigned char)p[1];
    for (int i = 0; i < 12; ++i) t.host[GLFW_KEY_F1 + i] = (unsigned char)(KEY_F1 + i);
    for (int i = 0; i < 10; ++i) t.host[GLFW_KEY_KP_0 + i] = (unsigned char)(KEY_NUM0 + i);
    return t;
}
static constexpr KeyTable keyTable = MakeKeyTable();

int BBGlfwGame::TransKey(int glfwKey) {
    if ((glfwKey >= '0' && glfwKey <= '9') || (glfwKey >= 'A' && glfwKey <= 'Z')) return glfwKey;
    if (glfwKey < 32 || glfwKey > 345) return 0;
    return keyTable.host[glfwKey];
}

int BBGlfwGame::KeyToChar(int hostKey) {
    switch (hostKey) {
    case KEY_BACKSPACE:
    case KEY_TAB:
    case KEY_ENTER:
    case KEY_ESCAPE:
        return hostKey;
    case KEY_PAGEUP:
    case KEY_PAGEDOWN:
    case KEY_END:
    case KEY_HOME:
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
    case KEY_INSERT:
        return hostKey | 0x10000;
    case KEY_DELETE:
        return 127;
    }
    return 0;
}

void BBGlfwGame::OnKey(GLFWwindow*, int key, int, int action, int) {
    int code = TransKey(key);
    if (!code) return;
    Callback([=](BBGlfwGame* game) {
        if (action == GLFW_RELEASE) {
            game->KeyEvent(c_BBGameEvent::KeyUp, code);
        } else if (action == GLFW_PRESS || action == GLFW_REPEAT) {
            game->KeyEvent(c_BBGameEvent::KeyDown, code);
            if (int chr = KeyToChar(code)) game->KeyEvent(c_BBGameEvent::KeyChar, chr);
        }
    });
}

void BBGlfwGame::OnChar(GLFWwindow*, unsigned int codepoint) {
    Callback([=](BBGlfwGame* game) { game->KeyEvent(c_BBGameEvent::KeyChar, (int)codepoint); });
}

void BBGlfwGame::OnMouseButton(GLFWwindow*, int button, int action, int) {
    if (button < 0 || button > 2) return;
    Callback([=](BBGlfwGame* game) {
        double x = 0, y = 0;
        game->CursorPos(&x, &y);
        if (action == GLFW_PRESS) {
            game->MouseEvent(c_BBGameEvent::MouseDown, button, (float)x, (float)y);
        } else if (action == GLFW_RELEASE) {
            game->MouseEvent(c_BBGameEvent::MouseUp, button, (float)x, (float)y);
        }
    });
}

void BBGlfwGame::OnCursorPos(GLFWwindow*, double x, double y) {
    Callback([=](BBGlfwGame* game) { game->MouseEvent(c_BBGameEvent::MouseMove, -1, (float)x, (float)y); });
}

// ---- Joysticks ----

// Pads are followed as they are plugged in and out, not counted once at the
// first poll, so a pad plugged in later is seen.
int BBGlfwGame::CountJoysticks(bool update) {
    if (!update && _joysProbed) return _joyCount;
    _joysProbed = true;
    _joyCount = 0;
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST && _joyCount < 4; ++jid) {
        if (JoystickPresent(jid)) _joysticks[_joyCount++] = jid;
    }
    return _joyCount;
}

void BBGlfwGame::OnJoystick(int, int) {
    Callback([](BBGlfwGame* game) { game->CountJoysticks(true); });
}

// A pad GLFW has a mapping for gives its buttons and sticks in the one
// gamepad layout, whatever their raw order; any other device is read raw
// through the pad and generic tables.
bool BBGlfwGame::PollJoystick(int port, float joyx[2], float joyy[2], float joyz[2], bool buttons[32]) {
    CountJoysticks(false);
    if (port < 0 || port >= _joyCount) return false;
    HostGamepad pad;
    if (ReadGamepad(_joysticks[port], &pad)) {
        bb_host_MapGamepad(pad, joyx, joyy, joyz, buttons);
        return true;
    }
    int axisCount = 0, buttonCount = 0;
    const float* axes = nullptr;
    const unsigned char* pressed = nullptr;
    if (!ReadJoystick(_joysticks[port], &axes, &axisCount, &pressed, &buttonCount)) return false;
    MapJoystick(axes, axisCount, pressed, buttonCount, joyx, joyy, joyz, buttons);
    return true;
}

bool BBGlfwGame::JoystickPresent(int jid) { return glfwJoystickPresent(jid) == GLFW_TRUE; }

// GLFW before 3.3 (the page's) has no gamepad mappings: every device is
// read raw there.
#define GLFW_HAS_GAMEPADS (GLFW_VERSION_MAJOR > 3 || (GLFW_VERSION_MAJOR == 3 && GLFW_VERSION_MINOR >= 3))

bool BBGlfwGame::ReadGamepad(int jid, HostGamepad* pad) {
#if GLFW_HAS_GAMEPADS
    GLFWgamepadstate state;
    if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &state)) return false;
    for (int b = 0; b < PAD_BUTTONS; ++b) pad->buttons[b] = state.buttons[b] == GLFW_PRESS ? 1 : 0;
    for (int a = 0; a < PAD_AXES; ++a) pad->axes[a] = state.axes[a];
    return true;
#else
    (void)jid, (void)pad;
    return false;
#endif
}

bool BBGlfwGame::ReadJoystick(int jid, const float** axes, int* axisCount, const unsigned char** buttons,
                              int* buttonCount) {
    *axes = glfwGetJoystickAxes(jid, axisCount);
    *buttons = glfwGetJoystickButtons(jid, buttonCount);
    return *axes && *buttons;
}

bool BBGlfwGame::UpdateGamepadMappings(const char* text) {
#if GLFW_HAS_GAMEPADS
    return glfwUpdateGamepadMappings(text) == GLFW_TRUE;
#else
    (void)text;
    return false;
#endif
}

bool BBGlfwGame::LoadGamepadMappings(const std::string& path) {
    FILE* file = plat_OpenFile(path, "rb");
    if (!file) {
        if (plat_FileErrorIsMissing()) return true;
        bbPrintError(
            bbStringFromUtf8("bramblewick-run: cannot read pad mappings " + path + ": " + plat_FileErrorText()));
        return false;
    }
    // The community's whole database is well under a megabyte.
    const long kMostBytes = 8L << 20;
    std::string text;
    bool read = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) <= kMostBytes &&
                std::fseek(file, 0, SEEK_SET) == 0 && plat_ReadAll(file, text);
    std::fclose(file);
    if (!read) {
        bbPrintError(
            bbStringFromUtf8("bramblewick-run: cannot read pad mappings " + path + " (not a file of at most 8 MiB)"));
        return false;
    }
    // GLFW skips a line it cannot read, saying so on its error line.
    if (!UpdateGamepadMappings(text.c_str())) {
        bbPrintError(bbStringFromUtf8("bramblewick-run: the pad mappings of " + path + " were not taken"));
        return false;
    }
    return true;
}

// Axis entries: the low four bits pick the source, the rest how to read it
// (see AxisValue). GLFW lists a hat as four buttons after the others, in the
// order up, right, down, left.
static const int padAxes[] = {0, 65, 2, 4, 67, 66, 999};
static const int padButtons[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9, 999};
static const int genericAxes[] = {0, 1, 134, 2, 67, 135, 999};
static const int genericButtons[] = {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11, 999};

static float AxisValue(int entry, const float* axes, int axisCount, const unsigned char* buttons, int buttonCount) {
    int k = entry & 15;
    float axis = k < axisCount ? axes[k] : 0.0f;
    switch (entry & ~15) {
    case 16:
        return (axis + 1.0f) * 0.5f;
    case 32:
        return (1.0f - axis) * 0.5f;
    case 64:
        return -axis;
    case 128:
        return k < buttonCount && buttons[k] == GLFW_PRESS ? 1.0f : 0.0f;
    }
    return axis;
}

void BBGlfwGame::MapJoystick(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount,
                             float joyx[2], float joyy[2], float joyz[2], bool hostButtons[32]) {
    bool pad = axisCount == 5 && buttonCount == 14;
    const int* axisEntries = pad ? padAxes : genericAxes;
    const int* buttonEntries = pad ? padButtons : genericButtons;

    float* values[6] = {&joyx[0], &joyy[0], &joyz[0], &joyx[1], &joyy[1], &joyz[1]};
    for (float* v : values) *v = 0;
    for (int i = 0; i < 6 && axisEntries[i] != 999; ++i)
        *values[i] = AxisValue(axisEntries[i], axes, axisCount, buttons, buttonCount);

    for (int m = 0; m < 32; ++m) hostButtons[m] = false;
    for (int m = 0; m < 32 && buttonEntries[m] != 999; ++m) {
        int t = buttonEntries[m];
        if (t < 0) t += buttonCount;
        hostButtons[m] = t >= 0 && t < buttonCount && buttons[t] == GLFW_PRESS;
    }
}
