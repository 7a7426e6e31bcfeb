// A host with a clock, window size and desktop mode the test sets, a graphics
// driver that records what reaches it instead of drawing, and an input state
// the test presses keys on. Every fixture starts from the start-up state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_device.h"
#include "graphics/graphics.h"
#include "graphics/render_batch.h"
#include "host/bbgame.h"
#include "shell/zump_frame.h"
#include "shell/zump_screen.h"
#include "startup.h"

class ShellTestHost : public BBGame {
public:
    int clock = 0;
    int width = 640, height = 480;
    std::vector<std::string> windowRequests;
    String state;

    int Millisecs() override { return clock; }
    int GetDeviceWidth() override { return width; }
    int GetDeviceHeight() override { return height; }
    void SetDeviceWindow(int w, int h, int flags) override {
        windowRequests.push_back(std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(flags));
        width = w;
        height = h;
    }
    BBDisplayMode* GetDesktopMode() override {
        BBDisplayMode* mode = new BBDisplayMode();
        mode->width = 1280;
        mode->height = 720;
        return mode;
    }
    int SaveState(const String& text) override {
        state = text;
        return 0;
    }
    String LoadState() override { return state; }
    // A line for the player, as the host's file operations say them.
    void Say(const String& line) { TellPlayer(line); }

    // A joystick in port 0, once plugged in, whose buttons the test holds.
    bool padPlugged = false;
    bool pad[32] = {};
    bool PollJoystick(int port, float joyx[2], float joyy[2], float joyz[2], bool buttons[32]) override {
        if (port != 0 || !padPlugged) return false;
        for (int i = 0; i < 2; ++i) joyx[i] = joyy[i] = joyz[i] = 0;
        for (int b = 0; b < 32; ++b) buttons[b] = pad[b];
        return true;
    }
};

struct GraphicsCall {
    std::string op;
    std::vector<float> args;
};

// Records state changes and drawing calls; surfaces never load.
class RecordingGraphics : public gxtkGraphics {
public:
    std::vector<GraphicsCall> calls;
    std::vector<std::string> loads;

    void Add(const char* op, std::initializer_list<float> args) { calls.push_back({op, std::vector<float>(args)}); }
    gxtkSurface* LoadSurface(const String& path) override {
        loads.push_back(bbStringToUtf8(path));
        return nullptr;
    }
    int Cls(float r, float g, float b) override { return Add("cls", {r, g, b}), 0; }
    int SetAlpha(float a) override { return Add("alpha", {a}), 0; }
    int SetColor(float r, float g, float b) override { return Add("color", {r, g, b}), 0; }
    int SetBlend(int blend) override { return Add("blend", {(float)blend}), 0; }
    int SetScissor(int, int, int, int) override { return 0; }
    int SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) override {
        return Add("matrix", {ix, iy, jx, jy, tx, ty}), 0;
    }
    int DrawRect(float x, float y, float w, float h) override { return Add("rect", {x, y, w, h}), 0; }
    int DrawLine(float x0, float y0, float x1, float y1) override { return Add("line", {x0, y0, x1, y1}), 0; }
    int DrawOval(float x, float y, float w, float h) override { return Add("oval", {x, y, w, h}), 0; }
    int DrawPoly(const Array<float>& v) override {
        calls.push_back({"poly", std::vector<float>(v.begin(), v.end())});
        return 0;
    }
    int DrawSurface(gxtkSurface*, float x, float y) override { return Add("surface", {x, y}), 0; }
    int DrawSurface2(gxtkSurface*, float x, float y, int sx, int sy, int, int) override {
        return Add("surface", {x, y, (float)sx, (float)sy}), 0;
    }

    std::vector<GraphicsCall> Draws() const {
        std::vector<GraphicsCall> out;
        for (const GraphicsCall& c : calls)
            if (c.op != "alpha" && c.op != "color" && c.op != "blend" && c.op != "matrix" && c.op != "cls")
                out.push_back(c);
        return out;
    }
};

// Images with a number of frames and no surface, as tests stand them in for
// loaded sheets; kept here so that a fixture can free them.
inline std::vector<std::unique_ptr<c_Image>>& TestImages() {
    static std::vector<std::unique_ptr<c_Image>> images;
    return images;
}

inline c_Image* NewTestImage(int frames, int frameW) {
    c_Image* image = new c_Image();
    image->m_width = image->m_height = frameW;
    image->m_frames.resize((size_t)frames);
    TestImages().emplace_back(image);
    return image;
}

inline void PutTestImage(int slot, int frames, int frameW) {
    bb_zump_ZUMP_Img[slot] = NewTestImage(frames, frameW);
    bb_zump_ZUMP_ImgD[slot] = frames;
    bb_zump_ZUMP_ImgW[slot] = (float)frameW;
}

// Frees what a test made, which the next start-up state would only forget:
// its game object (made by c_MyGame::m_new, with the delegate it gave the
// host), its input device and the stand-in images.
inline void FreeTestGame(BBGame& host, c_App*& app, c_InputDevice*& input) {
    if (app) {
        if (bb_app__delegate == host.Delegate()) bb_app__delegate = nullptr;
        delete host.Delegate();
        host.SetDelegate(nullptr);
        if (bb_app__app == app) bb_app__app = nullptr;
        delete app;
        app = nullptr;
    }
    if (bb_input_device == input) bb_input_SetInputDevice(nullptr);
    delete input;
    input = nullptr;
    for (c_Image*& slot : bb_zump_ZUMP_Img) slot = nullptr;
    TestImages().clear();
}

class ShellTest : public ::testing::Test {
protected:
    ShellTestHost host;
    RecordingGraphics graphics;
    c_InputDevice* input = nullptr;
    c_App* app = nullptr;  // the game object a fixture made, if any

    // A test may start over by calling SetUp again: what the earlier start
    // made is freed first.
    void SetUp() override {
        FreeTestGame(host, app, input);
        bbInit();
        bb_graphics_SetGraphicsDevice(&graphics);
        input = (new c_InputDevice())->m_new();
        bb_input_SetInputDevice(input);
        bb_app_ValidateDeviceWindow(false);
        bb_app_EnumDisplayModes();
    }
    void TearDown() override { FreeTestGame(host, app, input); }

    void Press(int key) { input->p_KeyEvent(c_BBGameEvent::KeyDown, key); }
    void Release(int key) { input->p_KeyEvent(c_BBGameEvent::KeyUp, key); }
    void MouseDown(float x, float y) { input->p_MouseEvent(c_BBGameEvent::MouseDown, 0, x, y); }
    void MouseMove(float x, float y) { input->p_MouseEvent(c_BBGameEvent::MouseMove, -1, x, y); }
    void MouseUp() { input->p_MouseEvent(c_BBGameEvent::MouseUp, 0, input->m_mouseX, input->m_mouseY); }

    // One frame's render between the context's begin and end.
    void Render() {
        graphics.calls.clear();
        bb_graphics_BeginRender();
        graphics.calls.clear();
        bb_zump_RenderWorld();
        bb_graphics_EndRender();
    }

    static c_Image* FakeImage(int frames, int frameW = 32) { return NewTestImage(frames, frameW); }
    static void PutImage(int slot, int frames, int frameW = 32) { PutTestImage(slot, frames, frameW); }

    static const float* Record(int n) { return bb_zump_ZUMP_Draw + n * ZUMP_RECORD; }
};
