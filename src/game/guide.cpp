// Pointers towards the hole and the ball, and the help card. They are drawn
// from the game's own art (the tile set's dart, flag, ball and shadow, the
// shell's ring) over the hole's picture and display, and read the play state
// without changing it.
#include "game/guide.h"

#include <cmath>

#include "game/card.h"
#include "game/play.h"
#include "game/world.h"
#include "shell/zump_controls.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_screen.h"
#include "shell/zump_screens.h"
#include "shell/zump_sound.h"
#include "shell/zump_text.h"
#include "shell/zump_trig.h"

int bb_guide_HelpCard;
int bb_guide_CardDevice;

namespace {

// Tile set frames, and the shell's white ring in the icons image.
enum { FRAME_BALL = 3, FRAME_SHADOW = 4, FRAME_FLAG = 6, FRAME_POINTER = 7 };
enum { FRAME_RING = 6 };

// Where pointers sit: far enough in that the dart stays on screen, and clear
// of the thwack button and the hole column on the right.
const float kInsetLeft = 60, kInsetTop = 60, kInsetRight = 100, kInsetBottom = 60;
// The dart sits this far out from the icon it points from, outside the
// badge (a darkened disc in a white ring) the icon sits on.
const float kDartReach = 34, kDartScale = 1.25f;

// The card must see a press that began after it opened.
int g_cardLatch;

// Directions and the six buttons of a control block.
const int kInputOffsets[] = {CTL_UP,      CTL_LEFT,    CTL_RIGHT,   CTL_DOWN,    CTL_BUTTON0,
                             CTL_BUTTON1, CTL_BUTTON2, CTL_BUTTON3, CTL_BUTTON4, CTL_BUTTON5};

bool BlockActive(int block) {
    const float* c = bb_zump_ZUMP_Control + CTL_BLOCK_SIZE * block;
    for (int offset : kInputOffsets)
        if (c[offset] != 0) return true;
    return false;
}

// The input method the player is using now: the last one touched.
int DeviceInUse(int current) {
    if (bb_zump_mdAll != 0) return INPUT_POINTER;
    if (BlockActive(0)) return INPUT_KEYBOARD;
    for (int block = 2; block < CTL_BLOCKS; ++block)
        if (BlockActive(block)) return INPUT_PAD;
    // Joystick 0's block holds the keyboard's copy as well; what is left is the pad.
    for (int offset : kInputOffsets)
        if (bb_zump_ZUMP_Control[CTL_JOY0_BLOCK + offset] != bb_zump_ZUMP_Control[CTL_KEYBOARD_BLOCK + offset])
            return INPUT_PAD;
    return current;
}

// The icon of what a pointer points at on its badge at (x, y), and the dart
// outside it turned to point along `degrees` (0 up, clockwise).
void DrawPointer(float x, float y, float degrees, int iconFrame, float iconScale) {
    int tiles = bb_play_TileSet();
    bb_zump_ResetDraw();
    // The ball's shadow, stretched round, darkens the ground under the icon.
    bb_zump_Alpha(0.55f);
    bb_zump_SetSize(4.5f, 6.6f);
    bb_zump_DrawImg(tiles, x, y - 3, FRAME_SHADOW);
    bb_zump_Alpha(0.9f);
    bb_zump_SetSize(0.4f);
    bb_zump_DrawImg(IMG_ICONS, x, y, FRAME_RING);
    bb_zump_ResetDraw();
    bb_zump_SetSize(iconScale);
    bb_zump_DrawImg(tiles, x, y, iconFrame);
    bb_zump_SetSize(kDartScale);
    // Image rotation turns counter-clockwise on screen.
    bb_zump_SetRot(-degrees);
    bb_zump_DrawImg(tiles, x + bb_zump_SinDeg(degrees) * kDartReach, y - bb_zump_CosDeg(degrees) * kDartReach,
                    FRAME_POINTER);
    bb_zump_ResetDraw();
}

bool OnScreen(float x, float y) { return x >= 0 && y >= 0 && x <= bb_zump_jscrw && y <= bb_zump_jscrh; }

// A pointer on the inset frame of the screen, on the line from the screen's
// middle towards (x, y), when that point is off screen.
void PointOffScreen(float x, float y, int iconFrame, float iconScale) {
    if (OnScreen(x, y)) return;
    const float w = (float)bb_zump_jscrw, h = (float)bb_zump_jscrh;
    const float cx = w / 2, cy = h / 2, dx = x - cx, dy = y - cy;
    // The nearest of the frame's sides along the way out.
    float t = 1e30f;
    if (dx > 0) t = std::fmin(t, (w - kInsetRight - cx) / dx);
    if (dx < 0) t = std::fmin(t, (kInsetLeft - cx) / dx);
    if (dy > 0) t = std::fmin(t, (h - kInsetBottom - cy) / dy);
    if (dy < 0) t = std::fmin(t, (kInsetTop - cy) / dy);
    float degrees = std::atan2(dx, -dy) * ZUMP_RAD_TO_DEG;
    DrawPointer(cx + dx * t, cy + dy * t, degrees, iconFrame, iconScale);
}

// Card texts per input method: walking, the meter, pausing, closing.
struct CardControls {
    const char16_t* walk;
    const char16_t* meter;
    const char16_t* pause;
    const char16_t* close;
};
const CardControls kCardControls[3] = {
    {u"Walk with the arrow keys or W A S D.", u"Space starts the meter; Space again thwacks.",
     u"Esc pauses; the pause screen shows this card again.", u"Press Space to play"},
    {u"Walk with the left stick or the d-pad.", u"\u00acJ starts the meter; \u00acJ again thwacks.",
     u"Back pauses; the pause screen shows this card again.", u"Press \u00acJ to play"},
    {u"Hold the button and drag to walk.", u"Click the ball at top right for the meter, again to thwack.",
     u"The icon top left pauses; it shows this card again.", u"Click to play"},
};

const char16_t* const kCardRules[] = {
    u"Walk round the ball: the shot goes from you through it.",
    u"The fairway throws it far, the rough less, bare ground",
    u"hardly lifts it, and on the green it is a putt.",
    u"Each hole gives 9 thwacks. It scores the thwacks left,",
    u"+3 or +5 for each creature hit, 17 for a hole in one;",
    u"out of thwacks it scores -5.",
};

}  // namespace

void bb_guide_Init() {
    bb_guide_HelpCard = 0;
    bb_guide_CardDevice = 0;
    g_cardLatch = 0;
}

void bb_guide_CourseStarted() {
    bb_guide_HelpCard = bb_zump_ZUMP_Set[SET_GAMES_PLAYED] == 0;
    bb_guide_CardDevice = bb_zump_KeyPadMouse;
    g_cardLatch = 1;
}

void bb_guide_HoldPlay() {
    if (!bb_guide_HelpCard) return;
    bb_guide_CardDevice = DeviceInUse(bb_guide_CardDevice);
    if (!bb_card_ConfirmHeld()) {
        g_cardLatch = 0;
    } else if (g_cardLatch == 0) {
        // The closing press must not go on to start the meter or pause.
        bb_guide_HelpCard = 0;
        bb_zump_LockKeys();
        bb_zump_PlaySFX(SFX_CONFIRM);
    }
    if (!bb_guide_HelpCard) return;
    // While the card is up the golfer stands: no walking, no thwack.
    for (int block = 0; block < CTL_BLOCKS; ++block) bb_zump_ZUMP_Control[CTL_BLOCK_SIZE * block + CTL_BUTTON0] = 0;
    bb_zump_ZUMP_Control[CTL_JOY0_BLOCK + CTL_AXIS_X] = bb_zump_ZUMP_Control[CTL_JOY0_BLOCK + CTL_AXIS_Y] = 0;
    bb_zump_mdAll = 0;
}

void bb_guide_Overlay() {
    if (bb_zump_ZUMP_HelpAsked) {
        bb_zump_ZUMP_HelpAsked = 0;
        bb_guide_HelpCard = 1;
        bb_guide_CardDevice = bb_zump_KeyPadMouse;
        g_cardLatch = 1;
    }
    if (bb_guide_HelpCard) {
        bb_guide_DrawHelpCard();
    } else {
        bb_guide_DrawPointers();
    }
}

bool bb_guide_BallHidden() {
    const float* plr = bb_zump_plr;
    const float bx = plr[PLR_BALL_PX] - bb_zump_scrx, by = plr[PLR_BALL_PY] - bb_zump_scry - 8;
    // The ball is drawn at the end of the rows within one of it; scenery of
    // the rows after the last of them covers it. A scenery sprite reaches
    // about two cells above its own row and half a cell to either side.
    const int lastRow = (int)std::ceil(plr[PLR_BALL_Y]);
    const int column = (int)std::floor(plr[PLR_BALL_X] + 0.5f);
    for (int y = lastRow + 1; y <= lastRow + 4; ++y) {
        for (int x = column - 1; x <= column + 1; ++x) {
            if (x < 0 || x > 511 || y < 0 || y > 511) continue;
            if (!(bb_zump_grid[bb_world_Cell(x, y)] > 20)) continue;
            const float sx = PLAY_CELL * (float)x - bb_zump_scrx, sy = PLAY_CELL * (float)y - bb_zump_scry - 39.8f;
            if (std::fabs(bx - sx) < 24 && by > sy - 36 && by < sy + 36) return true;
        }
    }
    return false;
}

void bb_guide_DrawPointers() {
    const float* plr = bb_zump_plr;
    // Hidden with the rest of the display, and while the hole ends or the game does.
    if (bb_zump_ZUMP_ScreenshotMode || plr[PLR_HOLE_END] != 0 || bb_zump_ZUMP_EndofGame > 0) return;
    // The flag stands a cell above the cup.
    PointOffScreen(PLAY_CELL * plr[PLR_HOLE_X] - bb_zump_scrx,
                   PLAY_CELL * plr[PLR_HOLE_Y] - 8 - PLAY_CELL - bb_zump_scry, FRAME_FLAG, 1);
    const float bx = plr[PLR_BALL_PX] - bb_zump_scrx, by = plr[PLR_BALL_PY] - bb_zump_scry - 8;
    if (!OnScreen(bx, by)) {
        PointOffScreen(bx, by, FRAME_BALL, 2.5f);
    } else if (bb_guide_BallHidden()) {
        // Over the scenery: the ball itself, with the dart coming down on it.
        int tiles = bb_play_TileSet();
        bb_zump_ResetDraw();
        bb_zump_SetSize(1.25f);
        bb_zump_DrawImg(tiles, bx, by, FRAME_BALL);
        bb_zump_SetSize(kDartScale);
        bb_zump_SetRot(180);
        bb_zump_DrawImg(tiles, bx, by - kDartReach, FRAME_POINTER);
        bb_zump_ResetDraw();
    }
}

void bb_guide_DrawHelpCard() {
    const float w = (float)bb_zump_jscrw;
    const CardBox box = bb_card_Frame(700, 400);
    const float k = box.k, ch = box.height, left = box.left, top = box.top;
    const CardControls& c =
        kCardControls[bb_guide_CardDevice >= 0 && bb_guide_CardDevice <= 2 ? bb_guide_CardDevice : 0];
    if (bb_zump_ZUMP_Font == 0) return;

    // Button icons follow the card's input method, not the game's own guess.
    const int method = bb_zump_KeyPadMouse;
    bb_zump_KeyPadMouse = bb_guide_CardDevice;
    bb_zump_ResetDraw();
    bb_zump_SetCol(255, 214, 64);
    bb_zump_SetSize(0.8f * k);
    bb_zump_Text(w / 2, top + 34 * k, u"How to play", 1, 1);
    bb_zump_ResetDraw();
    bb_zump_SetSize(0.45f * k);
    const float x = left + 24 * k, line = 26 * k, gap = 8 * k;
    float y = top + 80 * k;
    for (const char16_t* text : {c.walk, c.meter}) {
        bb_zump_Text(x, y, text, 0, 1);
        y += line;
    }
    y += gap;
    for (const char16_t* text : kCardRules) {
        bb_zump_Text(x, y, text, 0, 1);
        y += line;
    }
    y += gap;
    bb_zump_Text(x, y, c.pause, 0, 1);
    bb_zump_SetCol(255, 214, 64);
    bb_zump_Text(w / 2, top + ch - 28 * k, c.close, 1, 1);
    bb_zump_ResetDraw();
    bb_zump_KeyPadMouse = method;
}
