// The drawing context without a window: transform and matrix stack, the state
// handed to the driver, image frame grids and flags, image loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>

#include "graphics/graphics.h"
#include "graphics/render_batch.h"
#include "startup.h"
#include "support/graphics_test_host.h"

namespace {

// A driver that records what the context hands it instead of drawing.
class RecordingDriver : public gxtkGraphics {
public:
    // One matrix as SetMatrix receives it, in the order ix, iy, jx, jy, tx, ty.
    struct Matrix {
        float m[6];
    };
    // One name per driver call, in call order. args has an entry at the same index for every call,
    // while matrices only grows on SetMatrix, so its indices do not line up with calls.
    std::vector<std::string> calls;
    std::vector<Matrix> matrices;
    std::vector<std::vector<float>> args;

    // The render target as measured for the frame.
    int Width() override { return 640; }
    // Width and Height fix the render target at 640 by 480, and the default scissor that
    // BeginRender sends is checked against these numbers.
    int Height() override { return 480; }
    // The matrix goes to matrices and an empty argument list is logged, which keeps args aligned
    // with calls.
    int SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) override {
        matrices.push_back({{ix, iy, jx, jy, tx, ty}});
        return log("SetMatrix", {});
    }
    int SetColor(float r, float g, float b) override { return log("SetColor", {r, g, b}); }
    int SetAlpha(float a) override { return log("SetAlpha", {a}); }
    // Integer arguments are widened to float so that every call's arguments fit the one vector
    // type.
    int SetBlend(int blend) override { return log("SetBlend", {(float)blend}); }
    int SetScissor(int x, int y, int w, int h) override {
        return log("SetScissor", {(float)x, (float)y, (float)w, (float)h});
    }
    int DrawRect(float x, float y, float w, float h) override { return log("DrawRect", {x, y, w, h}); }
    // Surface pointers are not recorded; only positions and source rectangles are compared.
    int DrawSurface(gxtkSurface*, float x, float y) override { return log("DrawSurface", {x, y}); }
    int DrawSurface2(gxtkSurface*, float x, float y, int sx, int sy, int sw, int sh) override {
        return log("DrawSurface2", {x, y, (float)sx, (float)sy, (float)sw, (float)sh});
    }
    int DrawPoly2(const Array<float>&, gxtkSurface*, int sx, int sy) override {
        return log("DrawPoly2", {(float)sx, (float)sy});
    }
    // Clearing all three lists together restarts their indices at zero for the next expectations.
    void Clear() {
        calls.clear();
        matrices.clear();
        args.clear();
    }

private:
    // Every recorded call reports 0 back to the context.
    int log(const char* name, std::vector<float> a) {
        calls.push_back(name);
        args.push_back(std::move(a));
        return 0;
    }
};

class Context : public ::testing::Test {
protected:
    // Each test runs bbInit and then gives the context this recorder as its device.
    void SetUp() override {
        bbInit();
        bb_graphics_SetGraphicsDevice(&driver);
    }
    // Runs body and returns the bbRuntimeError's message as UTF-8, or "no error" when body returns
    // normally. Exceptions of any other type are not caught here.
    std::string RuntimeError(const std::function<void()>& body) {
        try {
            body();
        } catch (const bbRuntimeError& e) {
            return bbStringToUtf8(e.message);
        }
        return "no error";
    }
    // Copies the six entries of the context's matrix into a std::array, so whole matrices can be
    // compared with EXPECT_EQ or memcmp.
    static std::array<float, 6> Current() {
        Array<float> m = bb_graphics_GetMatrix();
        return {m[0], m[1], m[2], m[3], m[4], m[5]};
    }
    // gtest runs TearDown even after a failed ASSERT has ended the test body, so FreeLoadedImages
    // is reached on every path.
    void TearDown() override { FreeLoadedImages(); }
    ImageHost host;
    RecordingDriver driver;
};

}  // namespace

TEST_F(Context, TransformsApplyBeforeTheCurrentMatrix) {
    // Each new transform applies before the current matrix. After Translate(10, 20), Scale(2, 3)
    // stretches the axes to 2 and 3, while the translation stays at 10, 20.
    bb_graphics_Translate(10, 20);
    bb_graphics_Scale(2, 3);
    EXPECT_EQ(Current(), (std::array<float, 6>{2, 0, 0, 3, 10, 20}));
    EXPECT_TRUE(bb_graphics_context->m_tformed);

    // A quarter turn: x goes up the screen, y to the right.
    bb_graphics_SetMatrix(1, 0, 0, 1, 0, 0);
    EXPECT_FALSE(bb_graphics_context->m_tformed);
    // From the identity, 90 degrees gives iy = -1 and jx = 1. The cosine terms are not exactly
    // zero in float, hence the tolerance on m[0] and m[3].
    bb_graphics_Rotate(90);
    auto m = Current();
    EXPECT_NEAR(m[0], 0, 1e-7);
    EXPECT_EQ(m[1], -1);
    EXPECT_EQ(m[2], 1);
    EXPECT_NEAR(m[3], 0, 1e-7);

    bb_graphics_SetMatrix2({1, 0, 0, 1, 0, 0});
    bb_graphics_Translate(0, 0);
    bb_graphics_Scale(1, 1);
    // The flag follows the resulting matrix, not whether a transform call was made, so a zero
    // translation and a unit scale leave it clear.
    EXPECT_FALSE(bb_graphics_context->m_tformed) << "an identity result is not a transform";
    // A half-pixel translation is enough to set the flag.
    bb_graphics_Transform2({1, 0, 0, 1, 0.5f, 0});
    EXPECT_TRUE(bb_graphics_context->m_tformed);

    // SetMatrix2 reads six entries, so a three-entry array fails with the array bounds error.
    EXPECT_EQ(RuntimeError([] { bb_graphics_SetMatrix2({1, 0, 0}); }), "Array index out of range");
}

TEST_F(Context, PopRestoresEveryPushedMatrixBitForBit) {
    // Deeper than the 32 matrices the stack starts with.
    std::vector<std::array<float, 6>> saved;
    // A starting matrix other than the identity, so that level 0 is told apart from a reset.
    bb_graphics_SetMatrix(0.3f, 0.1f, -0.2f, 0.7f, 11.1f, -3.3f);
    // Forty pushes go past the 32 matrices the stack starts with, so the stack has to grow. Each
    // level turns by a different angle, so every saved state differs.
    for (int i = 0; i < 40; ++i) {
        saved.push_back(Current());
        bb_graphics_PushMatrix();
        bb_graphics_Rotate(17.3f * (float)i);
        bb_graphics_Scale(1.1f, 0.9f);
        bb_graphics_Translate(3.7f, -1.3f);
    }
    for (int i = 39; i >= 0; --i) {
        bb_graphics_PopMatrix();
        // memcmp demands the exact bits, so popping must restore stored values rather than undo
        // the transforms arithmetically.
        EXPECT_EQ(std::memcmp(Current().data(), saved[i].data(), sizeof(float) * 6), 0) << "level " << i;
    }
    EXPECT_EQ(bb_graphics_context->m_matrixSp, 0);
    // 40 levels of 6 floats each need at least 240 entries.
    EXPECT_GE(bb_graphics_context->m_matrixStack.size(), 240u);
    // Popping at depth zero is a runtime error, not a silent no-op.
    EXPECT_EQ(RuntimeError([] { bb_graphics_PopMatrix(); }), "Array index out of range");
}

TEST_F(Context, EveryFrameStartsFromTheSameState) {
    // Whatever the previous frame left behind...
    bb_graphics_BeginRender();
    bb_graphics_SetColor(10, 20, 30);
    bb_graphics_SetAlpha(0.25f);
    bb_graphics_SetBlend(1);
    // Truncation toward zero turns (1.9, -2.7, 10.5, 20.99) into (1, -2, 10, 20); -2.7 becomes -2,
    // not -3.
    bb_graphics_SetScissor(1.9f, -2.7f, 10.5f, 20.99f);
    bb_graphics_PushMatrix();
    bb_graphics_Translate(5, 5);
    bb_graphics_EndRender();
    // EndRender clears the render device.
    EXPECT_EQ(bb_graphics_renderDevice, nullptr);
    EXPECT_EQ(driver.args.back(), (std::vector<float>{1, -2, 10, 20})) << "scissor truncated toward zero";

    driver.Clear();
    bb_graphics_BeginRender();
    EXPECT_EQ(bb_graphics_renderDevice, &driver);
    // BeginRender resets colour, alpha, blend and scissor in this order, whatever the previous
    // frame set, and sends no matrix yet.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"SetColor", "SetAlpha", "SetBlend", "SetScissor"}));
    // White is 255, 255, 255; full alpha is 1 and the blend mode is 0.
    EXPECT_EQ(driver.args[0], (std::vector<float>{255, 255, 255}));
    EXPECT_EQ(driver.args[1], (std::vector<float>{1}));
    EXPECT_EQ(driver.args[2], (std::vector<float>{0}));
    EXPECT_EQ(driver.args[3], (std::vector<float>{0, 0, 640, 480})) << "the driver's whole render target";
    // The push left over from the previous frame is discarded, and the stack pointer is back to
    // zero.
    EXPECT_EQ(bb_graphics_context->m_matrixSp, 0);
    // The identity reaches the driver with the first drawing.
    bb_graphics_DrawRect(0, 0, 1, 1);
    ASSERT_EQ(driver.matrices.size(), 1u);
    EXPECT_EQ(std::memcmp(driver.matrices[0].m, (const float[6]){1, 0, 0, 1, 0, 0}, sizeof(float) * 6), 0);
}

TEST_F(Context, DriverHearsOfTheTransformOnlyBeforeDrawing) {
    bb_graphics_BeginRender();
    // The first draw sends the identity before the recording is cleared, so from here on only a
    // change would produce SetMatrix.
    bb_graphics_DrawRect(0, 0, 1, 1);
    driver.Clear();
    // Ten translations by (1, 2) send nothing. The matrix reaches the driver once, at the next
    // draw, with translation (10, 20). The second draw sends none because nothing changed.
    for (int i = 0; i < 10; ++i) bb_graphics_Translate(1, 2);
    EXPECT_TRUE(driver.matrices.empty());
    bb_graphics_DrawRect(0, 0, 1, 1);
    bb_graphics_DrawRect(0, 0, 1, 1);
    ASSERT_EQ(driver.matrices.size(), 1u);
    EXPECT_EQ(driver.matrices[0].m[4], 10);
    EXPECT_EQ(driver.matrices[0].m[5], 20);
}

TEST_F(Context, ImagesDrawAtTheirHandle) {
    host.WritePng("sheet.png", 64, 32);
    bb_graphics_BeginRender();
    c_Image* whole = Keep(bb_graphics_LoadImage(u"sheet.png", 1, 0));
    // A 64 by 32 sheet cut into 16 by 16 frames has 4 columns, so frame n starts at (16 * (n % 4),
    // 16 * (n / 4)). CenterHandle puts the handle at (8, 8).
    c_Image* grid = Keep(bb_graphics_LoadImage2(u"sheet.png", 16, 16, 8, c_Image::CenterHandle));
    ASSERT_TRUE(whole && grid);
    driver.Clear();

    bb_graphics_DrawImage(whole, 5, 6, 0);
    // Frame 5 is column 1, row 1, so its source is (16, 16). The centred handle moves the drawing
    // point from (50, 60) to (42, 52).
    bb_graphics_DrawImage(grid, 50, 60, 5);
    // A null image draws nothing and sends no call.
    bb_graphics_DrawImage(nullptr, 0, 0, 0);
    // There is only one SetMatrix, sent before the first draw; the plain DrawImage calls leave the
    // matrix as it was.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"SetMatrix", "DrawSurface", "DrawSurface2"}));
    EXPECT_EQ(driver.args[1], (std::vector<float>{5, 6}));
    EXPECT_EQ(driver.args[2], (std::vector<float>{42, 52, 16, 16, 16, 16}));

    // Rotated and scaled: the handle goes to the drawing point, the frame
    // is drawn at the origin of the composed transform, and the transform is
    // back to what it was afterwards.
    driver.Clear();
    // Frame 1 is drawn at 90 degrees and scale 2. The context composes the position, rotation,
    // scale and handle offset into one matrix, then draws the frame at (0, 0) with source (16, 0).
    bb_graphics_DrawImage2(grid, 100, 200, 90, 2, 2, 1);
    ASSERT_EQ(driver.calls, (std::vector<std::string>{"SetMatrix", "DrawSurface2"}));
    const float* m = driver.matrices[0].m;
    // The frame's centre (8, 8) lands on (100, 200).
    EXPECT_NEAR(8 * m[0] + 8 * m[2] + m[4], 100, 1e-4);
    EXPECT_NEAR(8 * m[1] + 8 * m[3] + m[5], 200, 1e-4);
    EXPECT_EQ(driver.args[1], (std::vector<float>{0, 0, 16, 0, 16, 16}));
    // The drawing matrix is not left behind: the context's matrix is the identity again.
    EXPECT_EQ(Current(), (std::array<float, 6>{1, 0, 0, 1, 0, 0}));

    driver.Clear();
    // Frame 6 is column 2, row 1, so DrawPoly2 gets the source offset (32, 16).
    bb_graphics_DrawPoly2({0, 0, 0, 0}, grid, 6);
    EXPECT_EQ(driver.args.back(), (std::vector<float>{32, 16}));

    // The grid has frames 0 to 7, so 8 is out of range, as is -1 below.
    EXPECT_EQ(RuntimeError([&] { bb_graphics_DrawImage(grid, 0, 0, 8); }), "Array index out of range");
    EXPECT_EQ(RuntimeError([&] { bb_graphics_DrawImage2(grid, 0, 0, 0, 1, 1, -1); }), "Array index out of range");
}

TEST_F(Context, FrameGridsAndFlags) {
    host.WritePng("font.png", 960, 10);
    host.WritePng("square.png", 64, 64);
    host.WritePng("wide.png", 33, 8);
    bb_graphics_BeginRender();

    // 960 pixels in 96 frames gives 10 per frame. PadX drops one pixel on each side, leaving width
    // 8, with frame i starting at x = 10 * i + 1; frame 95 therefore starts at 951.
    c_Image* font = Keep(bb_graphics_LoadImage(u"font.png", 96, c_Image::PadX));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_width, 8);
    EXPECT_EQ(font->m_height, 10);
    ASSERT_EQ(font->p_Frames(), 96);
    EXPECT_EQ(font->m_frames[0].m_x, 1);
    EXPECT_EQ(font->m_frames[1].m_x, 11);
    EXPECT_EQ(font->m_frames[2].m_x, 21);
    EXPECT_EQ(font->m_frames[95].m_x, 951);
    // Only PadX remains in the flags; a padded frame smaller than the surface does not get
    // FullSurface.
    EXPECT_EQ(font->m_flags, (int)c_Image::PadX);

    // FullSurface is expected here only where the single frame covers the whole 64 by 64 surface:
    // one unpadded frame, or a 64 by 64 cut. Padding or a 32 by 32 cut leaves it clear.
    struct Case {
        const char* name;
        c_Image* image;
        int flags;
    } fullness[] = {
        {"whole surface", Keep(bb_graphics_LoadImage(u"square.png", 1, 0)), c_Image::FullSurface},
        {"padded", Keep(bb_graphics_LoadImage(u"square.png", 1, c_Image::PadX)), c_Image::PadX},
        {"one grid frame", Keep(bb_graphics_LoadImage2(u"square.png", 64, 64, 1, 0)), c_Image::FullSurface},
        {"smaller frame", Keep(bb_graphics_LoadImage2(u"square.png", 32, 32, 1, 0)), 0},
    };
    for (const Case& c : fullness) {
        ASSERT_NE(c.image, nullptr) << c.name;
        EXPECT_EQ(c.image->m_flags, c.flags) << c.name;
    }

    // PadY on a 2 by 2 grid of 32-pixel frames moves each frame down one pixel and takes two off
    // its height (32 - 2 = 30), leaving x untouched. The frames run along each row first.
    c_Image* grid = Keep(bb_graphics_LoadImage2(u"square.png", 32, 32, 4, c_Image::PadY));
    ASSERT_EQ(grid->p_Frames(), 4);
    int expect[4][2] = {{0, 1}, {32, 1}, {0, 33}, {32, 33}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid->m_frames[i].m_x, expect[i][0]) << i;
        EXPECT_EQ(grid->m_frames[i].m_y, expect[i][1]) << i;
    }
    EXPECT_EQ(grid->m_height, 30);

    c_Image* wide = Keep(bb_graphics_LoadImage(u"wide.png", 1, c_Image::CenterHandle));
    // CenterHandle on a 33 by 8 image gives (33 / 2, 8 / 2) = (16.5, 4), with no rounding.
    EXPECT_EQ(wide->m_tx, 16.5f);
    EXPECT_EQ(wide->m_ty, 4.0f);
    EXPECT_EQ(wide->m_flags, (int)c_Image::FullSurface) << "the handle flag is cleared";
    // SetHandle replaces the handle outright rather than adding to it.
    wide->p_SetHandle(1, 2);
    EXPECT_EQ(wide->m_tx, 1.0f);
    EXPECT_EQ(wide->m_ty, 2.0f);
}

// A file too small for the frames cut from it names itself in the error.
TEST_F(Context, BadFrameRequestsAreRuntimeErrors) {
    host.WritePng("square.png", 64, 64);
    bb_graphics_BeginRender();
    // The message carries the full path the name resolved to under the data folder, not the name
    // the game passed.
    const std::string tooSmall = "Image frame outside surface: " + (host.root / "data" / "square.png").string();
    // Five 32 by 32 frames on a 64 by 64 surface need a third row starting at y = 64, below the
    // bottom edge. A side of 65 exceeds the width or height. A strip of zero frames is refused
    // with the same message.
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string message;
    } cases[] = {
        {"one frame too many", [] { bb_graphics_LoadImage2(u"square.png", 32, 32, 5, 0); }, tooSmall},
        {"frame wider than the surface", [] { bb_graphics_LoadImage2(u"square.png", 65, 8, 1, 0); }, tooSmall},
        {"frame taller than the surface", [] { bb_graphics_LoadImage2(u"square.png", 8, 65, 1, 0); }, tooSmall},
        {"no frames in a strip", [] { bb_graphics_LoadImage(u"square.png", 0, 0); }, tooSmall},
        {"initialised twice",
         [] {
             c_Image* image = Keep(bb_graphics_LoadImage(u"square.png", 2, 0));
             // A second p_Init on an image that LoadImage already initialised fails with its own
             // message.
             image->p_Init(image->m_surface, 1, 0);
         },
         "Image already initialized"},
    };
    // Each body runs alone inside RuntimeError, so one case's error does not stop the next.
    for (const Case& c : cases) EXPECT_EQ(RuntimeError(c.body), c.message) << c.name;
}

TEST_F(Context, ImagesLoadAtTheFileChannelCount) {
    for (int channels = 1; channels <= 4; ++channels) {
        std::string name = "c" + std::to_string(channels) + ".png";
        // The pixel function gives channel 1 the value 128 and every other channel 200 + x. In the
        // two-channel file, grey is therefore 200 at x = 0 and alpha is 128.
        host.WritePng(name, 3, 2, channels, [](int x, int, int c) { return c == 1 ? 128 : 200 + x; });
        c_Image* image = Keep(bb_graphics_LoadImage(bbStringFromAscii(name.c_str()), 1, 0));
        ASSERT_NE(image, nullptr) << name;
        // The surface keeps the file's channel count, 1 to 4, rather than widening it to one fixed
        // depth.
        EXPECT_EQ(image->m_surface->depth, channels) << name;
        EXPECT_EQ(image->m_surface->Width(), 3);
        EXPECT_EQ(image->m_surface->Height(), 2);
    }
    // Grey and alpha: the grey is premultiplied.
    c_Image* greyAlpha = Keep(bb_graphics_LoadImage(u"c2.png", 1, 0));
    // 200 * 128 / 255 = 25600 / 255, which is 100 in integer arithmetic.
    EXPECT_EQ(greyAlpha->m_surface->data[0], 200 * 128 / 255);

    // A file that does not decode, or is missing, is drawn as nothing, and
    // named in one line, however often it is asked for.
    std::ofstream((host.root / "data" / "broken.png").string()) << "not an image at all";
    // broken.png and missing.png are each requested twice, missing.png once through LoadImage2.
    // Each still gives a single line, in order of first request.
    testing::internal::CaptureStderr();
    EXPECT_EQ(bb_graphics_LoadImage(u"broken.png", 1, 0), nullptr);
    EXPECT_EQ(bb_graphics_LoadImage(u"missing.png", 1, 0), nullptr);
    EXPECT_EQ(bb_graphics_LoadImage2(u"missing.png", 8, 8, 1, 0), nullptr);
    EXPECT_EQ(bb_graphics_LoadImage(u"broken.png", 1, 0), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Cannot decode the image " + (host.root / "data" / "broken.png").string() +
                        ": unknown image type\nCannot open the image " + (host.root / "data" / "missing.png").string() +
                        ": No such file or directory\n");
}

TEST_F(Context, DefaultFontLoadsOnceFromTheDataFolder) {
    // With no pexa_font.png present, the font stays null and the first character is 32, not the 65
    // passed.
    bb_graphics_SetFont(nullptr, 65);
    EXPECT_EQ(bb_graphics_context->m_font, nullptr) << "no font file";
    EXPECT_EQ(bb_graphics_context->m_firstChar, 32);

    // 960 pixels in 96 frames, read back as 8 pixels wide, the same numbers as the padded font
    // strip above.
    host.WritePng("pexa_font.png", 960, 10);
    bb_graphics_SetFont(nullptr, 65);
    c_Image* font = bb_graphics_context->m_font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(bb_graphics_context->m_firstChar, 32);
    EXPECT_EQ(font->p_Frames(), 96);
    EXPECT_EQ(font->m_width, 8);

    c_Image other;
    bb_graphics_SetFont(&other, 65);
    EXPECT_EQ(bb_graphics_context->m_font, &other);
    EXPECT_EQ(bb_graphics_context->m_firstChar, 65);
    // Passing null again returns to the image loaded before, rather than loading the file a second
    // time.
    bb_graphics_SetFont(nullptr, 0);
    EXPECT_EQ(bb_graphics_context->m_font, font) << "loaded once, then kept";
}
