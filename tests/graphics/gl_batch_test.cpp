// The batching renderer and surfaces on a real OpenGL context, read back with ReadPixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "graphics/render_batch.h"
#include "graphics/surface.h"
#include "support/gl_window.h"

namespace {

// Fixture whose SetUp opens a frame, so each test draws at once and closes it with EndRender;
// tests that need another frame call BeginFrame again, which resets the state a frame starts from.
class Batch : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        // A fatal failure in the base setup means there is no usable window, so the frame is not
        // begun and gtest skips the test body.
        if (HasFatalFailure()) return;
        BeginFrame();
    }

    // What the drawing context does at every frame start.
    void BeginFrame() {
        driver->BeginRender();
        driver->SetMatrix(1, 0, 0, 1, 0, 0);
        driver->SetColor(255, 255, 255);
        driver->SetAlpha(1);
        driver->SetBlend(0);
        driver->SetScissor(0, 0, driver->Width(), driver->Height());
        driver->Cls(0, 0, 0);
        // Counters are reset after the clear and state calls above, so the flush and draw-call
        // counts a test checks come only from its own calls.
        driver->ResetCounters();
    }

    unsigned Pixel(int x, int y) {
        Array<int> px(1);
        // One pixel at (x, y), stored at offset 0 with pitch 1; tests compare it as 0xAARRGGBB,
        // with rows counted from the top.
        driver->ReadPixels(px, x, y, 1, 1, 0, 1);
        return (unsigned)px[0];
    }

    // A w x h RGBA surface filled from 0xAARRGGBB values.
    gxtkSurface* MakeSurface(int w, int h, const Array<int>& argb) {
        // The surface is created empty and then filled by WritePixels2 at (0, 0) with pitch w; the
        // tests expect the stored bytes to be premultiplied.
        gxtkSurface* s = driver->CreateSurface(w, h);
        driver->WritePixels2(s, argb, 0, 0, w, h, 0, w);
        return s;
    }
};

}  // namespace

TEST_F(Batch, FlushesOnlyWhenKindTextureOrRoomChange) {
    // 300 rectangles: the 257th finds the 1024 vertices used up.
    for (int i = 0; i < 300; ++i) driver->DrawRect((float)i, 0, 1, 1);
    // A rectangle takes 4 vertices, so 256 of them fill the 1024; the 257th forces one flush, and
    // EndRender flushes the remaining 44, giving two flushes and two draw calls.
    EXPECT_EQ(driver->FlushCount(), 1);
    driver->EndRender();
    EXPECT_EQ(driver->FlushCount(), 2);
    EXPECT_EQ(driver->DrawCallCount(), 2);

    BeginFrame();
    driver->DrawRect(0, 0, 1, 1);
    driver->DrawLine(0, 0, 5, 5);
    driver->DrawRect(0, 0, 1, 1);
    // Each change of kind flushes. Rectangle to line is one flush and line back to rectangle is
    // the second; EndRender then flushes the last rectangle for a count of three.
    EXPECT_EQ(driver->FlushCount(), 2);
    driver->EndRender();
    EXPECT_EQ(driver->FlushCount(), 3);

    // Colour, alpha and transform go into the vertices and never flush.
    BeginFrame();
    driver->DrawRect(0, 0, 1, 1);
    driver->SetColor(10, 20, 30);
    driver->SetAlpha(0.5f);
    driver->SetMatrix(2, 0, 0, 2, 5, 5);
    driver->DrawRect(0, 0, 1, 1);
    EXPECT_EQ(driver->FlushCount(), 0);
    // The blend mode does flush, because the two rectangles already batched must be drawn under
    // the old mode.
    driver->SetBlend(1);
    EXPECT_EQ(driver->FlushCount(), 1);
    driver->SetBlend(0);
    EXPECT_EQ(driver->FlushCount(), 1) << "nothing batched, nothing to flush";
    driver->EndRender();
}

TEST_F(Batch, OvalsShareABatchOnlyWithTheirVertexCount) {
    // Untransformed 20 x 20 ovals estimate 20 segments, 40 x 40 ones 40.
    driver->DrawOval(0, 0, 20, 20);
    driver->DrawOval(30, 0, 20, 20);
    EXPECT_EQ(driver->FlushCount(), 0);
    // The two 20 x 20 ovals share a vertex count and batch together. The 40 x 40 oval has a
    // different count, so they are flushed before it is added.
    driver->DrawOval(60, 0, 40, 40);
    EXPECT_EQ(driver->FlushCount(), 1);
    // Each oval is its own fan, so one flush of two ovals makes two draw calls; EndRender adds the
    // third.
    EXPECT_EQ(driver->DrawCallCount(), 2) << "one fan per polygon";
    driver->EndRender();
    EXPECT_EQ(driver->DrawCallCount(), 3);

    // The estimate follows the transformed radii: scaled by 2, a 20 x 20 oval has 40.
    BeginFrame();
    driver->DrawOval(60, 0, 40, 40);
    driver->SetMatrix(2, 0, 0, 2, 0, 0);
    driver->DrawOval(0, 0, 20, 20);
    driver->EndRender();
    // Scaled by 2, the 20 x 20 oval estimates 40 segments like the unscaled 40 x 40 one, so both
    // share a batch and only EndRender flushes.
    EXPECT_EQ(driver->FlushCount(), 1);

    // Tiny and degenerate ovals still get 12 vertices and batch with each other.
    BeginFrame();
    driver->DrawOval(5, 5, 0, 0);
    driver->DrawOval(5, 5, 3, 3);
    // 24 floats are 12 points, matching the 12-vertex minimum of the ovals, so the polygon joins
    // their batch: one flush, three fans.
    driver->DrawPoly(Array<float>(24, 1.0f));
    driver->EndRender();
    EXPECT_EQ(driver->FlushCount(), 1);
    EXPECT_EQ(driver->DrawCallCount(), 3);
}

TEST_F(Batch, PolygonsAreDrawnByTheirVertexCount) {
    driver->SetColor(0, 255, 0);
    driver->DrawPoly({10, 10, 30, 10, 10, 30});      // one triangle
    // 1025 points exceed the 1024-vertex room and the polygon is dropped; the empty one is dropped
    // too, so the single flush holds only the triangle.
    driver->DrawPoly(Array<float>(2 * 1025, 5.0f));  // too many points: nothing
    driver->DrawPoly({});
    driver->EndRender();
    EXPECT_EQ(driver->FlushCount(), 1);
    EXPECT_EQ(Pixel(12, 12), 0xFF00FF00u);
    // (28, 28) has x + y = 56, past the hypotenuse where x + y = 40, so it keeps the black clear.
    EXPECT_EQ(Pixel(28, 28), 0xFF000000u);
}

TEST_F(Batch, ColoursArePremultipliedAndBlended) {
    struct Case {
        const char* name;
        float bg[3];
        float rgb[3];
        float alpha;
        int blend;
        unsigned expect;
    } cases[] = {
        {"opaque", {0, 0, 0}, {255, 0, 0}, 1.0f, 0, 0xFFFF0000u},
        {"white at half alpha over black", {0, 0, 0}, {255, 255, 255}, 0.5f, 0, 0xFF7F7F7Fu},
        {"alpha blend over blue", {0, 0, 255}, {255, 0, 0}, 0.5f, 0, 0xFF7F0080u},
        {"additive over blue", {0, 0, 255}, {255, 0, 0}, 0.5f, 1, 0xFF7F00FFu},
        {"invisible", {0, 0, 255}, {255, 255, 255}, 0.0f, 0, 0xFF0000FFu},
    };
    // Each case clears to its background and draws one rectangle. For example, alpha-blended half
    // red over blue expects red 0x7F and blue 0x80, the blue halved, while the additive case keeps
    // blue at 0xFF and adds the red.
    for (const Case& c : cases) {
        BeginFrame();
        driver->Cls(c.bg[0], c.bg[1], c.bg[2]);
        driver->SetBlend(c.blend);
        driver->SetColor(c.rgb[0], c.rgb[1], c.rgb[2]);
        driver->SetAlpha(c.alpha);
        driver->DrawRect(10, 10, 20, 20);
        EXPECT_EQ(Pixel(15, 15), c.expect) << c.name;
        // Outside the rectangle the clear must be untouched; (0, 0) serves as the reference.
        EXPECT_EQ(Pixel(40, 40), Pixel(0, 0)) << c.name;
        driver->EndRender();
    }
}

TEST_F(Batch, OnlyPointsAndLinesMoveHalfAPixel) {
    // Coordinates just short of a pixel centre tell a shifted vertex from one
    // left in place.
    driver->SetColor(255, 255, 255);
    driver->DrawRect(10.2f, 10.2f, 0.4f, 0.4f);
    // The rectangle spans 10.2..10.6 and covers the centre 10.5 only if left in place. The line at
    // y 49.6 lights row 50 only if moved to 50.1, and the point at 6.6 lights row 7 only if moved
    // to 7.1.
    driver->DrawLine(40, 49.6f, 60, 49.6f);
    driver->DrawPoint(5, 6.6f);
    driver->EndRender();
    const unsigned white = 0xFFFFFFFFu, black = 0xFF000000u;
    struct Case {
        const char* what;
        int x, y;
        unsigned expect;
    } cases[] = {
        {"rectangle", 10, 10, white}, {"rectangle", 11, 11, black}, {"line", 50, 50, white},
        {"line", 50, 49, black},      {"point", 5, 7, white},       {"point", 5, 6, black},
    };
    for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.expect) << c.what << " " << c.x << "," << c.y;
}

TEST_F(Batch, ScissorCountsRowsFromTheTop) {
    // A scissor at (10, 20) of size 30 x 40 covers x 10..39 and y 20..59 counted from the top. The
    // cases check the inside corners and the pixel just past each edge.
    driver->SetScissor(10, 20, 30, 40);
    driver->Cls(255, 0, 0);
    driver->SetScissor(0, 0, W, H);
    const unsigned red = 0xFFFF0000u, black = 0xFF000000u;
    struct Case {
        int x, y;
        unsigned expect;
    } cases[] = {{10, 20, red}, {39, 59, red}, {9, 20, black}, {10, 19, black}, {40, 59, black}, {39, 60, black}};
    for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.expect) << c.x << "," << c.y;

    // The full window turns scissoring off again.
    driver->Cls(0, 255, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(W - 1, H - 1), 0xFF00FF00u);
}

// A frame's OpenGL state is set at its first drawing: the blend and scissor
// chosen before it apply, and none of the last frame's carry over.
TEST_F(Batch, BlendAndScissorChosenBeforeTheFirstDrawingApply) {
    const unsigned blue = 0xFF0000FFu;
    // The first frame ends with a 10 x 10 scissor set after its last drawing.
    driver->SetColor(0, 0, 255);
    driver->DrawRect(0, 0, W, H);
    driver->SetScissor(0, 0, 10, 10);
    driver->EndRender();

    driver->BeginRender();
    driver->SetBlend(1);
    driver->SetScissor(20, 20, 10, 10);
    driver->SetColor(255, 0, 0);
    driver->SetAlpha(0.5f);
    driver->DrawRect(0, 0, W, H);
    driver->EndRender();
    // With additive blend, half red adds 0x7F to the full blue left by the first frame.
    EXPECT_EQ(Pixel(25, 25), 0xFF7F00FFu) << "additive, inside the new scissor";
    EXPECT_EQ(Pixel(5, 5), blue) << "inside the last frame's scissor only";

    driver->BeginRender();
    driver->SetColor(255, 0, 0);
    driver->SetAlpha(0.5f);
    driver->DrawRect(0, 0, W, H);
    driver->EndRender();
    // With no blend or scissor chosen, the third frame uses alpha blending over the whole window.
    // (100, 100) was outside the second frame's scissor, so it still holds blue, which is halved
    // to 0x80.
    EXPECT_EQ(Pixel(100, 100), 0xFF7F0080u) << "the usual blend, over the whole window";
}

TEST_F(Batch, ClsDropsWhatIsBatched) {
    driver->SetScissor(0, 0, 10, 10);
    driver->SetColor(255, 0, 0);
    driver->DrawRect(0, 0, W, H);
    // The full-window red rectangle is still batched; the clear discards it rather than drawing
    // it, so nothing is flushed and the scissored corner shows only blue.
    driver->Cls(0, 0, 255);
    driver->EndRender();
    EXPECT_EQ(driver->FlushCount(), 0);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000FFu);
    driver->SetScissor(0, 0, W, H);
}

TEST_F(Batch, ReadPixelsFillsRowsTopDownAtOffsetAndPitch) {
    driver->SetColor(255, 0, 0);
    driver->DrawRect(0, 0, 3, 1);
    driver->SetColor(0, 255, 0);
    driver->DrawRect(0, 1, 3, 1);
    Array<int> px(3 + 2 * 5, 7);
    // A 3 x 2 block is written from index 3 with pitch 5: row 0 fills indices 3..5 and row 1 fills
    // 8..10, and every other index keeps its 7.
    driver->ReadPixels(px, 0, 0, 3, 2, 3, 5);
    EXPECT_EQ(driver->FlushCount(), 1) << "reading flushes first";
    Array<int> expect = {7,
                         7,
                         7,
                         (int)0xFFFF0000u,
                         (int)0xFFFF0000u,
                         (int)0xFFFF0000u,
                         7,
                         7,
                         (int)0xFF00FF00u,
                         (int)0xFF00FF00u,
                         (int)0xFF00FF00u,
                         7,
                         7};
    EXPECT_EQ(px, expect);

    // A block that does not fit the array is refused, not written past its end.
    Array<int> small(4, 7);
    // A 3 x 2 block at pitch 3 needs 6 ints, but the array holds 4, so nothing is written.
    driver->ReadPixels(small, 0, 0, 3, 2, 0, 3);
    EXPECT_EQ(small, Array<int>(4, 7));
}

TEST_F(Batch, SurfacesDrawTheirPremultipliedPixels) {
    // Top row opaque red and half-transparent orange, bottom row green and blue.
    Array<int> argb = {(int)0xFFFF0000u, (int)0x80FF8000u, (int)0xFF00FF00u, (int)0xFF0000FFu};
    gxtkSurface* s = MakeSurface(2, 2, argb);
    // The orange texel is stored premultiplied: at alpha 0x80, red 0xFF becomes 0x80 and green
    // 0x80 becomes 0x40.
    EXPECT_EQ(std::memcmp(s->data + 4, "\x80\x40\x00\x80", 4), 0);
    EXPECT_FLOAT_EQ(s->uscale, 1.0f / 2);

    driver->DrawSurface(s, 10, 10);
    driver->DrawSurface2(s, 20, 10, 1, 1, 1, 1);  // the blue texel alone
    driver->EndRender();
    // Both draws use the same surface's texture, so they share one batch.
    EXPECT_EQ(driver->FlushCount(), 1) << "one surface, one batch";
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    // Premultiplied orange at half alpha over black shows its stored values, 0x80 red and 0x40
    // green, with full alpha.
    EXPECT_EQ(Pixel(11, 10), 0xFF804000u);
    EXPECT_EQ(Pixel(10, 11), 0xFF00FF00u);
    EXPECT_EQ(Pixel(11, 11), 0xFF0000FFu);
    EXPECT_EQ(Pixel(20, 10), 0xFF0000FFu);
    EXPECT_EQ(Pixel(21, 10), 0xFF000000u);

    // A block narrower than the surface goes up row by row.
    BeginFrame();
    // A 1 x 2 block at column 1, pitch 1: only column 1 changes and column 0 keeps its red.
    driver->WritePixels2(s, {(int)0xFFFFFFFFu, (int)0xFFFFFF00u}, 1, 0, 1, 2, 0, 1);
    driver->DrawSurface(s, 10, 10);
    driver->EndRender();
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(11, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(11, 11), 0xFFFFFF00u);
    delete s;
}

TEST_F(Batch, TexturedPolygonsUseFramePixelOffsets) {
    Array<int> argb(16, (int)0xFF000000u);
    argb[2 * 4 + 3] = (int)0xFFFFFFFFu;  // one white texel at (3, 2)
    gxtkSurface* s = MakeSurface(4, 4, argb);
    // A 10 x 10 quad showing only the texel at (2, 1) + (1, 1).
    driver->DrawPoly2({50, 50, 1, 1, 60, 50, 2, 1, 60, 60, 2, 2, 50, 60, 1, 2}, s, 2, 1);
    driver->EndRender();
    EXPECT_EQ(Pixel(55, 55), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(61, 55), 0xFF000000u);
    delete s;
}

TEST_F(Batch, WritePixelsTouchesOnlyRgbaSurfaces) {
    // For 1-, 2- and 3-byte surfaces, WritePixels2 must leave the bytes as they were.
    for (int depth : {1, 2, 3}) {
        gxtkSurface s;
        unsigned char* px = (unsigned char*)std::malloc(2 * 2 * depth);
        for (int i = 0; i < 2 * 2 * depth; ++i) px[i] = (unsigned char)(40 + i);
        s.SetData(px, 2, 2, depth);
        std::string before((const char*)s.data, 2 * 2 * depth);
        driver->WritePixels2(&s, Array<int>(4, -1), 0, 0, 2, 2, 0, 2);
        EXPECT_EQ(std::string((const char*)s.data, 2 * 2 * depth), before) << "depth " << depth;
    }
    // Rectangles outside an RGBA surface are refused too.
    gxtkSurface* s = driver->CreateSurface(2, 2);
    // The block from (1, 1) of size 2 x 2 reaches past the 2 x 2 surface, so it is refused and no
    // pixel copy is created.
    driver->WritePixels2(s, Array<int>(9, -1), 1, 1, 2, 2, 0, 2);
    EXPECT_EQ(s->data, nullptr);
    delete s;
}

// Depth 4 scales colour by alpha (0xFF and 0x80 at alpha 0x80 give 0x80 and 0x40). Depth 2 is grey
// then alpha (200 at 0x80 gives 100, 0x64). Depths 3 and 1 have no alpha and stay as loaded.
TEST_F(Batch, LoadedPixelsArePremultiplied) {
    struct Case {
        int depth;
        std::string in, out;
    } cases[] = {
        {4, std::string("\xFF\x80\x00\x80", 4), std::string("\x80\x40\x00\x80", 4)},
        {2, std::string("\xC8\x80", 2), std::string("\x64\x80", 2)},
        {3, std::string("\xFF\x80\x00", 3), std::string("\xFF\x80\x00", 3)},
        {1, std::string("\x80", 1), std::string("\x80", 1)},
    };
    for (const Case& c : cases) {
        gxtkSurface s;
        unsigned char* px = (unsigned char*)std::malloc(c.in.size());
        std::memcpy(px, c.in.data(), c.in.size());
        s.SetData(px, 1, 1, c.depth);
        EXPECT_EQ(std::string((const char*)s.data, c.out.size()), c.out) << "depth " << c.depth;
    }
}

TEST_F(Batch, SurfacesComeBackAfterTheWindowIsReplaced) {
    // Made before the window, as images loaded at start-up may be.
    gxtkSurface* s = new gxtkSurface();
    unsigned char* px = (unsigned char*)std::malloc(100 * 50 * 4);
    // Texels alternate by index between magenta and green, so the first two read-back pixels tell
    // them apart.
    for (int i = 0; i < 100 * 50; ++i) std::memcpy(px + i * 4, i % 2 ? "\x00\xFF\x00\xFF" : "\xFF\x00\xFF\xFF", 4);
    s->SetData(px, 100, 50, 4);
    // Before any draw, seq is -1. A draw makes the texture and sets seq to _glfwGraphicsSeq; after
    // ReplaceWindow the two differ, and the next draw makes the texture again.
    EXPECT_EQ(s->seq, -1);

    Array<int> first(100 * 50), second(100 * 50);
    driver->DrawSurface(s, 7, 9);
    driver->ReadPixels(first, 7, 9, 100, 50, 0, 100);
    driver->EndRender();
    EXPECT_EQ(s->seq, _glfwGraphicsSeq);
    EXPECT_FLOAT_EQ(s->uscale, 1.0f / 100);
    EXPECT_FLOAT_EQ(s->vscale, 1.0f / 50);
    EXPECT_EQ((unsigned)first[0], 0xFFFF00FFu);
    EXPECT_EQ((unsigned)first[1], 0xFF00FF00u);

    // A fatal failure inside ReplaceWindow stops the test here, before drawing without a window.
    ASSERT_NO_FATAL_FAILURE(ReplaceWindow());
    BeginFrame();
    EXPECT_NE(s->seq, _glfwGraphicsSeq);
    driver->DrawSurface(s, 7, 9);
    driver->ReadPixels(second, 7, 9, 100, 50, 0, 100);
    driver->EndRender();
    EXPECT_EQ(s->seq, _glfwGraphicsSeq);
    // The texture made again in the new window must give the same 100 x 50 block.
    EXPECT_EQ(first, second);
    delete s;
}

TEST_F(Batch, DiscardFreesTheTextureAndThePixels) {
    gxtkSurface* s = MakeSurface(2, 2, Array<int>(4, -1));
    GLuint name = s->texture;
    ASSERT_EQ(glIsTexture(name), GL_TRUE);
    ASSERT_NE(s->data, nullptr);
    // Discard deletes the OpenGL texture, drops the pixel copy and returns seq to -1; the object
    // itself is still deleted afterwards.
    s->Discard();
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_EQ(s->data, nullptr);
    EXPECT_EQ(s->seq, -1);
    delete s;
}
