// The picture of a hole in play, recorded into the shell's draw list during
// the update. There is no depth buffer: the scan draws row by row from the
// top, so lower rows cover higher ones.
#include <cmath>

#include "app/app.h"
#include "game/play.h"
#include "game/world.h"
#include "shell/zump_flow.h"
#include "shell/zump_random.h"
#include "shell/zump_screen.h"
#include "shell/zump_text.h"
#include "shell/zump_trig.h"

namespace {

// Tile set frames.
enum { FRAME_BALL = 3, FRAME_SHADOW = 4, FRAME_CUP = 5, FRAME_FLAG = 6 };
// Banner frames of the score image.
enum { BANNER_HOLE_IN_ONE = 0, BANNER_HOLE_COMPLETE = 3 };

// Three times the 1023-pixel spacing of the background copies, so the three offsets per axis tile
// one full period.
const float BACKGROUND_PERIOD = 3069;

// Texts are built in buffers that keep their capacity, so the per-update
// labels allocate nothing after the first time.
String g_label;

// Writes prefix then the decimal digits into the shared buffer and returns it, so the next Label
// or TwoDigits call rewrites what an earlier call returned. The magnitude is taken as unsigned so
// the most negative int still negates; the do-while emits "0" for zero. Example: value -42 gives
// digits '2','4', then "-", then "42".
const String& Label(const char16_t* prefix, int value) {
    g_label.assign(prefix);
    char digits[12];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    do {
        digits[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) g_label.push_back(u'-');
    while (n > 0) g_label.push_back((char16_t)digits[--n]);
    return g_label;
}

// The hole's score in the column: two digits with a leading zero (the last
// two when longer), as rstr(score, 2, "0") gives, without building the pad.
const String& TwoDigits(int score) {
    // Example: 7 becomes "07", 123 is cut to "23"; a one-digit negative such as -3 is already two
    // characters and stays "-3".
    Label(u"", score);
    if (g_label.size() < 2) g_label.insert(g_label.begin(), u'0');
    if (g_label.size() > 2) g_label.erase(0, g_label.size() - 2);
    return g_label;
}

// Shown in the hole column for any negative score; a missed hole scores -5.
const String kMissedScore = u"-5";

// Slides in from the right over the first 30 updates.
float SlideIn(float t) { return t < 30 ? (30 - t) * 20 : 0; }

// The display at the top right: the thwack button (a 64-unit frame) with
// its count, and below it the column of nine 32-unit hole squares.
const float kButtonRight = 45, kButtonY = 48, kButtonSize = 64;
// The column's x is measured from the screen's right edge, like the button's centre.
const float kColumnRight = 34, kColumnTop = 80, kSquare = 32;

}  // namespace

// The scan's record of each sprite; DrawBall and DrawGolfer fill them in, and p_Game clears both
// flags before the scan.
PlaySprite bb_play_BallDrawn;
PlaySprite bb_play_GolferDrawn;

// A 64-unit square centred 45 units in from the right edge and 48 down. Example: jscrw 640 gives
// 563 to 627 across and 16 to 80 down.
PlayBox bb_play_ThwackButtonBox() {
    const float x = (float)bb_zump_jscrw - kButtonRight;
    return {x - kButtonSize / 2, kButtonY - kButtonSize / 2, x + kButtonSize / 2, kButtonY + kButtonSize / 2};
}

// Nine squares stacked from y 80, so the box is 288 units high, ending at 368.
PlayBox bb_play_HoleColumnBox() {
    const float x = (float)bb_zump_jscrw - kColumnRight;
    return {x, kColumnTop, x + kSquare, kColumnTop + 9 * kSquare};
}

// Game type remainder 3 uses image 4, remainder 0 uses image 3, any other remainder image 1.
int bb_play_TileSet() {
    switch (bb_zump_ZUMP_GameType % 4) {
    case 3:
        return 4;
    case 0:
        return 3;
    default:
        return 1;
    }
}

// Follows the same remainders as bb_play_TileSet.
int bb_play_BackgroundFrame() {
    switch (bb_zump_ZUMP_GameType % 4) {
    case 3:
        return 3;
    case 0:
        return 2;
    default:
        return 0;
    }
}

void bb_play_DrawBackground() {
    bb_zump_ZUMP_DrawStyle[STYLE_BG_ALPHA] = 1;
    bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_RED] = bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_GREEN] =
        bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_BLUE] = 0;
    bb_zump_ResetDraw();
    int frame = bb_play_BackgroundFrame();
    // Nine copies repeating every 3069 pixels, each placed within half a
    // period of the screen origin.
    for (int ox = 0; ox <= 2046; ox += 1023) {
        for (int oy = 0; oy <= 2046; oy += 1023) {
            float x = std::fmod((float)ox - bb_zump_scrx, BACKGROUND_PERIOD);
            float y = std::fmod((float)oy - bb_zump_scry, BACKGROUND_PERIOD);
            if (x < -1536) x += BACKGROUND_PERIOD;
            if (y < -1536) y += BACKGROUND_PERIOD;
            if (x > 1536) x -= BACKGROUND_PERIOD;
            if (y > 1536) y -= BACKGROUND_PERIOD;
            bb_zump_DrawImg(IMG_BACKDROP, x, y, frame);
        }
    }
}

// Five-point creatures use frames from 17, three-point ones from 13. For the first 30 updates
// after the hit it holds its first frame in place; then it alternates the next two frames every 15
// updates and rises 4 pixels an update, the same rise ScanWorld uses to clear it once 256 above
// the screen. Example: 45 updates gives frame base+2 and a lift of 60.
void bb_play_DrawFlyingCreature(float sx, float sy, const float* cell) {
    int base = cell[LAYER_CREATURE] == CREATURE_FIVE_FLYING ? 17 : 13;
    int frame = base;
    float lift = 0;
    if (cell[LAYER_SINCE_HIT] > 30) {
        // Flaps every 15 updates while it rises.
        frame = base + 1 + (int)std::fmod(cell[LAYER_SINCE_HIT] / 15, 2.0f);
        lift = (cell[LAYER_SINCE_HIT] - 30) * 4;
    }
    bb_zump_SetSize(1.25f);
    bb_zump_DrawImg(bb_play_TileSet(), sx, sy - lift - 29.85f, frame);
    bb_zump_SetSize(0.625f);
}

// Alpha is set to 1 first because DrawGround leaves its own alpha behind. When 40 times the random
// value is below 1 the idle frame is redrawn from bb_zump_Rand(0, 1), added to base 12 or 16.
void bb_play_DrawWaitingCreature(float sx, float sy, float* cell) {
    bb_zump_Alpha(1);
    bb_zump_SetSize(1.25f);
    if (40 * bb_random_Rnd() < 1) cell[LAYER_IDLE_FRAME] = (float)bb_zump_Rand(0, 1);
    int base = cell[LAYER_CREATURE] == CREATURE_THREE ? 12 : 16;
    bb_zump_DrawImg(bb_play_TileSet(), sx, sy - 29.85f, (int)cell[LAYER_IDLE_FRAME] + base);
    bb_zump_SetSize(0.625f);
}

// Codes of zero or below draw nothing. Codes above 20 are drawn at double the scan size and two
// cells (39.8) higher; every code draws frame code-1.
void bb_play_DrawGround(float sx, float sy, const float* cell) {
    if (!(cell[LAYER_TERRAIN] > 0)) return;
    int code = (int)cell[LAYER_TERRAIN];
    // The alpha stays for the following draws of the scan.
    bb_zump_Alpha(code == TERRAIN_ROUGH ? 0.4f : 0.8f);
    if (code > 20) {
        bb_zump_SetSize(2.5f);
        bb_zump_DrawImg(bb_play_TileSet(), sx, sy - 39.8f, code - 1);
        bb_zump_SetSize(0.625f);
    } else {
        bb_zump_DrawImg(bb_play_TileSet(), sx, sy, code - 1);
    }
}

// The shadow is offset right and down by the ball's height at quarter alpha. Both sprites sit 8
// pixels above the ball's point, and the record stores the list count after the ball.
void bb_play_DrawBall() {
    const float* plr = bb_zump_plr;
    int tiles = bb_play_TileSet();
    bb_zump_SetSize(1.25f);
    // The shadow moves down and right as the ball rises.
    bb_zump_Alpha(0.25f);
    bb_zump_DrawImg(tiles, plr[PLR_BALL_PX] + plr[PLR_BALL_HEIGHT] - bb_zump_scrx,
                    plr[PLR_BALL_PY] + plr[PLR_BALL_HEIGHT] - bb_zump_scry - 8, FRAME_SHADOW);
    bb_zump_Alpha(1);
    const float x = plr[PLR_BALL_PX] - bb_zump_scrx, y = plr[PLR_BALL_PY] - bb_zump_scry - 8;
    bb_zump_DrawImg(tiles, x, y, FRAME_BALL);
    bb_zump_SetSize(0.625f);
    bb_play_BallDrawn = {true, x, y, FRAME_BALL, bb_zump_Sprtup};
}

// The same frame is drawn twice, opaque and then at half alpha, at the scan's doubled size.
void bb_play_DrawGolfer(int frame) {
    const float* plr = bb_zump_plr;
    float x = plr[PLR_GOLFER_PX] - bb_zump_scrx, y = plr[PLR_GOLFER_PY] - bb_zump_scry - 8;
    bb_zump_Alpha(1);
    bb_zump_SetSize(1.25f);
    bb_zump_DrawImg(PLAY_IMG_GOLFER, x, y, frame);
    bb_zump_Alpha(0.5f);
    bb_zump_DrawImg(PLAY_IMG_GOLFER, x, y, frame);
    bb_zump_SetSize(0.625f);
    bb_play_GolferDrawn = {true, x, y, frame, bb_zump_Sprtup};
}

// The green gets 9 dots, other terrain 23. Steps go 8 across and rise down, so a larger rise
// stretches the line vertically; off the green a 2.5-pixel cosine wave is added. The angle matches
// the ball direction Thwack sets from the aim.
void bb_play_DrawAimDots() {
    const float* plr = bb_zump_plr;
    int terrain = (int)plr[PLR_TERRAIN];
    int steps = terrain == TERRAIN_GREEN ? 8 : 22;
    // Rise per step along the shot: the dots show how far the ball carries.
    static const float kRise[4] = {4, 8, 6, 8};
    // Terrain codes outside 0 to 3 fall back to a rise of 4.
    float rise = terrain >= 0 && terrain <= 3 ? kRise[terrain] : 4;
    float x = plr[PLR_BALL_PX] - bb_zump_scrx, y = plr[PLR_BALL_PY] - bb_zump_scry - 6;
    for (int i = 0; i <= steps; ++i) {
        float a = plr[PLR_AIM] + 45;
        x = x + 8 * bb_zump_SinDeg(a);
        y = y - rise * bb_zump_CosDeg(a);
        if (terrain != TERRAIN_GREEN) y = y - 2.5f * bb_zump_CosDeg((float)(8 * i));
        bb_zump_SetCol(0, 0, 0, 0.5f);
        bb_zump_Oval(x, y, 7, 7, 1, 1);
        bb_zump_SetCol(100, 180, 250, 0.75f);
        bb_zump_Oval(x, y, 5, 5, 1, 1);
    }
}

// The meter sits 32 right of the golfer when the golfer is right of the ball, else 40 left. The
// fill grows up from the inner box's bottom; PLR_METER steps by 1.5 and wraps at 60, so it peaks
// at 58.5.
void bb_play_DrawMeter() {
    const float* plr = bb_zump_plr;
    float mx = plr[PLR_GOLFER_PX] > plr[PLR_BALL_PX] ? plr[PLR_GOLFER_PX] - bb_zump_scrx + 32
                                                     : plr[PLR_GOLFER_PX] - bb_zump_scrx - 40;
    float my = plr[PLR_GOLFER_PY] - bb_zump_scry - 32;
    bb_zump_SetCol(255, 255, 255, 1);
    bb_zump_Rect(mx, my, 8, 64);
    bb_zump_SetCol(0, 0, 0);
    bb_zump_Rect(mx + 1, my + 1, 6, 62);
    if (plr[PLR_METER_ON] == 1) {
        if (plr[PLR_TERRAIN] == TERRAIN_FAIRWAY)
            bb_zump_SetCol(50, 150, 255);
        else
            bb_zump_SetCol(100, 255, 100);
        bb_zump_Rect(mx + 1.5f, my + 62 - plr[PLR_METER], 7, plr[PLR_METER]);
    }
}

// The cup is drawn at scan size and the flag at double size one cell above it.
void bb_play_DrawHole() {
    const float* plr = bb_zump_plr;
    int tiles = bb_play_TileSet();
    float x = PLAY_CELL * plr[PLR_HOLE_X] - bb_zump_scrx, y = PLAY_CELL * plr[PLR_HOLE_Y] - 8 - bb_zump_scry;
    bb_zump_ResetDraw();
    bb_zump_SetSize(0.625f);
    bb_zump_DrawImg(tiles, x, y, FRAME_CUP);
    bb_zump_SetSize(1.25f);
    bb_zump_DrawImg(tiles, x, y - PLAY_CELL, FRAME_FLAG);
}

// The banner and texts slide in by SlideIn's offset, the texts moving the opposite way. Example:
// at 10 updates they are 400 pixels out. A missed hole shows only its text; the bonus line appears
// only above zero.
void bb_play_DrawHoleEnd(int score) {
    const float* plr = bb_zump_plr;
    float o = SlideIn(plr[PLR_HOLE_END]);
    float cx = (float)(bb_zump_jscrw / 2) + o, cy = (float)bb_zump_jscrh * 0.25f;
    bb_zump_SetSize(2);
    if (plr[PLR_THWACKS_USED] > 90) {
        bb_zump_Text(cx, cy, u"Missed Hole", 1, 1);
        return;
    }
    bb_zump_DrawImg(PLAY_IMG_BANNER, cx, cy, plr[PLR_THWACKS_USED] == 1 ? BANNER_HOLE_IN_ONE : BANNER_HOLE_COMPLETE);
    bb_zump_SetSize(0.75f);
    float right = (float)bb_zump_jscrw * 0.75f - o, h = (float)bb_zump_jscrh;
    bb_zump_Text(right, h - 128, Label(u"Thwacks Remaining : ", (int)plr[PLR_THWACKS_LEFT]), 2, 1);
    if (plr[PLR_BONUS] > 0) bb_zump_Text(right, h - 80, Label(u"Bonus : ", (int)plr[PLR_BONUS]), 2, 1);
    bb_zump_Text(right, h - 32, Label(u"Total : ", score), 2, 1);
}

// Example: at 120 updates the banner is 600 pixels right; its frame is PLR_BANNER, 1 or 2 as
// HitTest set it.
void bb_play_DrawCreatureBanner() {
    const float* plr = bb_zump_plr;
    if (!(plr[PLR_BANNER] > 0 || plr[PLR_BANNER_TIMER] > 0)) return;
    float t = plr[PLR_BANNER_TIMER];
    // In from the right, held, then out to the right over the last 30 updates.
    float o = t <= 90 ? SlideIn(t) : (t - 90) * 20;
    bb_zump_SetSize(2);
    bb_zump_DrawImg(PLAY_IMG_BANNER, (float)(bb_zump_jscrw / 2) + o, (float)bb_zump_jscrh * 0.25f,
                    (int)plr[PLR_BANNER]);
}

// The radius is stored even when nothing is drawn; the ring of 72 balls only shows when the ball
// is over 144 pixels away, and turns one degree per 80 milliseconds.
void bb_play_DrawBallFinder() {
    float* plr = bb_zump_plr;
    float r = plr[PLR_FINDER_RADIUS] =
        bb_zump_Dist(plr[PLR_BALL_PX], plr[PLR_BALL_PY], plr[PLR_GOLFER_PX], plr[PLR_GOLFER_PY]) - 72;
    if (!(r > 72)) return;
    bb_zump_ResetDraw();
    bb_zump_Alpha(0.5f);
    int tiles = bb_play_TileSet();
    for (int a = 0; a < 360; a += 5) {
        float sa = (float)bb_app_Millisecs() / 80 + (float)a;
        float ca = (float)bb_app_Millisecs() / 80 + (float)a;
        bb_zump_DrawImg(tiles, plr[PLR_BALL_PX] + bb_zump_SinDeg(sa) * r - bb_zump_scrx,
                        plr[PLR_BALL_PY] - 8 - bb_zump_CosDeg(ca) * r - bb_zump_scry, FRAME_BALL);
    }
}

// Nothing is drawn in screenshot mode. Holes before the current one are dark blue, the current
// green and later ones blue; scores show up to the current hole, reading holeScore from index 1.
void bb_play_DrawHud(const int holeScore[10], int hole) {
    if (bb_zump_ZUMP_ScreenshotMode) return;
    const float w = (float)bb_zump_jscrw;
    bb_zump_ResetDraw();
    bb_zump_DrawImg(PLAY_IMG_BUTTON, w - kButtonRight, kButtonY, 0);
    bb_zump_Text(w - 48, kButtonY, Label(u"", (int)bb_zump_plr[PLR_THWACKS_LEFT]), 1, 1);

    bb_zump_ResetDraw();
    for (int i = 1; i <= 9; ++i) {
        float y = kColumnTop + kSquare * (float)(i - 1);
        bb_zump_Alpha(bb_zump_ZUMP_DrawStyle[STYLE_ALPHA]);
        bb_zump_SetCol(255, 255, 255);
        bb_zump_Rect(w - kColumnRight, y, kSquare, kSquare);
        if (i < hole)
            bb_zump_SetCol(0, 0, 128);
        else if (i == hole)
            bb_zump_SetCol(0, 128, 0);
        else
            bb_zump_SetCol(0, 0, 255);
        bb_zump_Alpha(bb_zump_ZUMP_DrawStyle[STYLE_ALPHA]);
        bb_zump_Rect(w - 33, y + 1, 30, 30);
        bb_zump_SetCol(255, 255, 255);
        bb_zump_SetSize(0.5f);
        if (i <= hole) {
            int score = holeScore[i];
            bb_zump_Text(w - 19, y + 16, score >= 0 ? TwoDigits(score) : kMissedScore, 1, 1);
        }
    }
}
