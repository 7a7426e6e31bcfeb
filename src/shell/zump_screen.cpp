/*
 * Keeps the screen size, scroll and debug state, a current draw style and a queue of fixed-size
 * float records that later rendering reads. Style setters such as SetCol, SetSize, SetRot and Ink
 * only change bb_zump_ZUMP_DrawStyle; each drawing call then copies the first STYLE_RECORD style
 * floats into a new record, puts its shape code at index 9 and its geometry from index 11. A style
 * set once therefore applies to every later record until it is changed or ResetDraw restores it.
 * Images are loaded into numbered slots with their frame width and frame count.
 */
#include "shell/zump_screen.h"

#include <cmath>
#include <cstring>

#include "graphics/graphics.h"
#include "shell/zump_flow.h"
#include "shell/zump_trig.h"

int bb_zump_RealW, bb_zump_RealH;
int bb_zump_ZUMP_TargetSize;
float bb_zump_ZUMP_Scale;
int bb_zump_jscrw, bb_zump_jscrh;
int bb_zump_ZUMP_Orientation;
int bb_zump_ZUMP_Fullscreen;
int bb_zump_ZUMP_DebugMode;
int bb_zump_ZUMP_ScreenshotMode;

float bb_zump_scrx, bb_zump_scry;
float bb_zump_aimx, bb_zump_aimy;
float bb_zump_ZUMP_ScrollSpeedX, bb_zump_ZUMP_ScrollSpeedY;
float bb_zump_ZUMP_ScrollX, bb_zump_ZUMP_ScrollY;

// The style being built; slots from STYLE_RECORD on never reach a record.
float bb_zump_ZUMP_DrawStyle[STYLE_SLOTS];
float bb_zump_ZUMP_Draw[ZUMP_QUEUE_FLOATS];
// Records in use in bb_zump_ZUMP_Draw, each ZUMP_RECORD floats long.
int bb_zump_Sprtup;
float bb_zump_ZUMP_Buffer[ZUMP_QUEUE_FLOATS];
int bb_zump_Bufferup;

c_Image* bb_zump_ZUMP_Img[ZUMP_IMAGE_SLOTS];
float bb_zump_ZUMP_ImgW[ZUMP_IMAGE_SLOTS];
int bb_zump_ZUMP_ImgD[ZUMP_IMAGE_SLOTS];

float bb_zump_ZUMP_Data[50];

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Starts a record carrying the record style, or returns null once the queue
// is full for this update.
float* NewRecord(float code) {
    // A record is still given out when Sprtup equals ZUMP_QUEUE_LIMIT, so the queue takes
    // ZUMP_QUEUE_LIMIT + 1 records per update. Drawing calls past that are dropped without notice.
    if (bb_zump_Sprtup > ZUMP_QUEUE_LIMIT) return nullptr;
    float* r = bb_zump_ZUMP_Draw + bb_zump_Sprtup * ZUMP_RECORD;
    std::memcpy(r, bb_zump_ZUMP_DrawStyle, STYLE_RECORD * sizeof(float));
    r[9] = code;
    ++bb_zump_Sprtup;
    return r;
}

void QueueBox(float code, float x, float y, float w, float h, float hx, float hy) {
    float* r = NewRecord(code);
    if (!r) return;
    // hx and hy place the handle: with hx = 1, x = 50 and w = 100 the box starts at 0, centred on
    // x; with hx = 0, x is the left edge.
    r[11] = x - w * hx * 0.5f;
    r[12] = y - h * hy * 0.5f;
    r[13] = w;
    r[14] = h;
}

void InkColour(float hue, float saturation, float brightness, float* rgb) {
    for (int k = 0; k < 3; ++k) {
        // The three channels follow one cosine, 120 degrees apart. Saturation sets the swing and
        // brightness 1 adds nothing: hue 0, saturation 1 and brightness 1 give red 255 and green
        // and blue 63.75.
        float c = 0.5f + (saturation * 0.5f) * bb_zump_CosDeg(hue + (float)(k * 120)) + (brightness - 1);
        rgb[k] = Clamp(c * 255, 0, 255);
    }
}

}  // namespace

void bb_zump_screen_Init() {
    bb_zump_RealW = bb_zump_RealH = 0;
    bb_zump_ZUMP_TargetSize = 800;
    bb_zump_ZUMP_Scale = 0;
    bb_zump_jscrw = 800;
    bb_zump_jscrh = 600;
    bb_zump_ZUMP_Orientation = 0;
    bb_zump_ZUMP_Fullscreen = 0;
    bb_zump_ZUMP_DebugMode = 0;
    bb_zump_ZUMP_ScreenshotMode = 0;
    bb_zump_scrx = bb_zump_scry = bb_zump_aimx = bb_zump_aimy = 0;
    bb_zump_ZUMP_ScrollSpeedX = bb_zump_ZUMP_ScrollSpeedY = 8;
    bb_zump_ZUMP_ScrollX = bb_zump_ZUMP_ScrollY = 0;
    std::memset(bb_zump_ZUMP_DrawStyle, 0, sizeof bb_zump_ZUMP_DrawStyle);
    bb_zump_ResetDraw();
    bb_zump_Sprtup = 0;
    bb_zump_Bufferup = 0;
    // Only the records in use are ever read: the queues take memory as
    // frames fill them, not all at start.
    bbClearTable(bb_zump_ZUMP_Draw, sizeof bb_zump_ZUMP_Draw);
    bbClearTable(bb_zump_ZUMP_Buffer, sizeof bb_zump_ZUMP_Buffer);
    // Images live for the whole run; a re-initialisation only forgets them.
    for (int i = 0; i < ZUMP_IMAGE_SLOTS; ++i) {
        bb_zump_ZUMP_Img[i] = nullptr;
        bb_zump_ZUMP_ImgW[i] = 0;
        bb_zump_ZUMP_ImgD[i] = 0;
    }
    std::memset(bb_zump_ZUMP_Data, 0, sizeof bb_zump_ZUMP_Data);
}

void bb_zump_SetCol(float r, float g, float b, float a) {
    bb_zump_ZUMP_DrawStyle[STYLE_RED] = Clamp(r, 0, 255);
    bb_zump_ZUMP_DrawStyle[STYLE_GREEN] = Clamp(g, 0, 255);
    bb_zump_ZUMP_DrawStyle[STYLE_BLUE] = Clamp(b, 0, 255);
    // -100 is the sentinel for leaving alpha as it is.
    if (a != -100) bb_zump_ZUMP_DrawStyle[STYLE_ALPHA] = Clamp(a, 0, 1);
}

void bb_zump_Alpha(float a) { bb_zump_ZUMP_DrawStyle[STYLE_ALPHA] = Clamp(a, 0, 1); }

void bb_zump_SetSize(float sx, float sy) {
    bb_zump_ZUMP_DrawStyle[STYLE_SCALE_X] = sx;
    // -37171 is the sentinel for scaling both axes by sx.
    bb_zump_ZUMP_DrawStyle[STYLE_SCALE_Y] = sy == -37171 ? sx : sy;
}

void bb_zump_SetRot(float degrees) { bb_zump_ZUMP_DrawStyle[STYLE_ROTATION] = degrees; }

void bb_zump_Ink(int colour, float brightness) {
    static const float kInk[10][3] = {
        {0.3f, 0.3f, 0.3f}, {1, 0.1f, 0.1f}, {1, 0.5f, 0.1f}, {1, 1, 0.1f},    {0.1f, 1, 0.1f},
        {0.1f, 1, 1},       {0.1f, 0.1f, 1}, {0.5f, 0.1f, 1}, {1, 0.1f, 0.5f}, {1, 1, 1},
    };
    // Colours outside 1..9 take the grey entry 0.
    const float* f = kInk[colour >= 1 && colour <= 9 ? colour : 0];
    // Brightness above 1 saturates: colour 9 at brightness 2 gives 510 per channel, clamped to
    // 255.
    for (int k = 0; k < 3; ++k) bb_zump_ZUMP_DrawStyle[STYLE_RED + k] = Clamp(f[k] * brightness * 255, 0, 255);
}

void bb_zump_InkRot(float hue, float saturation, float brightness) {
    InkColour(hue, saturation, brightness, bb_zump_ZUMP_DrawStyle + STYLE_RED);
}

void bb_zump_BGRot(float hue, float saturation, float brightness) {
    InkColour(hue, saturation, brightness, bb_zump_ZUMP_DrawStyle + STYLE_BG_TARGET_RED);
    bb_zump_ZUMP_DrawStyle[STYLE_BG_ALPHA] = 1;
}

void bb_zump_SetCLSCol(int r, int g, int b, float a) {
    bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_RED] = Clamp((float)r, 0, 255);
    bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_GREEN] = Clamp((float)g, 0, 255);
    bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_BLUE] = Clamp((float)b, 0, 255);
    bb_zump_ZUMP_DrawStyle[STYLE_BG_ALPHA] = Clamp(a, 0, 1);
}

void bb_zump_ResetDraw() {
    static const float kReset[STYLE_RECORD] = {1, 255, 255, 255, 1, 1, 0, 0, 0};
    // Only the first STYLE_RECORD slots are restored; the later background slots keep what
    // SetCLSCol or BGRot set.
    std::memcpy(bb_zump_ZUMP_DrawStyle, kReset, sizeof kReset);
}

void bb_zump_Rect(float x, float y, float w, float h, float hx, float hy) { QueueBox(2, x, y, w, h, hx, hy); }

void bb_zump_Oval(float x, float y, float w, float h, float hx, float hy) { QueueBox(3, x, y, w, h, hx, hy); }

void bb_zump_Line(float x1, float y1, float x2, float y2) {
    float* r = NewRecord(5);
    if (!r) return;
    r[11] = x1;
    r[12] = y1;
    r[13] = x2;
    r[14] = y2;
}

void bb_zump_Triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    float* r = NewRecord(4);
    if (!r) return;
    r[11] = x1;
    r[12] = y1;
    r[13] = x2;
    r[14] = y2;
    r[15] = x3;
    r[16] = y3;
}

void bb_zump_DrawImg(int slot, float x, float y, int frame) {
    // Only slots 1..99 are drawn, while LoadImg accepts any slot below ZUMP_IMAGE_SLOTS.
    if (slot < 1 || slot > 99) return;
    float* r = NewRecord(1);
    if (!r) return;
    // Before the first render repairs them, counts of unloaded slots are 0.
    int frames = bb_zump_ZUMP_ImgD[slot] > 0 ? bb_zump_ZUMP_ImgD[slot] : 1;
    r[10] = (float)slot;
    r[11] = x;
    r[12] = y;
    // The frame wraps to the slot's count: frame 7 of a 3-frame image is stored as 1.
    r[13] = (float)(frame % frames);
}

String bb_zump_ImagePath(int slot, const String& name, int game) {
    // Slots above 69 come from "common", the others from a folder named by the game number: slot
    // 12, name "fish", game 3 give "3/fish.png".
    String folder = slot > 69 ? String(u"common") : bbStringFromInt(game);
    return folder + u"/" + name + u".png";
}

void bb_zump_LoadImg(int slot, const String& name, int frameW, int frameH, int frames) {
    if (slot < 0 || slot >= ZUMP_IMAGE_SLOTS) return;
    bb_zump_ZUMP_ImgD[slot] = frames;
    bb_zump_ZUMP_ImgW[slot] = (float)frameW;
    bb_zump_ZUMP_Img[slot] =
        bb_graphics_LoadImage2(bb_zump_ImagePath(slot, name), frameW, frameH, frames, c_Image::CenterHandle);
}

float bb_zump_Dist(float x1, float y1, float x2, float y2) {
    float dx = x1 - x2, dy = y1 - y2;
    // The root is taken in double precision and then narrowed to float.
    return (float)std::sqrt((double)(dx * dx + dy * dy));
}
