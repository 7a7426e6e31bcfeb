#include "shell/zump_screens.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "shell/zump_controls.h"
#include "shell/zump_flow.h"
#include "shell/zump_frame.h"
#include "shell/zump_profile.h"
#include "shell/zump_random.h"
#include "shell/zump_screen.h"
#include "shell/zump_sound.h"
#include "shell/zump_text.h"
#include "shell/zump_trig.h"

float bb_zump_paused[TOY_SLOTS];
String bb_zump_ZUMP_Cred[ZUMP_CREDIT_STRINGS];
int bb_zump_ZUMP_Creds;
int bb_zump_ZUMP_CredTickA;
int bb_zump_ZUMP_CredTickB;

namespace {

const float kRingRadius = 196;

bool Held(int offset) { return bb_zump_PlayKey(offset, CTL_ANY_DEVICE) != 0; }
bool Confirm() { return Held(CTL_BUTTON0) || Held(CTL_BUTTON1); }
// Button 2 (C, L, Shift, pad button 2) backs out as the back button does.
bool Back() { return Held(CTL_BUTTON2) || Held(CTL_BACK); }
bool AnyDirection() { return Held(CTL_UP) || Held(CTL_DOWN) || Held(CTL_LEFT) || Held(CTL_RIGHT); }

float Clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A settings slot an options row may touch; anything else goes to the
// scratch slot that rows without a setting use.
int& SettingRef(int setting) { return bb_zump_ZUMP_Set[setting >= 0 && setting < SET_SLOTS ? setting : SET_SCRATCH]; }

void CloseOptions() {
    bb_zump_LockKeys();
    bb_zump_ZUMP_OptCred = OVERLAY_NONE;
    bb_zump_PlaySFX(SFX_CONFIRM);
}

// ---- pause: labels and the way back to the help card ----

const float kPauseLabelScale = 0.4f;

// Short names beside the three round buttons of the column at x.
void DrawPauseLabels(float x, float cy) {
    static const char16_t* const kLabels[3] = {u"End Game", u"Resume", u"Options"};
    bb_zump_ResetDraw();
    bb_zump_SetSize(kPauseLabelScale);
    for (int i = 0; i < 3; ++i) bb_zump_Text(x + 52, cy + (float)(128 * i) - 128, kLabels[i], 0, 1);
    bb_zump_ResetDraw();
}

// "How to play" under the column: the fourth button (I / V on the keyboard)
// or a click on it resumes the game and asks the game for its help card.
PauseOutcome PauseHelpEntry(float x, float cy) {
    const float y = cy + 200;
    bb_zump_ResetDraw();
    bb_zump_SetSize(kPauseLabelScale);
    float right = (float)bb_zump_Text(x - 40, y, u"\u00acI How to play", 0, 1);
    bb_zump_ResetDraw();
    if (!Held(CTL_BUTTON3)) bb_zump_kdis[KDIS_PAUSE_HELP] = 0;
    bool key = Held(CTL_BUTTON3) && bb_zump_kdis[KDIS_PAUSE_HELP] == 0;
    bool pointer = bb_zump_mdis[MDIS_POINTER] == 0 && bb_zump_MouseIn(x - 48, y - 20, right - x + 56, 40);
    if (!key && !pointer) return PAUSE_GOES_ON;
    bb_zump_LockKeys();
    bb_zump_ZUMP_Paused = 0;
    bb_zump_PlaySFX(SFX_CONFIRM);
    bb_zump_ResumeTune();
    return PAUSE_HELP_ASKED;
}

// ---- credits ----

// The author's name is short enough to fit the byline's corner column at the
// byline's own scale.
const char16_t kAuthor[] = u"Wickworks";
const char16_t kTool[] = u"C++ and GLFW";

}  // namespace

void bb_zump_screens_Init() {
    std::memset(bb_zump_paused, 0, sizeof bb_zump_paused);
    for (String& s : bb_zump_ZUMP_Cred) s.clear();
    bb_zump_ZUMP_Creds = 0;
    bb_zump_ZUMP_CredTickA = 0;
    bb_zump_ZUMP_CredTickB = 0;
}

void bb_zump_Goto(int mode, int type) {
    bb_zump_ZUMP_GameMode = mode;
    if (type >= 0) bb_zump_ZUMP_GameType = type;
}

void bb_zump_ScreenBackground() {
    float t = (float)bb_app_Millisecs() * 0.015625f;
    bb_zump_BGRot(t, 1, 0.4f);
    bb_zump_SetCol(255, 255, 255, 0.2f);
    float o = std::fmod(t, 64.0f);
    if (o < 0) o += 64;
    for (int i = -1; i <= 14; ++i)
        for (int j = 0; j <= 14; ++j) bb_zump_DrawImg(IMG_OPTIONS, (float)(i * 64) + o, (float)(j * 64) - o, 48);
    bb_zump_ResetDraw();
}

// ---- options ----

int bb_zump_Option(int y, int setting, int row, int icon, const String& label, int min, int max, int style) {
    int* sel = &bb_zump_ZUMP_MenuPos[OPT_SELECTED];
    int* kdis = bb_zump_kdis;
    int& value = SettingRef(setting);
    const float cx = (float)bb_zump_jscrw / 2, fy = (float)y;

    // Scroll to keep the selection on screen.
    if (row == *sel && kdis[KDIS_OPT_NO_FOLLOW] == 0) {
        if (y < 64) bb_zump_ZUMP_MenuPos[OPT_TARGET] += 16;
        if (y >= bb_zump_jscrh - 63) bb_zump_ZUMP_MenuPos[OPT_TARGET] -= 16;
    }
    if (y < -96 || y > bb_zump_jscrh + 96) return 0;

    // The bar shows the selection as it was; a row the pointer selects here
    // acts in this same update (its slider dots and held keys included).
    const bool wasSelected = row == *sel;
    bb_zump_Ink(row % 9 + 1, wasSelected ? 1.25f : 0.6f);
    bb_zump_Alpha(wasSelected ? 0.75f : 0.5f);
    bb_zump_Rect(cx - 210, fy - 34, 420, 68);
    if (bb_zump_MouseIn(cx - 210, fy - 34, 420, 68) && kdis[KDIS_OPT_POINTER] == 0) {
        kdis[KDIS_OPT_NO_FOLLOW] = 0;
        if (!wasSelected) {
            *sel = row;
            kdis[KDIS_OPT_SWITCH] = kdis[KDIS_OPT_POINTER] = 1;
            bb_zump_PlaySFX(SFX_MOVE);
        }
    }
    const bool selected = row == *sel;

    bb_zump_SetCol(0, 0, 0, 0.5f);
    bb_zump_Rect(cx - 209, fy - 33, 66, 66);
    bb_zump_SetCol(255, 255, 255, 1);
    bb_zump_DrawImg(IMG_OPTIONS, cx - 177, fy, icon);
    bb_zump_SetSize(0.5f);
    bb_zump_Text(cx - 206, fy - 44, label, 0, 1);
    bb_zump_SetSize(1);

    if (min == 0 && max == 1) {
        static const char16_t* const kStates[3][2] = {
            {u"Off   ", u"    On"}, {u"Off   ", u"    On"}, {u"Inverted   ", u"   Standard"}};
        const char16_t* const* states = kStates[style == 2 ? 2 : 0];
        bb_zump_Text(cx + 72, fy - 8, states[value == 1 ? 1 : 0], 1, 1);
        if (selected && bb_zump_MouseIn_Centered(cx + 72, fy, 220, 62) && kdis[KDIS_OPT_SWITCH] == 0 &&
            (kdis[KDIS_OPT_POINTER] == 0 || kdis[KDIS_OPT_POINTER] == -2)) {
            value = 1 - value;
            kdis[KDIS_OPT_SWITCH] = kdis[KDIS_OPT_POINTER] = 1;
            bb_zump_PlaySFX(SFX_MOVE);
        }
    } else if (min == 0 && max == 10) {
        // A rising slope of dots with a mark at the current value.
        for (int i = 0; i <= 10; ++i) {
            float x = cx + (float)(22 * i - 88);
            if (i == value)
                bb_zump_Text(x, fy + 2, u"#", 1, 1);
            else
                bb_zump_Text(x, fy - (float)(2 * i) + 2, u".", 1, 1);
            if (selected && bb_zump_MouseIn_Centered(x - 6, fy, 22, 46)) {
                kdis[KDIS_OPT_POINTER] = -2;
                if (i != value) {
                    value = i;
                    bb_zump_PlaySFX(SFX_MOVE);
                }
            }
        }
    }

    if (selected) {
        if (Held(CTL_LEFT) && kdis[KDIS_OPT_SIDEWAYS] == 0) {
            value -= 1;
            kdis[KDIS_OPT_SIDEWAYS] = 1;
            bb_zump_PlaySFX(SFX_MOVE);
        } else if (Held(CTL_RIGHT) && kdis[KDIS_OPT_SIDEWAYS] == 0) {
            value += 1;
            kdis[KDIS_OPT_SIDEWAYS] = 1;
            bb_zump_PlaySFX(SFX_MOVE);
        }
        value = Clampi(value, min, max);
        if (Confirm() && kdis[KDIS_OPT_CONFIRM] == 0) {
            value = value == min ? max : min;
            bb_zump_PlaySFX(SFX_CONFIRM);
            bb_zump_LockKeys();
            return 1;
        }
    }

    if (bb_zump_MouseIn(64, fy - 34, (float)(bb_zump_jscrw - 128), 68) && kdis[KDIS_OPT_POINTER] == 0)
        return row == 0 && selected ? 1 : 0;
    return 0;
}

void bb_zump_Options() {
    int* pos = bb_zump_ZUMP_MenuPos;
    int* kdis = bb_zump_kdis;

    bb_zump_ScreenBackground();

    const int g = pos[OPT_OFFSET], h = pos[OPT_TARGET];
    pos[OPT_OFFSET] = (int)((float)g - (float)(g - h) * 0.125f);
    pos[OPT_TARGET] = (h < 128 ? h : 128) + pos[OPT_VELOCITY];
    int v = Clampi(pos[OPT_VELOCITY], -8, 8);
    pos[OPT_VELOCITY] = v > 0 ? v - 1 : (v < 0 ? v + 1 : 0);

    if (bb_zump_Option(g, SET_SCRATCH, 0, 0, u"Back", 0, 0, 0)) {
        CloseOptions();
        pos[OPT_SELECTED] = 0;
        bb_zump_Save();
    }
    if (bb_zump_Option(g + 116, SET_SCRATCH, 1, 3, u"Fullscreen [F11]", 0, 0, 0)) bb_zump_FullscreenFlip();
    bb_zump_Option(g + 232, SET_EFFECTS_VOLUME, 2, 1, u"SFX", 0, 10, 0);
    bb_zump_Option(g + 348, SET_MUSIC_VOLUME, 3, 2, u"Music", 0, 10, 0);
    bb_zump_Option(g + 464, SET_INVERT_STICK1, 4, 4, u"Invert Y - Left Stick", 0, 1, 2);
    bb_zump_Option(g + 580, SET_INVERT_STICK2, 5, 5, u"Invert Y - Right Stick", 0, 1, 2);
    bb_zump_Option(g + 696, SET_SCREENSHOT, 6, 3, u"Screenshot Mode [F2]", 0, 1, 0);
    bb_zump_ZUMP_ScreenshotMode = bb_zump_ZUMP_Set[SET_SCREENSHOT];
    bb_zump_Option(g + 812, SET_FRAME_RATE, 7, 47, u"Framerate [F1]", 0, 1, 0);
    bb_zump_ZUMP_DebugMode = bb_zump_ZUMP_Set[SET_FRAME_RATE];

    // Scrolled too far up: ease the list back down.
    if (g + 928 < bb_zump_jscrh / 2) pos[OPT_TARGET] += 8;

    // Dragging the list. The pointer's movement counts from the second update
    // of a drag on: in the first, msy still holds the last drag's movement.
    if (bb_zump_mdAll != 0 && (kdis[KDIS_OPT_POINTER] == 0 || kdis[KDIS_OPT_POINTER] == -1)) {
        if (kdis[KDIS_OPT_POINTER] == -1) pos[OPT_VELOCITY] += 2 * bb_zump_msy;
        kdis[KDIS_OPT_POINTER] = -1;
        // A flick turns off scroll-to-selection until the selection moves by key.
        if (std::abs(pos[OPT_VELOCITY]) > 3) kdis[KDIS_OPT_NO_FOLLOW] = 1;
    }

    if (!Confirm()) kdis[KDIS_OPT_CONFIRM] = 0;
    if (!Held(CTL_LEFT) && !Held(CTL_RIGHT)) kdis[KDIS_OPT_SIDEWAYS] = 0;
    if (!Held(CTL_UP) && !Held(CTL_DOWN)) kdis[KDIS_OPT_UPDOWN] = 0;
    if (bb_zump_mdAll == 0) kdis[KDIS_OPT_SWITCH] = kdis[KDIS_OPT_POINTER] = 0;

    if (kdis[KDIS_OPT_UPDOWN] == 0) {
        // Up wins while it can move; on the top row a held down still moves.
        int to = pos[OPT_SELECTED];
        if (Held(CTL_UP) && to > 0)
            to -= 1;
        else if (Held(CTL_DOWN) && to < 7)
            to += 1;
        if (to != pos[OPT_SELECTED]) {
            pos[OPT_SELECTED] = to;
            kdis[KDIS_OPT_UPDOWN] = 1;
            kdis[KDIS_OPT_NO_FOLLOW] = 0;
            bb_zump_PlaySFX(SFX_MOVE);
        }
    }

    if (!Back()) kdis[KDIS_SCREEN_BACK] = 0;
    if (Back() && kdis[KDIS_SCREEN_BACK] == 0) {
        CloseOptions();
        kdis[KDIS_OPT_NO_FOLLOW] = 0;
        bb_zump_Save();
    }
}

void bb_zump_Options_wrap() { bb_zump_Options(); }

// ---- pause ----

namespace {

// The pause screen's buttons, top to bottom.
enum { PAUSE_END = 0, PAUSE_RESUME = 1, PAUSE_OPTIONS = 2 };

// Three turning circles and the wandering title.
void DrawPauseDecoration(int t, float cx, float cy) {
    const float ft = (float)t;
    bb_zump_SetCol(255, 255, 255, 0.2f);
    bb_zump_SetRot(ft / 48);
    bb_zump_DrawImg(IMG_CIRCLE, cx, cy, 1);
    bb_zump_SetSize(1.5f);
    bb_zump_SetRot(ft / -51);
    bb_zump_DrawImg(IMG_CIRCLE, cx, cy, 2);
    bb_zump_SetSize(2);
    bb_zump_SetRot(ft / 62);
    bb_zump_DrawImg(IMG_CIRCLE, cx, cy, 1);
    bb_zump_ResetDraw();
    bb_zump_Text(cx + bb_zump_SinDeg((float)(t / 40)) * 64, cy - bb_zump_CosDeg((float)(t / 30)) * 32, u"Paused", 1, 1,
                 ft * 0.25f, 16);
    bb_zump_ResetDraw();
}

// The main control spins the ring and turns it.
void SpinRing(float* toy) {
    const float c = bb_zump_ControlX(CTL_MAIN_PLAYER, 0);
    float spin = toy[TOY_SPIN] + c * 0.25f;
    spin = spin > 0 ? (spin - 0.02f < 0 ? 0 : spin - 0.02f) : (spin + 0.02f > 0 ? 0 : spin + 0.02f);
    toy[TOY_SPIN] = Clampf(spin, -4, 4);
    toy[TOY_RING] = std::fmod(toy[TOY_RING] + c * 4, 360.0f);
}

// A ball that has left the screen, or has never been served, is served
// again from the middle; the round's hits may make a new best.
void ServeToyBall(float* toy, float cx, float cy) {
    const float w = (float)bb_zump_jscrw, h = (float)bb_zump_jscrh;
    if (!(toy[TOY_X] < -32 || toy[TOY_X] > w + 32 || toy[TOY_Y] < -32 || toy[TOY_Y] > h + 32 ||
          (toy[TOY_X] == 0 && toy[TOY_Y] == 0)))
        return;
    toy[TOY_SPEED] = 3;
    toy[TOY_X] = cx;
    toy[TOY_Y] = cy;
    float a = bb_random_Rnd() * 360;
    float s = bb_random_Rnd() * 1.5f + 1;
    toy[TOY_VX] = bb_zump_SinDeg(a) * s;
    toy[TOY_VY] = -bb_zump_CosDeg(a) * s;
    if (toy[TOY_HITS] > toy[TOY_BEST]) toy[TOY_BEST] = toy[TOY_HITS];
    toy[TOY_HITS] = 0;
}

// The paddle, 33 dots a degree apart on the ring, and the ball's bounce off
// it; then the ball moves on.
void PaddleAndBall(float* toy, float cx, float cy) {
    bb_zump_SetCol(100, 255, 100);
    const float ring = toy[TOY_RING];
    for (int i = -16; i <= 16; ++i) {
        float x = cx + bb_zump_SinDeg((float)i + ring) * kRingRadius;
        float y = cy - bb_zump_CosDeg((float)i + ring) * kRingRadius;
        bb_zump_Rect(x - 4, y - 4, 9, 9);
        if (std::fabs(toy[TOY_X] - x) >= 10 || std::fabs(toy[TOY_Y] - y) >= 10) continue;
        // Every touching dot takes one number from the generator, bounce or not.
        bb_random_Rnd();
        if (toy[TOY_COOL] < 1) {
            float speed = bb_random_Rnd2(toy[TOY_SPEED] - 1.5f, toy[TOY_SPEED]);
            bb_zump_PlaySFX(SFX_MOVE);
            toy[TOY_VX] = bb_zump_SinDeg(ring + 180) * speed;
            toy[TOY_VY] = -bb_zump_CosDeg(ring + 180) * speed;
            toy[TOY_SPEED] += 0.1f;
            toy[TOY_HITS] += 1;
            if (toy[TOY_HITS] <= TOY_MAX_HITS) {
                float* hit = toy + TOY_HIT_BASE + TOY_HIT_STRIDE * (int)toy[TOY_HITS];
                hit[TOY_HIT_ANGLE] = (float)bb_zump_Atan2DegExact((double)(toy[TOY_X] - cx), (double)(cy - toy[TOY_Y]));
                hit[TOY_HIT_FACTOR] = bb_random_Rnd() + 0.5f;
                hit[TOY_HIT_HUE] = toy[TOY_HITS] * 20;
            }
        }
        toy[TOY_COOL] = 20;
    }

    toy[TOY_X] += toy[TOY_VX];
    toy[TOY_Y] += toy[TOY_VY];
    toy[TOY_COOL] = toy[TOY_COOL] < 1 || toy[TOY_COOL] > 20 ? -1 : toy[TOY_COOL] - 1;
    bb_zump_Rect(toy[TOY_X] - 6, toy[TOY_Y] - 6, 13, 13);
}

// A line from the middle through every recorded hit, each hit drifting round
// the ring with the spin; then the hits and the best round in the corner.
void DrawToyTrail(float* toy, int t, float cx, float cy) {
    float lx = cx, ly = cy;
    int hits = (int)toy[TOY_HITS];
    if (hits > TOY_MAX_HITS) hits = TOY_MAX_HITS;
    for (int k = 1; k <= hits; ++k) {
        float* hit = toy + TOY_HIT_BASE + TOY_HIT_STRIDE * k;
        bb_zump_InkRot((float)(t / 24) + hit[TOY_HIT_HUE], 1, 1);
        float x = cx + bb_zump_SinDeg(hit[TOY_HIT_ANGLE]) * kRingRadius;
        float y = cy - bb_zump_CosDeg(hit[TOY_HIT_ANGLE]) * kRingRadius;
        bb_zump_Line(lx, ly, x, y);
        hit[TOY_HIT_ANGLE] += hit[TOY_HIT_FACTOR] * toy[TOY_SPIN] * 0.05f;
        lx = x;
        ly = y;
    }

    bb_zump_ResetDraw();
    bb_zump_SetSize(0.5f);
    bb_zump_Text((float)bb_zump_jscrw - 8, (float)bb_zump_jscrh - 8,
                 bbStringFromInt((int)toy[TOY_HITS]) + u":" + bbStringFromInt((int)toy[TOY_BEST]), 2, 2);
    bb_zump_ResetDraw();
}

// Which of the three buttons a pointer is on.
struct PauseButtonHits {
    bool end, resume, options;
};

// End the game, resume, and options (a cog of three layers turning while it
// is selected), the highlight on the selected one and the labels.
PauseButtonHits DrawPauseButtons(float bx, float cy) {
    int* pos = bb_zump_ZUMP_MenuPos;
    int& sel = pos[PAUSE_SELECTED];
    bb_zump_SetSize(0.75f);
    sel = Clampi(sel, PAUSE_END, PAUSE_OPTIONS);
    PauseButtonHits on;
    on.end = bb_zump_Button(IMG_ICONS, bx, cy - 128, 1) != 0;
    on.resume = bb_zump_Button(IMG_ICONS, bx, cy, 3) != 0;
    const float a = (float)pos[PAUSE_COG];
    bb_zump_SetRot(a);
    on.options = bb_zump_Button(IMG_ICONS, bx, cy + 128, 13) != 0;
    bb_zump_SetRot(-2 * a);
    on.options = bb_zump_Button(IMG_ICONS, bx, cy + 128, 12) != 0 || on.options;
    bb_zump_SetRot(4 * a);
    on.options = bb_zump_Button(IMG_ICONS, bx, cy + 128, 14) != 0 || on.options;
    if (sel == PAUSE_OPTIONS) pos[PAUSE_COG] = (pos[PAUSE_COG] + 1) % 360;
    bb_zump_SetRot(0);
    bb_zump_SetSize(1.025f);
    bb_zump_Alpha(0.5f);
    bb_zump_DrawImg(IMG_ICONS, bx, cy + (float)(128 * sel) - 128, 6);
    bb_zump_ResetDraw();
    DrawPauseLabels(bx, cy);
    return on;
}

// Up and down move the selection; returns whether confirm activates it.
bool PauseKeys() {
    int* pos = bb_zump_ZUMP_MenuPos;
    int* kdis = bb_zump_kdis;
    int& sel = pos[PAUSE_SELECTED];
    if (kdis[KDIS_PAUSE_KEYS] == 0) {
        int to = sel;
        if (Held(CTL_UP) && sel > PAUSE_END)
            to = sel - 1;
        else if (Held(CTL_DOWN) && sel < PAUSE_OPTIONS)
            to = sel + 1;
        if (to != sel) {
            sel = to;
            pos[PAUSE_IDLE] = 0;
            kdis[KDIS_PAUSE_KEYS] = 1;
            bb_zump_PlaySFX(SFX_MOVE);
        }
    }
    if (!Held(CTL_UP) && !Held(CTL_DOWN) && !Confirm()) kdis[KDIS_PAUSE_KEYS] = 0;
    return Confirm() && kdis[KDIS_PAUSE_KEYS] == 0;
}

// Ends the game, resumes it or opens the options over it, by key or pointer;
// with none of these, the way to the help card.
PauseOutcome PauseActions(bool confirm, const PauseButtonHits& on, float bx, float cy) {
    int* pos = bb_zump_ZUMP_MenuPos;
    const int sel = pos[PAUSE_SELECTED];
    // The pointer acts only once it has been let go since the screen opened,
    // so the press that opened it (or closed the options over it) does nothing more.
    const bool pointer = bb_zump_mdis[MDIS_POINTER] == 0;

    if ((confirm && sel == PAUSE_END) || (pointer && on.end)) {
        bb_zump_LockKeys();
        bb_zump_ZUMP_Paused = 0;
        bb_zump_PlaySFX(SFX_CONFIRM);
        bb_zump_EndGame(END_QUIT);
    } else if ((confirm && sel == PAUSE_RESUME) || (pointer && on.resume)) {
        bb_zump_LockKeys();
        bb_zump_ZUMP_Paused = 0;
        bb_zump_PlaySFX(SFX_CONFIRM);
        bb_zump_ResumeTune();
    } else if ((confirm && sel == PAUSE_OPTIONS) || (pointer && on.options)) {
        bb_zump_LockKeys();
        bb_zump_PlaySFX(SFX_CONFIRM);
        // The list opens where it was left: only the main menu scrolls it home.
        bb_zump_ZUMP_OptCred = OVERLAY_OPTIONS;
    } else {
        return PauseHelpEntry(bx, cy);
    }
    return PAUSE_GOES_ON;
}

// The column slides in while used and back out after about ten seconds untouched.
void SlidePauseColumn() {
    int& idle = bb_zump_ZUMP_MenuPos[PAUSE_IDLE];
    int& x = bb_zump_ZUMP_MenuPos[PAUSE_X];
    if (bb_zump_mdAll != 0) {
        idle = 0;
        x += 8;
    } else {
        if (idle < 30) x += 8;
        if (idle > 580) x -= 4;
    }
    x = Clampi(x, -64, 64);
    if (idle < 600) ++idle;
}

}  // namespace

PauseOutcome bb_zump_Pause_Menu() {
    float* toy = bb_zump_paused;
    const int t = bb_app_Millisecs();
    const float cx = (float)(bb_zump_jscrw - 256), cy = (float)bb_zump_jscrh / 2;

    DrawPauseDecoration(t, cx, cy);
    SpinRing(toy);
    ServeToyBall(toy, cx, cy);
    PaddleAndBall(toy, cx, cy);
    DrawToyTrail(toy, t, cx, cy);

    const float bx = (float)bb_zump_ZUMP_MenuPos[PAUSE_X];
    const PauseButtonHits on = DrawPauseButtons(bx, cy);
    const PauseOutcome outcome = PauseActions(PauseKeys(), on, bx, cy);
    SlidePauseColumn();
    return outcome;
}

// ---- credits ----

void bb_zump_AddCredit(const String& heading, const String& line1, const String& line2, const String& line3,
                       const String& line4) {
    if (bb_zump_ZUMP_Creds < 0 || bb_zump_ZUMP_Creds + 5 > ZUMP_CREDIT_STRINGS) return;
    String* entry = bb_zump_ZUMP_Cred + bb_zump_ZUMP_Creds;
    entry[0] = heading;
    entry[1] = line1;
    entry[2] = line2;
    entry[3] = line3;
    entry[4] = line4;
    bb_zump_ZUMP_Creds += 5;
}

void bb_zump_DefaultCredits() {
    bb_zump_AddCredit(u"Bramblewick Run", u"A game by", kAuthor, u"", u"");
    bb_zump_AddCredit(u"Made With", u"C++", u"GLFW for window and input", u"OpenGL for the pictures",
                      u"(Mesa on Linux)");
    bb_zump_AddCredit(u"Thanks To", u"The authors of GLFW,", u"Mesa and OpenAL Soft", u"for their free libraries", u"");
    bb_zump_AddCredit(u"Graphics", u"Pictures drawn by code", u"written by", kAuthor, u"");
    bb_zump_AddCredit(u"Font", u"DejaVu Sans Bold", u"by the DejaVu fonts team,", u"derived from Bitstream Vera",
                      u"under a free licence");
    bb_zump_AddCredit(u"Audio", u"Every sound effect", u"synthesised by code", u"written by", kAuthor);
    bb_zump_AddCredit(u"Sound", u"played through OpenAL Soft;", u"the music decoded by", u"stb_vorbis by Sean Barrett",
                      u"");
    bb_zump_AddCredit(u"Music", u"\"syrup\"", u"composed note by note", u"in code, by", kAuthor);
    bb_zump_AddCredit(u"Supporters", u"Everyone who played", u"the first courses", u"and said how", u"a round went");
    bb_zump_AddCredit(u"Supporters' Page", u"Testers and helpers", u"are named in the", u"project's changelog", u"");
    bb_zump_AddCredit(u"Hello", u"to everyone who", u"sinks a long putt", u"", u"");
    bb_zump_AddCredit(u"Hello", u"to everyone who shares", u"free software", u"", u"");
    bb_zump_AddCredit(u"Thanks For Help", u"stb_image by Sean Barrett", u"reads every picture;",
                      u"GLFW, OpenAL Soft and", u"DejaVu are free to share");
}

void bb_zump_Credits() {
    int* kdis = bb_zump_kdis;
    const int t = bb_app_Millisecs();
    const float ft = (float)t;
    const float cx = (float)bb_zump_jscrw / 2, cy = (float)bb_zump_jscrh / 2;
    const float w = (float)bb_zump_jscrw, h = (float)bb_zump_jscrh;
    const int creds = bb_zump_ZUMP_Creds;

    // One entry lasts 360 updates, 72 while a direction is held; the last
    // entry is never shown in the middle.
    bb_zump_ZUMP_CredTickA += AnyDirection() ? 5 : 1;
    if (bb_zump_ZUMP_CredTickA > 270) {
        bb_zump_ZUMP_CredTickA -= 360;
        bb_zump_ZUMP_CredTickB += 5;
    }
    if (bb_zump_ZUMP_CredTickB >= creds - 5 || bb_zump_ZUMP_CredTickB < 0) bb_zump_ZUMP_CredTickB = 0;

    bb_zump_ScreenBackground();

    const bool leave = Confirm() || Back() || bb_zump_mdAll != 0;
    if (!leave) kdis[KDIS_SCREEN_BACK] = 0;
    if (leave && kdis[KDIS_SCREEN_BACK] == 0) {
        bb_zump_LockKeys();
        bb_zump_ZUMP_OptCred = OVERLAY_NONE;
        bb_zump_PlaySFX(SFX_CONFIRM);
    }

    // Byline top left, tool bottom right.
    bb_zump_SetSize(0.5f);
    bb_zump_Text(96, 24, u"A Game by", 1, 1);
    bb_zump_Text(96, 52, kAuthor, 1, 1);
    bb_zump_Text(96, 80, u"for", 1, 1);
    bb_zump_SetSize(1);
    bb_zump_DrawImg(IMG_ICONS, 96, 128, 10);
    bb_zump_SetSize(0.5f);
    bb_zump_Text(w - 96, h - 128, u"Created using", 1, 1);
    bb_zump_SetSize(1);
    bb_zump_DrawImg(IMG_ICONS, w - 96, h - 80, 9);
    bb_zump_SetSize(0.5f);
    bb_zump_Text(w - 96, h - 32, kTool, 1, 1);

    // The rings grow in as the phase rises and shrink away as it falls.
    const float s = bb_zump_SinDeg((float)bb_zump_ZUMP_CredTickA);
    auto u = [s](float k) { return Clampf(10 * s + k, 0, 1); };
    bb_zump_ResetDraw();
    bb_zump_SetCol(255, 255, 255, 0.1f);
    bb_zump_SetSize(u(9) * 1.9f);
    bb_zump_DrawImg(IMG_CIRCLE, cx, cy, 3);
    bb_zump_SetCol(255, 255, 0, 0.4f);
    bb_zump_SetSize(u(8.5f) * 1.7f);
    bb_zump_SetRot(ft / 22);
    bb_zump_DrawImg(IMG_CIRCLE, cx, cy, 1);
    bb_zump_SetCol(255, 128, 0, 0.4f);
    bb_zump_SetSize(bb_zump_SinDeg(ft / 27.5f) * 1.5f * u(8), 1.5f * u(8));
    bb_zump_SetRot(ft / 11.5f);
    bb_zump_DrawImg(IMG_CIRCLE, cx, cy, 0);
    bb_zump_SetCol(0, 128, 255, 0.4f);
    bb_zump_SetSize(u(7.5f) * 1.3f);
    bb_zump_SetRot(ft / -15);
    bb_zump_DrawImg(IMG_CIRCLE, cx, cy, 2);

    bb_zump_ResetDraw();
    const float a = u(6);
    bb_zump_SetSize(0.75f * a);
    const int first = bb_zump_ZUMP_CredTickB;
    for (int line = 0; line < 5; ++line) {
        int index = first + line;
        if (index < creds) bb_zump_Text(cx, cy + (float)(32 * (line - 2)) * a, bb_zump_ZUMP_Cred[index], 1, 1);
    }

    // The index: the headings of the next seventeen entries, fading out.
    bb_zump_ResetDraw();
    bb_zump_SetSize(0.25f);
    if (creds > 0) {
        for (int n = 0; n <= 16; ++n) {
            bb_zump_Alpha((float)(16 - n) * 0.05f);
            bb_zump_Text(8, h - 192 + (float)(12 * n), bb_zump_ZUMP_Cred[(first + 5 * n) % creds], 0, 0);
        }
    }

    bb_zump_ResetDraw();
    bb_zump_SetSize(0.5f);
    bb_zump_Text(w - 4, 4, u"Plays : " + bbStringFromInt(bb_zump_ZUMP_Set[SET_GAMES_PLAYED]), 2, 0);
    bb_zump_Text(w - 4, 26, bbStringFromInt(bb_zump_RealW) + u":" + bbStringFromInt(bb_zump_RealH), 2, 0);
    bb_zump_ResetDraw();
}
