#include "shell/zump_frame.h"

#include <cmath>
#include <cstring>

#include "app/app.h"
#include "app/input_device.h"
#include "graphics/graphics.h"
#include "host/host_codes.h"
#include "shell/zump_controls.h"
#include "shell/zump_damage.h"
#include "shell/zump_flow.h"
#include "shell/zump_particles.h"
#include "shell/zump_profile.h"
#include "shell/zump_screen.h"
#include "shell/zump_sound.h"
#include "shell/zump_text.h"

namespace {

// The triangle is the one command that needs a coordinate array; one array
// serves every triangle so playback allocates nothing.
Array<float> g_triangle(6);

// One window of the update or render counter: count, and once a second has
// passed publish the count and start a new window.
void CountFrame(int published, int window, int counter) {
    bb_zump_ZUMP_Data[counter] += 1;
    float t = (float)bb_app_Millisecs();
    if (std::fabs(t - bb_zump_ZUMP_Data[window]) >= 1000) {
        bb_zump_ZUMP_Data[published] = bb_zump_ZUMP_Data[counter];
        bb_zump_ZUMP_Data[counter] = 0;
        bb_zump_ZUMP_Data[window] = t;
    }
}

// The picture last drawn: what decides its pixels besides the records (window
// size, scale, background fill, the images behind the slots) and a copy of
// its records. A render that would draw the same again draws nothing.
struct ShownFrame {
    int width, height;
    float scale;
    float background[4];
    int records;
    c_Image* images[ZUMP_IMAGE_SLOTS];
};
ShownFrame g_shown;
float g_shownRecords[ZUMP_QUEUE_FLOATS];
// Their window boxes, as measured when they were drawn.
float g_shownBoxes[ZUMP_DRAW_LIMIT * 4];

// Whether the picture on screen was drawn with the same window, scale,
// background and images: then only records can make this frame differ.
bool SameSettingsAsShown(int w, int h, const float* background) {
    const ShownFrame& s = g_shown;
    return bb_app_FrameOnScreen() && s.width == w && s.height == h && s.scale == bb_zump_ZUMP_Scale &&
           std::memcmp(s.background, background, sizeof s.background) == 0 &&
           std::memcmp(s.images, bb_zump_ZUMP_Img, sizeof s.images) == 0;
}

bool SameRecordsAsShown() {
    return g_shown.records == bb_zump_Bufferup &&
           std::memcmp(g_shownRecords, bb_zump_ZUMP_Buffer, (size_t)g_shown.records * ZUMP_RECORD * sizeof(float)) == 0;
}

// The window copy holds the picture on screen, so a frame that changes
// little is that copy with its damage drawn again. After two seconds at rest
// its memory goes back; the next change draws in full and copies again.
bool g_copyShown = false;
int g_framesKept = 0;
const int kRestBeforeDrop = 120;
float g_recordBoxes[ZUMP_DRAW_LIMIT * 4];
ZumpRect g_damage[ZUMP_DAMAGE_RECTS];

void RememberShown(int w, int h, const float* background) {
    ShownFrame& s = g_shown;
    s.width = w;
    s.height = h;
    s.scale = bb_zump_ZUMP_Scale;
    std::memcpy(s.background, background, sizeof s.background);
    s.records = bb_zump_Bufferup;
    std::memcpy(s.images, bb_zump_ZUMP_Img, sizeof s.images);
    std::memcpy(g_shownRecords, bb_zump_ZUMP_Buffer, (size_t)s.records * ZUMP_RECORD * sizeof(float));
    std::memcpy(g_shownBoxes, g_recordBoxes, (size_t)s.records * 4 * sizeof(float));
}

// The fill under everything as it reaches the screen. Opaque, it is a clear
// to the components truncated, as the renderer truncates them, so an easing
// colour that moves only below a whole step gives the same picture.
void ShownBackground(const float* eased, float* shown) {
    std::memcpy(shown, eased, 4 * sizeof(float));
    if (shown[3] == 1)
        for (int k = 0; k < 3; ++k) shown[k] = (float)(int)shown[k];
}

// The fill under everything, a window and a margin around it. Opaque, it
// replaces every pixel, which a clear to the colour the fill would blend does
// at a fraction of the cost.
void FillBackground(const float* background, int w, int h) {
    if (background[3] == 1) {
        bb_graphics_Cls(background[0], background[1], background[2]);
        return;
    }
    bb_graphics_SetColor(background[0], background[1], background[2]);
    bb_graphics_SetAlpha(background[3]);
    bb_graphics_DrawRect(-128, -128, (float)(w + 256), (float)(h + 256));
}

void PlayRecord(const float* r) {
    bb_graphics_SetAlpha(r[0]);
    bb_graphics_SetColor(r[1], r[2], r[3]);
    float code = r[9];
    if (code == 1) {
        // A slot that failed to load, or a frame the image does not have, is
        // skipped rather than handed to the renderer.
        c_Image* image = bb_zump_RecordImage(r);
        if (image) bb_graphics_DrawImage2(image, r[11], r[12], r[6], r[4], r[5], (int)std::floor(r[13]));
    } else if (code == 2) {
        bb_graphics_DrawRect(r[11], r[12], r[13], r[14]);
    } else if (code == 3) {
        bb_graphics_DrawOval(r[11], r[12], r[13], r[14]);
    } else if (code == 4) {
        for (int i = 0; i < 6; ++i) g_triangle[i] = r[11 + i];
        bb_graphics_DrawPoly(g_triangle);
    } else if (code == 5) {
        bb_graphics_DrawLine(r[11], r[12], r[13], r[14]);
    }
}

void BeginPlayback() {
    float scale = bb_zump_ZUMP_Scale;
    bb_graphics_SetMatrix(scale, 0, 0, scale, 0, 0);
    bb_graphics_SetBlend(0);
}

// The window box of every record to draw, once per drawn frame.
void MeasureRecords() {
    for (int i = 0; i < bb_zump_Bufferup; ++i)
        bb_zump_RecordBox(bb_zump_ZUMP_Buffer + i * ZUMP_RECORD, bb_zump_ZUMP_Scale, g_recordBoxes + i * 4);
}

// Records wholly outside the window (the scan of a hole reaches well past
// its edges) would only be clipped away, so they are not handed over at all.
void DrawAll(const float* background, int w, int h) {
    FillBackground(background, w, h);
    BeginPlayback();
    const ZumpRect window = {0, 0, w, h};
    for (int i = 0; i < bb_zump_Bufferup; ++i) {
        const float* box = g_recordBoxes + i * 4;
        if (bb_zump_BoxMeetsRect(box, window) || std::isnan(box[0])) PlayRecord(bb_zump_ZUMP_Buffer + i * ZUMP_RECORD);
    }
}

// The picture on screen is back on the window: each damaged rectangle is
// cleared and every record that reaches into it drawn again, clipped to it,
// then copied for the next frame.
void DrawDamage(int rects, const float* background, int w, int h) {
    BeginPlayback();
    for (int k = 0; k < rects; ++k) {
        const ZumpRect& rect = g_damage[k];
        bb_graphics_SetScissor((float)rect.x, (float)rect.y, (float)rect.w, (float)rect.h);
        FillBackground(background, w, h);
        for (int i = 0; i < bb_zump_Bufferup; ++i)
            if (bb_zump_BoxMeetsRect(g_recordBoxes + i * 4, rect)) PlayRecord(bb_zump_ZUMP_Buffer + i * ZUMP_RECORD);
    }
    bb_graphics_SetScissor(0, 0, (float)w, (float)h);
    for (int k = 0; k < rects; ++k) bb_graphics_SaveWindow(g_damage[k].x, g_damage[k].y, g_damage[k].w, g_damage[k].h);
}

}  // namespace

void bb_zump_UpdateWorld() {
    CountFrame(1, 6, 8);

    if (bb_zump_ZUMP_GameMode != MODE_PLAY) {
        bb_zump_ZUMP_Paused = 0;
        bb_zump_ZUMP_MenuPos[PAUSE_SELECTED] = 1;
    }

    if (bb_input_KeyHit(KEY_F1)) {
        bb_zump_ZUMP_DebugMode = 1 - bb_zump_ZUMP_DebugMode;
        bb_zump_ZUMP_Set[SET_FRAME_RATE] = bb_zump_ZUMP_DebugMode;
    }
    if (bb_input_KeyHit(KEY_F2)) {
        bb_zump_ZUMP_ScreenshotMode = 1 - bb_zump_ZUMP_ScreenshotMode;
        bb_zump_ZUMP_Set[SET_SCREENSHOT] = bb_zump_ZUMP_ScreenshotMode;
    }
    if (bb_input_KeyHit(KEY_F11)) bb_zump_FullscreenFlip();
    if (bb_input_KeyHit(KEY_F4)) bb_app_EndApp();

    float* style = bb_zump_ZUMP_DrawStyle;
    for (int k = STYLE_BG_RED; k <= STYLE_BG_BLUE; ++k)
        style[k] = style[k] - (style[k] - style[k + STYLE_BG_TO_TARGET]) * 0.0625f;

    bb_zump_MergePointers();
    bb_zump_DoControls();

    bb_zump_ApplyMusicVolume();
    bb_zump_VolumeSetting(SET_EFFECTS_VOLUME);
}

void bb_zump_Buffer() {
    bb_zump_DoParticles();

    if (bb_zump_ZUMP_DebugMode == 1) {
        bb_zump_ResetDraw();
        bb_zump_SetSize(0.5f, 0.5f);
        String line = u"Update " + bbStringFromInt((int)bb_zump_ZUMP_Data[1]) + u" - Render " +
                      bbStringFromInt((int)bb_zump_ZUMP_Data[2]) + u" (" + bbStringFromInt((int)bb_zump_ZUMP_Data[3]) +
                      u" sprites)";
        bb_zump_Text(16, (float)(bb_zump_jscrh - 32), line, 0, 0);
    }

    // With 15 records or fewer the previous picture stays on screen.
    if (bb_zump_Sprtup > 15) {
        std::memcpy(bb_zump_ZUMP_Buffer, bb_zump_ZUMP_Draw, (size_t)bb_zump_Sprtup * ZUMP_RECORD * sizeof(float));
        bb_zump_Bufferup = bb_zump_Sprtup;
        bb_zump_Sprtup = 0;
    }
}

void bb_zump_FitScreen(int w, int h) {
    bb_zump_RealW = w;
    bb_zump_RealH = h;
    // A minimised window has no size; keep the last virtual screen.
    if (w <= 0 || h <= 0) return;
    // Extended precision: 1920 x 1080 must give a virtual screen of 799 x 449,
    // the size every screen's layout is placed on.
    long double target = (long double)bb_zump_ZUMP_TargetSize;
    long double byH = (long double)h / target, byW = (long double)w / target;
    long double scale = byH > byW ? byH : byW;
    bb_zump_ZUMP_Scale = (float)scale;
    bb_zump_jscrw = (int)((long double)w / scale);
    bb_zump_jscrh = (int)((long double)h / scale);
}

void bb_zump_RenderWorld() {
    bb_zump_ZUMP_Orientation = bb_zump_jscrh > bb_zump_jscrw ? 1 : 0;
    for (int i = 0; i < 100; ++i)
        if (bb_zump_ZUMP_ImgD[i] <= 0) bb_zump_ZUMP_ImgD[i] = 1;
    if (bb_zump_Bufferup > ZUMP_DRAW_LIMIT) bb_zump_Bufferup = ZUMP_DRAW_LIMIT;
    CountFrame(2, 7, 9);

    int w = bb_app_DeviceWidth(), h = bb_app_DeviceHeight();
    bb_zump_FitScreen(w, h);

    const float* style = bb_zump_ZUMP_DrawStyle;
    float background[4] = {0, 0, 0, 1};
    if (bb_zump_ZUMP_Paused != 1) ShownBackground(style + STYLE_BG_RED, background);

    bool sameSettings = SameSettingsAsShown(w, h, background);
    if (sameSettings && SameRecordsAsShown()) {
        bb_app_KeepFrame();
        if (g_framesKept < kRestBeforeDrop && ++g_framesKept == kRestBeforeDrop) {
            bb_graphics_DropWindowCopy();
            g_copyShown = false;
        }
    } else {
        g_framesKept = 0;
        // A translucent background blends over whatever the window held, so
        // only an opaque one gives a picture that parts can be redrawn in.
        MeasureRecords();
        int damaged = -1;
        if (sameSettings && background[3] == 1)
            damaged = bb_zump_Damage(g_shownRecords, g_shownBoxes, g_shown.records, bb_zump_ZUMP_Buffer, g_recordBoxes,
                                     bb_zump_Bufferup, w, h, g_damage);
        if (damaged >= 0 && g_copyShown && bb_graphics_RestoreWindow()) {
            DrawDamage(damaged, background, w, h);
        } else {
            DrawAll(background, w, h);
            // Worth copying only while little changes from frame to frame.
            g_copyShown = damaged >= 0 && bb_graphics_SaveWindow(0, 0, w, h);
        }
        RememberShown(w, h, background);
        bb_app_FrameDrawn();
    }

    bb_zump_ResetDraw();
    bb_zump_ZUMP_Data[3] = (float)bb_zump_Bufferup;

    bb_zump_ZUMP_ScrollX = (bb_zump_scrx - bb_zump_aimx) / bb_zump_ZUMP_ScrollSpeedX;
    bb_zump_ZUMP_ScrollY = (bb_zump_scry - bb_zump_aimy) / bb_zump_ZUMP_ScrollSpeedY;
    bb_zump_scrx -= bb_zump_ZUMP_ScrollX;
    bb_zump_scry -= bb_zump_ZUMP_ScrollY;
}

void bb_zump_SetScrollSpeed(float sx, float sy) {
    bb_zump_ZUMP_ScrollSpeedX = sx == -3717 ? 8 : sx;
    bb_zump_ZUMP_ScrollSpeedY = sy == -3717 ? bb_zump_ZUMP_ScrollSpeedX : sy;
}

void bb_zump_FullscreenFlip() {
    if (bb_zump_ZUMP_Fullscreen == 0) {
        // Without a known desktop mode there is nothing to go full screen on.
        c_DisplayMode* desktop = bb_app_DesktopMode();
        if (!desktop) return;
        bb_zump_ZUMP_Fullscreen = 1;
        bb_app_SetDeviceWindow(desktop->p_Width(), desktop->p_Height(), WINDOW_FULLSCREEN);
    } else {
        bb_zump_ZUMP_Fullscreen = 0;
        bb_app_SetDeviceWindow(640, 480, WINDOW_RESIZABLE | WINDOW_DECORATED);
    }
    bb_app_ValidateDeviceWindow(false);
}
