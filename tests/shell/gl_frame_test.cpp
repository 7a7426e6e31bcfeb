// Frames drawn more cheaply on a real OpenGL context: a render that keeps
// the picture on screen, and the clear that stands in for an opaque fill,
// must leave exactly the pixels the full drawing would.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/app.h"
#include "graphics/graphics.h"
#include "graphics/render_batch.h"
#include "shell/zump_flow.h"
#include "shell/zump_frame.h"
#include "shell/zump_screen.h"
#include "startup.h"
#include "support/gl_window.h"
#include "support/graphics_test_host.h"
#include "support/proc_self.h"

namespace {

class FrameTest : public GlDrawingTest {
protected:
    void Read(Array<int>& pixels) { driver->ReadPixels(pixels, 0, 0, W, H, 0, W); }

    ImageHost host;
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
        {"background eases by a whole step", [] { bb_zump_ZUMP_DrawStyle[STYLE_BG_RED] += 1.5f; }, sceneB, false},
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

namespace {

// Counts the frames that start from the window copy, and the times the copy
// is let go.
class CountingGraphics : public gxtkGraphics {
public:
    int restores = 0, drops = 0;
    int RestoreWindow() override {
        int done = gxtkGraphics::RestoreWindow();
        restores += done;
        return done;
    }
    void DropWindowCopy() override {
        gxtkGraphics::DropWindowCopy();
        ++drops;
    }
};

// A course-like scene: a backdrop, rows of translucent tiles at fractional
// places, a golfer drawn at the end of its row, a meter, a turning ring of
// dots, lines, an oval and a triangle. `t` moves what a step moves.
struct Scene {
    float meter = 10, golferX = 120, ring = 0, lineEnd = 300, turn = 0;
    int golferRow = 4, missingTile = -1;
    float shift = 0;

    void Draw() const {
        bb_zump_ResetDraw();
        bb_zump_SetSize(40);
        bb_zump_DrawImg(5, 150 + shift, 120, 0);
        for (int row = 0; row < 12; ++row) {
            for (int col = 0; col < 16; ++col) {
                if (row * 16 + col == missingTile) continue;
                bb_zump_ResetDraw();
                bb_zump_Alpha(row % 3 == 1 ? 0.4f : 0.8f);
                bb_zump_SetSize(2.5f);
                bb_zump_DrawImg(5, 19.9f * (float)col - 3.3f + shift, 19.9f * (float)row - 7.1f, (row + col) % 2);
            }
            if (row == golferRow) {
                bb_zump_ResetDraw();
                bb_zump_SetSize(3);
                bb_zump_DrawImg(5, golferX, 19.9f * (float)row, 1);
                bb_zump_Alpha(0.5f);
                bb_zump_DrawImg(5, golferX, 19.9f * (float)row, 1);
            }
        }
        bb_zump_ResetDraw();
        bb_zump_SetSize(2);
        bb_zump_SetRot(turn);
        bb_zump_DrawImg(5, 260, 60, 0);
        bb_zump_ResetDraw();
        bb_zump_Alpha(0.5f);
        for (int a = 0; a < 360; a += 15)
            bb_zump_DrawImg(5, 160 + 60 * std::sin((ring + (float)a) * 0.0174533f),
                            130 - 60 * std::cos((ring + (float)a) * 0.0174533f), 0);
        bb_zump_SetCol(255, 255, 255, 1);
        bb_zump_Rect(40, 40, 8, 64);
        bb_zump_SetCol(100, 255, 100, 1);
        bb_zump_Rect(41.5f, 40 + 62 - meter, 7, meter);
        bb_zump_SetCol(20, 60, 200, 0.7f);
        bb_zump_Line(10, 200, lineEnd, 180);
        bb_zump_Oval(200, 150, 50, 30);
        bb_zump_Triangle(280, 10, 310, 40, lineEnd - 20, 60);
    }
};

// The scene's tiles in image slot 5, its background, and the scale of a
// 640 x 480 window.
void SetUpScene(ImageHost& host) {
    host.WritePng("tiles.png", 16, 8, 4, [](int x, int y, int c) {
        int v = (x * 37 + y * 91 + c * 53) % 256;
        return c == 3 ? (x < 8 ? 255 : (x + y) * 9 % 256) : v;
    });
    bb_zump_ZUMP_Img[5] = bb_graphics_LoadImage2(u"tiles.png", 8, 8, 2, c_Image::CenterHandle);
    bb_zump_ZUMP_ImgD[5] = 2;
    bb_zump_ZUMP_DrawStyle[STYLE_BG_RED] = 30;
    bb_zump_ZUMP_DrawStyle[STYLE_BG_ALPHA] = 1;
    bb_zump_ZUMP_TargetSize = 400;
}

void RenderFrame(gxtkGraphics* driver) {
    driver->BeginRender();
    bb_graphics_BeginRender();
    bb_zump_RenderWorld();
    bb_graphics_EndRender();
    driver->EndRender();
}

// The scene drawn through a driver that counts its uses of the window copy.
class FrameSceneTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (HasFatalFailure()) return;
        SetUpScene(host);
        ASSERT_NE(bb_zump_ZUMP_Img[5], nullptr);
    }
    void NewDriver() override {
        counting = new CountingGraphics();
        driver = counting;
        bb_graphics_SetGraphicsDevice(driver);
    }

    CountingGraphics* counting = nullptr;
};

}  // namespace

// Each step changes a little of a scene. Drawn as the game runs (a frame that
// changes little starts from the window copy and redraws only its damage),
// every step shows exactly the pixels of the same step drawn in full.
TEST_F(FrameSceneTest, RedrawnDamageEqualsTheFullDrawing) {
    struct Step {
        const char* what;
        std::function<void(Scene&)> change;
        bool fromCopy;
        int restFrames = 0;  // renders of the same records after the step's own
    };
    const Step steps[] = {
        {"first", [](Scene&) {}, false},
        {"the meter grows, the copy is made", [](Scene& s) { s.meter = 20; }, false},
        {"the meter grows", [](Scene& s) { s.meter = 33.5f; }, true},
        {"the golfer steps along its row", [](Scene& s) { s.golferX += 1.7f; }, true},
        {"the golfer steps to another row", [](Scene& s) { s.golferRow = 5; }, true},
        {"the ring turns", [](Scene& s) { s.ring += 2.5f; }, true},
        {"a tile goes", [](Scene& s) { s.missingTile = 37; }, true},
        {"it comes back, a sprite turns", [](Scene& s) { s.missingTile = -1, s.turn = 17; }, true},
        {"a line and a triangle move", [](Scene& s) { s.lineEnd = 250.5f; }, true},
        {"everything moves", [](Scene& s) { s.shift = 0.37f; }, false},
        {"everything moves again", [](Scene& s) { s.shift = 3.1f; }, false},
        {"at rest after moving, the copy goes too", [](Scene&) {}, false, 120},
        {"a small change after, the copy is made", [](Scene& s) { s.meter += 1; }, false},
        {"the ring turns once more", [](Scene& s) { s.ring += 2.5f; }, true},
        {"two seconds at rest let the copy go", [](Scene&) {}, false, 120},
        {"the first change after draws in full", [](Scene& s) { s.meter = 40; }, false},
        {"the next one starts from the copy", [](Scene& s) { s.meter = 41; }, true},
    };
    auto render = [&] { RenderFrame(driver); };
    std::vector<Array<int>> drawn;
    for (bool full : {false, true}) {
        Scene scene;
        for (size_t i = 0; i < std::size(steps); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE(step.what);
            step.change(scene);
            scene.Draw();
            bb_zump_Buffer();
            if (full) bb_app_InvalidateFrame();
            int restores = counting->restores, drops = counting->drops;
            render();
            // Resting: the same records render again, frame after frame.
            for (int frame = 0; frame < step.restFrames; ++frame) render();
            Array<int> pixels(W * H);
            Read(pixels);
            if (full) {
                EXPECT_EQ(pixels, drawn[i]);
            } else {
                EXPECT_EQ(counting->restores - restores, step.fromCopy ? 1 : 0);
                EXPECT_EQ(counting->drops - drops, step.restFrames >= 120 ? 1 : 0);
                drawn.push_back(pixels);
            }
        }
    }
}

// Two seconds at rest let the window copy go, and its memory with it, also
// when the last frame drawn started from the copy: the renderer must not keep
// the texture that frame sampled until something is drawn again.
TEST_F(FrameSceneTest, RestingGivesTheCopysMemoryBack) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's allocator keeps freed blocks in quarantine, so nothing
    // freed shows as handed back.
    GTEST_SKIP() << "freed memory is held back by AddressSanitizer";
#endif
    Scene scene;
    for (float meter : {10.0f, 20.0f, 30.0f}) {
        scene.meter = meter;
        scene.Draw();
        bb_zump_Buffer();
        RenderFrame(driver);
    }
    ASSERT_EQ(counting->restores, 1) << "the last frame starts from the copy";
    for (int frame = 1; frame < 120; ++frame) RenderFrame(driver);
    ASSERT_EQ(counting->drops, 0);
    // Freed memory is handed back at once, wherever the allocator had put it.
    malloc_trim(0);
    long before = ProcSelfPrivateDirtyKb();
    RenderFrame(driver);
    malloc_trim(0);
    long after = ProcSelfPrivateDirtyKb();
    ASSERT_EQ(counting->drops, 1);
    EXPECT_GE(before - after, (long)W * H * 4 / 1024 * 3 / 4) << "of a copy of " << W * H * 4 / 1024 << " kB";
}

// A surface whose every texel is opaque, drawn at full alpha, is drawn without
// blending: over a busy window, tinted, scaled and at fractional places, it
// gives the pixels the blended drawing gives. A surface with one translucent
// texel, or drawn translucent or additive, is still blended.
TEST_F(FrameTest, OpaqueSurfacesDrawnUnblendedGiveTheBlendedPixels) {
    auto colour = [](int x, int y, int c) { return (x * 29 + y * 83 + c * 71) % 256; };
    host.WritePng("rgb.png", 24, 16, 3, colour);
    host.WritePng("solid.png", 24, 16, 4, [&](int x, int y, int c) { return c == 3 ? 255 : colour(x, y, c); });
    host.WritePng("holed.png", 24, 16, 4,
                  [&](int x, int y, int c) { return c == 3 ? (x == 5 ? 254 : 255) : colour(x, y, c); });
    // Held in image slots, as the game holds its images, for the whole run.
    c_Image** images = bb_zump_ZUMP_Img + 6;
    images[0] = bb_graphics_LoadImage(u"rgb.png", 1, 0);
    images[1] = bb_graphics_LoadImage(u"solid.png", 1, 0);
    images[2] = bb_graphics_LoadImage(u"holed.png", 1, 0);
    const bool opaque[] = {true, true, false};
    Array<int> quick(W * H), blended(W * H);
    auto draw = [&](c_Image* image) {
        driver->BeginRender();
        bb_graphics_BeginRender();
        driver->Cls(10, 20, 30);
        for (int i = 0; i < 40; ++i) {
            bb_graphics_SetColor(255, (float)(i * 6), 90);
            bb_graphics_SetAlpha(0.5f);
            bb_graphics_DrawOval((float)(i * 7), (float)(i * 5 % 200), 60, 40);
        }
        const float alphas[] = {1, 1, 0.5f, 1};
        for (int k = 0; k < 4; ++k) {
            bb_graphics_SetBlend(k == 3 ? 1 : 0);
            bb_graphics_SetColor(255, k == 1 ? 128 : 255, 255);
            bb_graphics_SetAlpha(alphas[k]);
            bb_graphics_DrawImage2(image, 20.37f + 70 * (float)k, 30.61f, k == 2 ? 21 : 0, 2.3f, 3.1f, 0);
            bb_graphics_DrawImage2(image, 40.5f + 70 * (float)k, 150.25f, 0, 0.8f, 1.7f, 0);
        }
        bb_graphics_SetBlend(0);
        bb_graphics_EndRender();
        driver->EndRender();
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(images[i], nullptr);
        EXPECT_EQ(images[i]->m_surface->opaque, opaque[i]);
        draw(images[i]);
        Read(quick);
        images[i]->m_surface->opaque = false;
        draw(images[i]);
        Read(blended);
        EXPECT_EQ(quick, blended);
    }
}
