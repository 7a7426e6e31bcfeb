// Frames drawn more cheaply on a real OpenGL context: a render that keeps
// the picture on screen, and the clear that stands in for an opaque fill,
// must leave exactly the pixels the full drawing would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/app.h"
#include "gl_window.h"
#include "graphics/graphics.h"
#include "graphics/render_batch.h"
#include "graphics_test_host.h"
#include "shell/zump_flow.h"
#include "shell/zump_frame.h"
#include "shell/zump_screen.h"
#include "startup.h"

namespace {

class FrameTest : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        bbInit();
        bb_app__devWidth = W;
        bb_app__devHeight = H;
        driver = new gxtkGraphics();
        bb_graphics_SetGraphicsDevice(driver);
    }
    void TearDown() override { delete driver; }

    void Read(Array<int>& pixels) { driver->ReadPixels(pixels, 0, 0, W, H, 0, W); }

    ImageHost host;
    gxtkGraphics* driver = nullptr;
};

}  // namespace

// Over whatever the window held, an opaque full-window fill and a clear to
// its truncated colour give the same pixels, eased (fractional) colours too.
TEST_F(FrameTest, ClearGivesThePixelsOfTheOpaqueFill) {
    const float colours[][3] = {{0, 0, 0},
                                {255, 255, 255},
                                {80, 140, 80},
                                {80.9375f, 139.99f, 0.5f},
                                {254.6f, 1.2f, 127.5f},
                                {12.0625f, 200.75f, 99.999f}};
    Array<int> filled(W * H), cleared(W * H);
    auto under = [&] {
        driver->Cls(10, 20, 30);
        driver->SetAlpha(0.5f);
        driver->SetColor(200, 50, 50);
        driver->DrawOval(20, 20, 200, 150);
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c[0]);
        driver->BeginRender();
        under();
        driver->SetColor(c[0], c[1], c[2]);
        driver->SetAlpha(1);
        driver->DrawRect(-128, -128, W + 256, H + 256);
        Read(filled);
        driver->EndRender();

        driver->BeginRender();
        under();
        driver->Cls((float)(int)c[0], (float)(int)c[1], (float)(int)c[2]);
        Read(cleared);
        driver->EndRender();
        EXPECT_EQ(filled, cleared);
    }
}

// Each step commits records and renders. A render that draws nothing (the
// window keeps a marker colour) must have had the picture on screen already:
// drawing that step in full afterwards gives the pixels last drawn.
TEST_F(FrameTest, KeptFrameEqualsTheFullDrawing) {
    host.WritePng("tiles.png", 16, 8, 4, [](int x, int y, int c) {
        int v = (x * 37 + y * 91 + c * 53) % 256;
        return c == 3 ? (x < 8 ? 255 : 128) : v;
    });
    bb_zump_ZUMP_Img[5] = bb_graphics_LoadImage2(u"tiles.png", 8, 8, 2, c_Image::CenterHandle);
    ASSERT_NE(bb_zump_ZUMP_Img[5], nullptr);
    bb_zump_ZUMP_ImgD[5] = 2;
    bb_zump_ZUMP_DrawStyle[STYLE_BG_ALPHA] = 1;

    auto sceneA = [] {
        bb_zump_ResetDraw();
        bb_zump_SetSize(3);
        bb_zump_SetRot(30);
        bb_zump_DrawImg(5, 100, 80, 0);
        bb_zump_ResetDraw();
        bb_zump_Alpha(0.6f);
        bb_zump_DrawImg(5, 150, 120, 1);
        bb_zump_SetCol(20, 200, 90, 0.7f);
        bb_zump_Oval(200, 50, 80, 40);
        bb_zump_Triangle(0, 0, 300, 20, 40, 220);
        for (int i = 0; i < 16; ++i) bb_zump_Line(10, (float)(10 * i), 300, (float)(5 * i));
    };
    auto sceneB = [&] {
        sceneA();
        bb_zump_Rect(250, 150, 40, 40);
    };
    struct Step {
        const char* what;
        std::function<void()> before;
        std::function<void()> scene;
        bool kept;
    };
    const Step steps[] = {
        {"first", [] {}, sceneA, false},
        {"same", [] {}, sceneA, true},
        {"camera moves, records do not", [] { bb_zump_aimx += 50; }, sceneA, true},
        {"one more record", [] {}, sceneB, false},
        {"same again", [] {}, sceneB, true},
        {"background eases", [] { bb_zump_ZUMP_DrawStyle[STYLE_BG_RED] += 0.5f; }, sceneB, false},
        {"paused", [] { bb_zump_ZUMP_Paused = 1; }, sceneB, false},
        {"paused, same", [] {}, sceneB, true},
    };
    Array<int> shown(W * H), now(W * H), full(W * H);
    auto render = [&] {
        driver->BeginRender();
        bb_graphics_BeginRender();
        driver->Cls(255, 0, 255);  // the marker: stays if nothing is drawn
        bb_zump_RenderWorld();
        bb_graphics_EndRender();
        driver->EndRender();
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        step.scene();
        bb_zump_Buffer();
        render();
        Read(now);
        bool kept = std::count(now.begin(), now.end(), (int)0xFFFF00FFu) == W * H;
        EXPECT_EQ(kept, step.kept);
        if (!kept) {
            shown = now;
            continue;
        }
        bb_app_InvalidateFrame();
        render();
        Read(full);
        EXPECT_EQ(full, shown);
    }
}
