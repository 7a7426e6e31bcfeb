// The drawing context on a real OpenGL context: what reaches the screen.
#include <gtest/gtest.h>

#include "gl_window.h"
#include "graphics/graphics.h"
#include "graphics/render_batch.h"
#include "graphics_test_host.h"
#include "host/files.h"
#include "startup.h"

namespace {

const unsigned RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu, WHITE = 0xFFFFFFFFu;

class Drawing : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        bbInit();
        bb_app__devWidth = W;
        bb_app__devHeight = H;
        driver = new gxtkGraphics();
        bb_graphics_SetGraphicsDevice(driver);
        // An 8 x 4 picture: left half red, right half green.
        host.WritePng("halves.png", 8, 4, 3, [](int x, int, int c) { return (x < 4 ? c == 0 : c == 1) ? 255 : 0; });
    }
    void TearDown() override {
        FreeLoadedImages();
        delete driver;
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
    unsigned Pixel(int x, int y) {
        Array<int> px(1);
        driver->ReadPixels(px, x, y, 1, 1, 0, 1);
        return (unsigned)px[0];
    }

    ImageHost host;
    gxtkGraphics* driver = nullptr;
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
    Array<int> before(W * H), after(W * H);
    Frame([&] {
        scene();
        driver->ReadPixels(before, 0, 0, W, H, 0, W);
    });
    // The pixels live in the texture only; the new window decodes the file again.
    EXPECT_EQ(image->m_surface->data, nullptr);

    delete driver;
    window = ReopenTestWindow(window, W, H);
    ASSERT_NE(window, nullptr);
    driver = new gxtkGraphics();
    bb_graphics_SetGraphicsDevice(driver);
    Frame([&] {
        scene();
        driver->ReadPixels(after, 0, 0, W, H, 0, W);
    });
    EXPECT_EQ(before, after);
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
        delete driver;
        window = ReopenTestWindow(window, W, H);
        ASSERT_NE(window, nullptr);
        driver = new gxtkGraphics();
        bb_graphics_SetGraphicsDevice(driver);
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
        c_Image* image = Keep(
            bb_graphics_LoadImage2(bbStringFromAscii(file.c_str()), k.frameW, k.frameH, k.frames, c_Image::CenterHandle));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_surface->seq == -1, k.deferred);
        EXPECT_EQ(image->m_surface->data, nullptr);
        deferred.push_back(image);
        // The reference: pixels decoded and premultiplied at load and
        // uploaded at once from that copy.
        gxtkSurface* surface = new gxtkSurface();
        ASSERT_TRUE(driver->LoadSurface__UNSAFE__(surface, bb_data_FixDataPath(bbStringFromAscii(
                                                               (std::string(k.name) + ".png").c_str()))));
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
    Array<int> first(W * H), fromLoad(W * H);
    Frame([&] {
        scene(deferred);
        driver->ReadPixels(first, 0, 0, W, H, 0, W);
    });
    Frame([&] {
        scene(atLoad);
        driver->ReadPixels(fromLoad, 0, 0, W, H, 0, W);
    });
    EXPECT_EQ(first, fromLoad);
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
