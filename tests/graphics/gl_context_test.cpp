// The drawing context on a real OpenGL context: what reaches the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graphics/graphics.h"
#include "graphics/render_batch.h"
#include "host/files.h"
#include "startup.h"
#include "support/gl_window.h"
#include "support/graphics_test_host.h"

namespace {

const unsigned RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu, WHITE = 0xFFFFFFFFu;

class Drawing : public GlDrawingTest {
protected:
    void SetUp() override {
        GlDrawingTest::SetUp();
        if (HasFatalFailure()) return;
        // An 8 x 4 picture: left half red, right half green.
        host.WritePng("halves.png", 8, 4, 3, [](int x, int, int c) { return (x < 4 ? c == 0 : c == 1) ? 255 : 0; });
    }
    void TearDown() override {
        FreeLoadedImages();
        GlDrawingTest::TearDown();
    }

    // A frame the way the delegate brackets p_OnRender.
    template <typename Body>
    void Frame(Body body) {
        driver->BeginRender();
        bb_graphics_BeginRender();
        driver->Cls(0, 0, 255);
        body();
        bb_graphics_EndRender();
        driver->EndRender();
    }
    // The window's pixels after a frame that body draws.
    template <typename Body>
    Array<int> FramePixels(Body body) {
        Array<int> pixels(W * H);
        Frame([&] {
            body();
            driver->ReadPixels(pixels, 0, 0, W, H, 0, W);
        });
        return pixels;
    }
    unsigned Pixel(int x, int y) {
        Array<int> px(1);
        driver->ReadPixels(px, x, y, 1, 1, 0, 1);
        return (unsigned)px[0];
    }

    ImageHost host;
};

}  // namespace

TEST_F(Drawing, RotatedImageTurnsAboutItsHandle) {
    c_Image* image = Keep(bb_graphics_LoadImage(u"halves.png", 1, 0));
    ASSERT_NE(image, nullptr);
    image->p_SetHandle(2, 1);
    Frame([&] { bb_graphics_DrawImage2(image, 100, 100, 90, 1, 1, 0); });
    // A quarter turn counter-clockwise: the picture's x axis points up the
    // screen, so it covers x 99..102 and y 94..101 with red at the bottom.
    struct Case {
        int x, y;
        unsigned expect;
    } cases[] = {
        {100, 100, RED},  {100, 101, RED},  {100, 98, RED},  {100, 97, GREEN}, {100, 94, GREEN}, {99, 96, GREEN},
        {102, 96, GREEN}, {100, 102, BLUE}, {100, 93, BLUE}, {98, 100, BLUE},  {103, 100, BLUE},
    };
    for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.expect) << c.x << "," << c.y;

    // Unturned, the handle is subtracted from the drawing point.
    Frame([&] { bb_graphics_DrawImage(image, 100, 100, 0); });
    EXPECT_EQ(Pixel(98, 99), RED);
    EXPECT_EQ(Pixel(105, 102), GREEN);
    EXPECT_EQ(Pixel(97, 99), BLUE);
    EXPECT_EQ(Pixel(98, 98), BLUE);
}

TEST_F(Drawing, SamePictureAfterTheWindowIsReplaced) {
    c_Image* image = Keep(bb_graphics_LoadImage2(u"halves.png", 4, 4, 2, c_Image::CenterHandle));
    ASSERT_NE(image, nullptr);
    auto scene = [&] {
        bb_graphics_DrawImage2(image, 40, 40, 30, 3, 2, 0);
        bb_graphics_DrawImage2(image, 80, 40, -45, 2, 4, 1);
        bb_graphics_SetAlpha(0.5f);
        bb_graphics_DrawOval(10, 60, 50, 30);
    };
    Array<int> before = FramePixels(scene);
    // The pixels live in the texture only; the new window decodes the file again.
    EXPECT_EQ(image->m_surface->data, nullptr);

    ReplaceWindow();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(before, FramePixels(scene));
    EXPECT_NE(std::count(before.begin(), before.end(), (int)GREEN), 0);
}

TEST_F(Drawing, NothingCarriesOverFromThePreviousFrame) {
    Frame([&] {
        bb_graphics_SetColor(255, 0, 0);
        bb_graphics_SetAlpha(0.3f);
        bb_graphics_SetBlend(1);
        bb_graphics_SetScissor(0, 0, 10, 10);
        bb_graphics_PushMatrix();
        bb_graphics_Translate(50, 50);
        bb_graphics_Scale(3, 3);
    });
    Frame([&] {
        bb_graphics_DrawRect(0, 0, 10, 10);
        bb_graphics_DrawRect(W - 10, H - 10, 10, 10);
    });
    EXPECT_EQ(Pixel(5, 5), WHITE);
    EXPECT_EQ(Pixel(W - 5, H - 5), WHITE);
    EXPECT_EQ(Pixel(15, 15), BLUE);
}

// A loaded image keeps its pixels only in the texture: the file is decoded
// again when needed (a new window, a released texture). Two loads of one file share one surface; the images
// still have their sizes and frames, and writing into the surface keeps the
// file's pixels around the written block.
TEST_F(Drawing, LoadedImagesKeepNoPixelsAndShareTheirFile) {
    c_Image* sheet = Keep(bb_graphics_LoadImage2(u"halves.png", 4, 4, 2, 0));
    c_Image* whole = Keep(bb_graphics_LoadImage(u"halves.png", 1, 0));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(whole, nullptr);
    gxtkSurface* surface = whole->m_surface;
    EXPECT_EQ(sheet->m_surface, surface);
    EXPECT_EQ(surface->data, nullptr);
    EXPECT_EQ(sheet->p_Frames(), 2);
    EXPECT_EQ(sheet->p_Width(), 4);
    EXPECT_EQ(whole->p_Width(), 8);
    EXPECT_EQ(whole->p_Height(), 4);

    Frame([&] { bb_graphics_DrawImage(sheet, 0, 0, 1); });
    EXPECT_EQ(Pixel(0, 0), GREEN);
    EXPECT_EQ(surface->data, nullptr);
    // A released texture is made again from the file by the next draw.
    bb_graphics_ReleaseImageTexture(whole);
    EXPECT_EQ(surface->seq, -1);
    Frame([&] { bb_graphics_DrawImage(sheet, 0, 0, 1); });
    EXPECT_EQ(Pixel(0, 0), GREEN);
    EXPECT_EQ(Pixel(4, 0), 0xFF0000FFu);  // beside the 4-pixel frame: the clear
    EXPECT_EQ(surface->data, nullptr);

    // halves.png is RGB, which takes no writes; an RGBA file does.
    host.WritePng("quarters.png", 8, 4, 4,
                  [](int x, int, int c) { return c == 3 || (x < 4 ? c == 0 : c == 1) ? 255 : 0; });
    c_Image* rgba = Keep(bb_graphics_LoadImage(u"quarters.png", 1, 0));
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->m_surface->data, nullptr);
    driver->WritePixels2(rgba->m_surface, Array<int>(4, (int)WHITE), 3, 1, 2, 2, 0, 2);
    EXPECT_NE(rgba->m_surface->data, nullptr);  // written pixels are kept
    for (int pass = 0; pass < 2; ++pass) {
        Frame([&] { bb_graphics_DrawImage(rgba, 10, 10, 0); });
        EXPECT_EQ(Pixel(10, 10), RED);
        EXPECT_EQ(Pixel(13, 11), WHITE);
        EXPECT_EQ(Pixel(14, 12), WHITE);
        EXPECT_EQ(Pixel(15, 11), GREEN);
        EXPECT_EQ(Pixel(13, 13), RED);
        // A new window takes them from the kept copy.
        ReplaceWindow();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// With a window, a small loaded image gets its texture at its first draw, a
// big one at once. Either way the screen shows what a texture made at load
// shows: the same scene drawn from surfaces decoded and uploaded at load
// gives the same pixels, blended, scaled, turned and at fractional positions.
TEST_F(Drawing, DeferredTexturesDrawWhatTexturesMadeAtLoadDraw) {
    struct Case {
        const char* name;
        int w, h, channels, frameW, frameH, frames;
        bool deferred;
    };
    const Case cases[] = {
        {"sheet", 48, 30, 4, 16, 15, 6, true},  // RGBA with partial alpha
        {"grey", 20, 20, 2, 10, 10, 4, true},   // grey and alpha, premultiplied
        {"rgb", 64, 64, 3, 64, 64, 1, true},    // one frame covering the whole surface
        {"big", 520, 520, 4, 260, 260, 4, false},
    };
    auto fill = [](int x, int y, int c) { return c == 3 ? (x * 37 + y * 11) % 256 : (x * 53 + y * 29 + c * 91) % 256; };
    std::vector<c_Image*> deferred, atLoad;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string file = std::string(k.name) + ".png";
        host.WritePng(file, k.w, k.h, k.channels, fill);
        c_Image* image = Keep(bb_graphics_LoadImage2(bbStringFromAscii(file.c_str()), k.frameW, k.frameH, k.frames,
                                                     c_Image::CenterHandle));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_surface->seq == -1, k.deferred);
        EXPECT_EQ(image->m_surface->data, nullptr);
        deferred.push_back(image);
        // The reference: pixels decoded and premultiplied at load and
        // uploaded at once from that copy.
        gxtkSurface* surface = new gxtkSurface();
        ASSERT_TRUE(driver->LoadSurface__UNSAFE__(
            surface, bb_data_FixDataPath(bbStringFromAscii((std::string(k.name) + ".png").c_str()))));
        surface->Bind();
        c_Image* eager = Keep(new c_Image());
        eager->p_Init2(surface, 0, 0, k.frameW, k.frameH, k.frames, c_Image::CenterHandle, nullptr, 0, 0, k.w, k.h);
        atLoad.push_back(eager);
    }
    auto scene = [&](const std::vector<c_Image*>& images) {
        for (size_t i = 0; i < images.size(); ++i) {
            c_Image* image = images[i];
            for (int f = 0; f < image->p_Frames(); ++f) {
                float x = 17.25f + 61.5f * (float)f + 3.125f * (float)i, y = 23.75f + 48.3f * (float)i;
                bb_graphics_SetAlpha(f % 2 ? 0.6f : 1.0f);
                bb_graphics_SetColor(255, f % 3 ? 200.0f : 255.0f, 255);
                float scale = image->m_width > 100 ? 0.17f : 1.7f + 0.3f * (float)f;
                bb_graphics_DrawImage2(image, x, y, 13.0f * (float)f, scale, scale * 0.85f, f);
            }
        }
    };
    Array<int> first = FramePixels([&] { scene(deferred); });
    EXPECT_EQ(first, FramePixels([&] { scene(atLoad); }));
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](int p) { return (unsigned)p != BLUE; }), W * H / 10);
    for (c_Image* image : deferred) {
        EXPECT_EQ(image->m_surface->seq, _glfwGraphicsSeq);
        EXPECT_EQ(image->m_surface->data, nullptr);
    }
}

// A deferred image whose file is gone by its first draw is drawn from an
// empty texture: nothing to see, nothing kept, no crash.
TEST_F(Drawing, DeferredImageWhoseFileIsGoneDrawsNothing) {
    host.WritePng("gone.png", 8, 8, 4, [](int, int, int) { return 255; });
    c_Image* image = Keep(bb_graphics_LoadImage(u"gone.png", 1, 0));
    ASSERT_NE(image, nullptr);
    std::filesystem::remove(host.root / "data" / "gone.png");
    Frame([&] { bb_graphics_DrawImage(image, 4, 4, 0); });
    EXPECT_EQ(image->m_surface->seq, _glfwGraphicsSeq);
    EXPECT_EQ(image->m_surface->data, nullptr);
    EXPECT_EQ(image->m_surface->Width(), 8);
}

// A big image is held as cells, each with its own texture made when a frame
// inside it is first drawn. A frame drawn anywhere, at any scale or angle,
// with any colour and alpha, shows the pixels the whole image's texture
// shows, also where a draw reaches a hair past the frame's edge so that the
// whole texture gives the neighbouring frame's texel (placements that put an
// edge within a subpixel of a pixel centre provoke it). Drawing the whole
// image, and a new window, take the pixels from the cells.
TEST_F(Drawing, CellsOfABigImageDrawWhatTheWholeTextureDraws) {
    const int F = gxtkSurface::kCellSize;
    struct Case {
        const char* name;
        int w, h, channels;
    };
    const Case cases[] = {{"backdrop", 2 * F, 2 * F, 3}, {"strip", 3 * F, F, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int frames = (k.w / F) * (k.h / F);
        // Red tells which frame an opaque texel belongs to: frame f's reds are f * 60 to f * 60 + 59.
        host.WritePng(std::string(k.name) + ".png", k.w, k.h, k.channels, [&](int x, int y, int c) {
            unsigned hash = (unsigned)x * 73856093u ^ (unsigned)y * 19349663u;
            hash ^= hash >> 13;
            if (c == 0) return (int)((x / F + (k.w / F) * (y / F)) * 60 + hash % 60);
            if (c == 3) return (int)(100 + hash % 156);
            return (int)((hash >> (8 * c)) & 255);
        });
        String path = bbStringFromAscii((std::string(k.name) + ".png").c_str());
        c_Image* image = Keep(bb_graphics_LoadImage2(path, F, F, frames, c_Image::CenterHandle));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_surface->seq, -1) << "no whole texture";
        EXPECT_EQ(image->m_surface->data, nullptr);
        // The reference: the whole image decoded and uploaded as one texture.
        gxtkSurface* surface = new gxtkSurface();
        ASSERT_TRUE(driver->LoadSurface__UNSAFE__(surface, bb_data_FixDataPath(path)));
        surface->Bind();
        c_Image* reference = Keep(new c_Image());
        reference->p_Init2(surface, 0, 0, F, F, frames, c_Image::CenterHandle, nullptr, 0, 0, k.w, k.h);

        std::mt19937 random(17);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        const float scales[] = {0.68f, 0.8f, 1.36f, 1.6f, 0.85f, 1.0f, 0.21f};
        Array<int> fromWhole, fromCells;
        int outside = 0;
        for (int f = 0; f < frames; ++f) {
            ASSERT_NE(image->m_surface->CellFor(image->m_frames[f].m_x, image->m_frames[f].m_y, F, F), nullptr);
            for (int i = 0; i < 70; ++i) {
                float s = scales[i % 7], half = F * 0.5f * s;
                float x = uniform(-half + 4, W + half - 4), y = uniform(-half + 4, H + half - 4);
                float angle = i % 11 == 3 ? uniform(-30, 30) : 0;
                if (i % 2) {
                    // One edge within a fraction of a subpixel of a pixel centre.
                    float d = uniform(-0.003f, 0.003f), at = (float)(int)uniform(8, 200) + 0.5f + d;
                    switch (i / 2 % 4) {
                    case 0:
                        x = at + half;
                        break;
                    case 1:
                        x = at - half;
                        break;
                    case 2:
                        y = at + half;
                        break;
                    default:
                        y = at - half;
                        break;
                    }
                }
                bool tinted = i % 5 == 4;
                auto draw = [&](c_Image* which) {
                    if (tinted) {
                        bb_graphics_SetColor(255, 200, 120);
                        bb_graphics_SetAlpha(0.6f);
                    }
                    bb_graphics_DrawImage2(which, x, y, angle, s, s, f);
                };
                fromWhole = FramePixels([&] { draw(reference); });
                fromCells = FramePixels([&] { draw(image); });
                ASSERT_EQ(fromWhole, fromCells) << "frame " << f << " at " << x << ", " << y << " scale " << s;
                if (k.channels == 3 && !tinted)
                    outside += std::any_of(fromWhole.begin(), fromWhole.end(), [&](int p) {
                        return (unsigned)p != BLUE && (int)((p >> 16) & 255) / 60 != f;
                    });
            }
        }
        if (k.channels == 3) {
            EXPECT_GT(outside, 0) << "no draw reached past a frame's edge";
        }

        // The whole image at once (one frame covering it) is made from the cells.
        c_Image* all = Keep(bb_graphics_LoadImage(path, 1, 0));
        ASSERT_NE(all, nullptr);
        c_Image* allReference = Keep(new c_Image());
        allReference->p_Init(surface, 1, 0);
        auto drawAll = [&](c_Image* which) { bb_graphics_DrawImage2(which, -3.25f, -1.5f, 0, 0.1f, 0.1f, 0); };
        EXPECT_EQ(FramePixels([&] { drawAll(allReference); }), FramePixels([&] { drawAll(all); }));
    }
}

// A new window makes the cells' textures and program again, with the same pixels.
TEST_F(Drawing, CellsDrawTheSameInANewWindow) {
    const int F = gxtkSurface::kCellSize;
    host.WritePng("cells.png", 2 * F, F, 3, [](int x, int y, int c) { return (x * 7 + y * 13 + c * 101) % 256; });
    c_Image* image = Keep(bb_graphics_LoadImage2(u"cells.png", F, F, 2, 0));
    ASSERT_NE(image, nullptr);
    auto scene = [&] {
        bb_graphics_DrawImage2(image, -400.3f, -500.6f, 0, 0.8f, 0.8f, 1);
        bb_graphics_DrawImage2(image, 100.7f, 20.2f, 10, 0.5f, 0.5f, 0);
        bb_graphics_DrawRect(10, 10, 20, 20);  // untextured after a cell: no program left on
    };
    Array<int> before = FramePixels(scene);
    EXPECT_EQ(Pixel(15, 15), WHITE);
    ReplaceWindow();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(before, FramePixels(scene));
}
