// The game's top-level flow: creation, the update dispatch over the game
// modes and overlays, the loading screen, starting and recording a game, the
// pause key and the end-of-game curtain.
#include <algorithm>

#include "app/app.h"
#include "game/flow_globals.h"
#include "game/guide.h"
#include "game/mygame.h"
#include "game/online.h"
#include "game/play.h"
#include "game/scorecard.h"
#include "game/world.h"
#include "graphics/graphics.h"
#include "net/asyncevent.h"
#include "shell/zump_controls.h"
#include "shell/zump_frame.h"
#include "shell/zump_name.h"
#include "shell/zump_profile.h"
#include "shell/zump_scoreboard.h"
#include "shell/zump_screen.h"
#include "shell/zump_screens.h"
#include "shell/zump_sound.h"
#include "shell/zump_text.h"

namespace {

// One loading step: an image to load (slot 0 for none) and a sound (0 for none).
struct LoadStep {
    // The loader count at which p_LoadScreen loads this entry; frame sizes and counts go to
    // bb_zump_LoadImg unchanged.
    int step;
    int image;
    const char16_t* name;
    int frameW, frameH, frames;
    int sound;
};

// Both p_LoadScreen and bb_mygame_DataFiles walk this table, so an entry added here is loaded and
// also listed among the data files. Steps without an entry (3 to 29, 59 and 60) only move the logo
// animation on.
const LoadStep kLoadSteps[] = {
    {2, IMG_LOGO_TILES, u"ZUMPLogo", 32, 32, 1024, SFX_JINGLE},
    {30, IMG_LOGO, u"ZUMPLogo", 1024, 1024, 1, SFX_MOVE},
    {31, 70, u"part-shapefull", 32, 32, 16, SFX_CONFIRM},
    {32, 71, u"parts_shape", 32, 32, 16, 95},
    {33, 72, u"parts_smoke", 32, 32, 16, 0},
    {34, 73, u"parts_cluster", 32, 32, 16, 0},
    {35, IMG_STARS, u"parts_stars", 32, 32, 16, 0},
    {36, 80, u"Buttons", 64, 64, 16, 0},
    {37, IMG_ICONS, u"icons", 128, 128, 16, 0},
    {38, IMG_CIRCLE, u"circle", 256, 256, 4, 0},
    {39, IMG_TITLE, u"logo", 1024, 512, 1, 0},
    {40, IMG_BACKDROP, u"menu", 1024, 1024, 4, 0},
    {41, IMG_OPTIONS, u"options", 68, 68, 49, 0},
    {42, IMG_SCOREBOARD, u"scoreboard", 256, 256, 1, 0},
    {43, 1, u"gfx", 36, 36, 49, 0},
    {44, PLAY_IMG_GOLFER, u"chr", 36, 36, 49, 0},
    {45, 3, u"gfx2", 36, 36, 49, 0},
    {46, 4, u"gfx3", 36, 36, 49, 0},
    {47, PLAY_IMG_BANNER, u"score", 256, 64, 4, 0},
    {48, PLAY_IMG_BUTTON, u"aball", 64, 64, 1, 0},
    {49, 0, nullptr, 0, 0, 0, 1},
    {50, 0, nullptr, 0, 0, 0, 2},
    {51, 0, nullptr, 0, 0, 0, 3},
    {52, 0, nullptr, 0, 0, 0, 4},
    {53, 0, nullptr, 0, 0, 0, 5},
    {54, 0, nullptr, 0, 0, 0, 10},
    {55, 0, nullptr, 0, 0, 0, 11},
    {56, 0, nullptr, 0, 0, 0, 12},
    {57, 0, nullptr, 0, 0, 0, 13},
    {58, 0, nullptr, 0, 0, 0, 6},
};

// Loading ends at this count; it must stay above the highest step in kLoadSteps (58) or the later
// entries never load. At 60 updates a second the loading screen lasts about one second.
const int kLastLoadStep = 61;

// The tune of a course.
const char16_t kTune[] = u"syrup";

// The checks are separate ifs that each read the overlay anew, so an overlay that switches to a
// later one hands over within the same update.
void RunOverlays() {
    if (bb_zump_ZUMP_OptCred == OVERLAY_OPTIONS) bb_zump_Options();
    if (bb_zump_ZUMP_OptCred == OVERLAY_CREDITS) bb_zump_Credits();
    if (bb_zump_ZUMP_OptCred == OVERLAY_NAME) bb_zump_EnterName();
}

void DrawLoadingScreen(int L) {
    bb_zump_ResetDraw();
    bb_zump_SetCol(180, 160, 120);
    // The fill reaches 128 units past every edge of the screen.
    bb_zump_Rect(-128, -128, (float)(bb_zump_jscrw + 256), (float)(bb_zump_jscrh + 256));

    // The tiles load at step 2 and the count is raised before drawing, so the first frame that
    // sees L = 3 already has them.
    if (L > 2) {
        // The logo drops into place tile by tile, lower rows and left columns first.
        bb_zump_ResetDraw();
        bb_zump_SetSize(0.5f);
        float ox = (float)(bb_zump_jscrw / 2) - 239.85f, oy = (float)(bb_zump_jscrh / 2) - 239.85f;
        for (int m = 0; m < 32; ++m) {
            for (int i = 0; i < 32; ++i) {
                // A tile sits 5·t² above its place, t falling by one per frame: the top-left tile
                // (m = 0, i = 0) has t = 27 at L = 3, 3645 units up, and lands at L = 30; the
                // bottom row (i = 31) lands near L = 22, and the last column (m = 31) of the top
                // row at L = 32.3.
                float t = 30 - ((float)i - 0.3f * (float)m) * 0.25f - (float)L;
                float lift = t > 0 ? 5 * t * t : 0;
                // Frame m + 32·i picks column m, row i of the 32 × 32 grid of tiles.
                bb_zump_DrawImg(IMG_LOGO_TILES, (float)m * 15.99f + ox, (float)i * 15.99f + oy - lift, m + 32 * i);
            }
        }
    }

    // No text until the font has loaded at step 1.
    if (bb_zump_ZUMP_Font != 0) {
        bb_zump_ResetDraw();
        // One to four dots on either side, cycling with L.
        String dots((size_t)(L % 4 + 1), u'.');
        bb_zump_Text((float)(bb_zump_jscrw / 2), (float)(bb_zump_jscrh - 64), dots + u"Loading" + dots, 1, 1);
    }
}

}  // namespace

// Lists the font, the jingle, the course tune and every image and sound in kLoadSteps; an entry
// with both gives two paths, and a zero slot gives none.
Array<String> bb_mygame_DataFiles() {
    const int game = scoremsg::kGolfGameNumber;
    Array<String> files = {bb_zump_ImagePath(IMG_FONT, u"bandwidth", game), bb_zump_EffectPath(SFX_JINGLE, game),
                           bb_zump_TunePath(kTune, game)};
    for (const LoadStep& s : kLoadSteps) {
        if (s.image) files.push_back(bb_zump_ImagePath(s.image, s.name, game));
        if (s.sound) files.push_back(bb_zump_EffectPath(s.sound, game));
    }
    return files;
}

int c_MyGame::p_OnCreate() {
    bb_zump_ZUMP_GameNum = scoremsg::kGolfGameNumber;
    bb_zump_Rescramble();
    bb_zump_ZUMP_Keyword = scoremsg::kGolfKeyword;
    bb_zump_Rescramble();

    bb_zump_ZUMP_AllowName = 1;
    bb_zump_ZUMP_Levels = 9;
    bb_zump_isOuya = 0;
    bb_zump_ZUMP_AllowMouseControl = 1;
    bb_zump_ZUMP_MixControls = 1;
    bb_zump_HasQuit = 1;
    bb_app_SetUpdateRate(60);

    bb_zump_ZUMP_DrawStyle[STYLE_BG_ALPHA] = 1;
    bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_RED] = bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_GREEN] =
        bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_BLUE] = 0;
    bb_zump_ResetDraw();

    // A loader count above 0 makes p_OnUpdate run p_LoadScreen before the game modes, until the
    // count reaches 0.
    bb_zump_ZUMP_Loader = 1;
    bb_zump_ZUMP_GameMode = MODE_MENU;
    bb_zump_Load();
    bb_zump_LockKeys();

    bb_zump_ZUMP_OptCred = OVERLAY_NONE;
    bb_zump_ZUMP_MenuPos[MENU_PAGE] = 1;
    bb_zump_ZUMP_MenuPos[MENU_COURSE] = 0;
    bb_zump_ZUMP_MenuPos[MENU_CURTAIN] = bb_zump_jscrw - 32;

    // Tables cleared, stars laid out again (moving the generator to a
    // clock-dependent state), no curtain.
    bb_zump_FlushGame(1, 1, 1);
    bb_zump_DefaultCredits();
    bb_zump_AddCredit(u"", u"", u"", u"", u"");
    for (int& flag : bb_zump_Joy_Disable) flag = 0;
    p_SendScores(0);
    // Clears any forced send, so the first update does not send again at once.
    bb_zump_ZUMP_ForceSend = 0;
    return 0;
}

int c_MyGame::p_OnResume() {
    bb_zump_ZUMP_CanSend = 1;
    return 0;
}

int c_MyGame::p_OnUpdate() {
    bb_zump_Sprtup = 0;
    bb_zump_ResetDraw();
    bb_zump_UpdateWorld();

    if (bb_zump_ZUMP_Loader > 0) p_LoadScreen();

    // A separate check from the one above: on the update where loading ends (the last step sets
    // the count to 0), the mode dispatch already runs.
    if (bb_zump_ZUMP_Loader == 0) {
        int mode = bb_zump_ZUMP_GameMode;
        // Outside the menu the title slide is held at -64.
        if (mode != MODE_MENU) bb_zump_ZUMP_MenuPos[MENU_TITLE_SLIDE] = -64;
        // Any other mode runs only the curtain and the overlays.
        bool known = mode == MODE_MENU || mode == MODE_RECORD || mode == MODE_PLAY || mode == MODE_START;
        if (bb_zump_ZUMP_OptCred != OVERLAY_NONE) {
            // An open overlay suspends the mode's work and the curtain.
            RunOverlays();
        } else if (known) {
            if (mode == MODE_MENU) {
                p_MainMenu();
            } else if (mode == MODE_RECORD) {
                p_GotoMenu();
            } else if (mode == MODE_START) {
                p_GotoGame();
            } else if (mode == MODE_PLAY) {
                // The curtain forces play on, so the hole keeps updating under it.
                if (bb_zump_ZUMP_EndofGame > 0) bb_zump_ZUMP_Paused = 0;
                if (bb_zump_ZUMP_Paused == 0) {
                    bb_guide_HoldPlay();
                    p_Game();
                    bb_guide_Overlay();
                }
                bb_zump_InGame();
            }
            // The curtain advances after the mode's own work, and the overlays run after it, so
            // one opened this update shows at once.
            if (bb_zump_ZUMP_EndofGame > 0) bb_zump_GameOver();
            RunOverlays();
        } else if (bb_zump_ZUMP_EndofGame > 0) {
            bb_zump_GameOver();
            RunOverlays();
        }
    }

    bb_zump_Buffer();

    // A forced send first permits sending, then is cleared so that it happens once.
    if (bb_zump_ZUMP_ForceSend == 1) {
        bb_zump_ZUMP_CanSend = 1;
        p_SendScores(0);
        bb_zump_ZUMP_ForceSend = 0;
    }
    p_CheckScoreRequest();
    // Score answers are delivered here, never from inside another delivery.
    if (!bb_asyncevent__current) bb_asyncevent_UpdateAsyncEvents();
    return 0;
}

int c_MyGame::p_OnRender() {
    bb_zump_RenderWorld();
    return 0;
}

int c_MyGame::p_LoadScreen() {
    int step = bb_zump_ZUMP_Loader;
    // The count is the step being loaded now; it is raised afterwards.
    if (step == 1) {
        bb_zump_ZUMP_Set[SET_FONT_LOADED] = 1;
        bb_zump_LoadFont(IMG_FONT, u"bandwidth");
        bb_zump_LoadSFX(SFX_JINGLE);
    } else if (step == 5) {
        // Step 5 plays the jingle loaded at step 1.
        bb_zump_PlaySFX(SFX_JINGLE);
    } else if (step == kLastLoadStep) {
        bb_zump_ZUMP_Loader = 0;
        // Only the loading screen draws the assembling logo (slot 96 shares
        // its file): its 4 MB texture need not stay.
        bb_graphics_ReleaseImageTexture(bb_zump_ZUMP_Img[95]);
    }
    // Every entry with this step loads, in table order.
    for (const LoadStep& s : kLoadSteps) {
        if (s.step != step) continue;
        if (s.image) bb_zump_LoadImg(s.image, s.name, s.frameW, s.frameH, s.frames);
        if (s.sound) bb_zump_LoadSFX(s.sound);
    }

    // Skipped on the last step, which set the count to 0; otherwise the next update loads the next
    // step.
    if (bb_zump_ZUMP_Loader > 0) {
        ++bb_zump_ZUMP_Loader;
        bb_zump_ZUMP_MenuPos[MENU_TITLE_SLIDE] = -64;
    }
    // Drawn with the raised count, one past the step just loaded; on the last step it is 0, which
    // leaves the logo out.
    DrawLoadingScreen(bb_zump_ZUMP_Loader);
    return 0;
}

// Run once from MODE_START: it clears the game, the hole scores and the scorecard, builds the
// first hole, then switches to MODE_PLAY so that the next update plays instead of restarting.
int c_MyGame::p_GotoGame() {
    bb_zump_FlushGame(1, 1, 1);
    for (int& score : m_holeScore) score = 0;
    m_hole = 0;
    bb_scorecard_NewGame();
    p_NewLevel();
    bb_guide_CourseStarted();
    bb_zump_PlayTune(kTune, 1);
    bb_zump_ZUMP_GameMode = MODE_PLAY;
    return 0;
}

// Run once from MODE_RECORD after the curtain: back to the menu, the score filed, the profile
// saved and the scorecard shown.
int c_MyGame::p_GotoMenu() {
    bb_zump_ZUMP_GameMode = MODE_MENU;
    bb_zump_StopTune();
    bb_zump_ZUMP_MusicPlaying = 0;
    bb_zump_LockKeys();

    int g = bb_zump_ZUMP_GameType;
    bb_zump_ZUMP_LastPlay = g;
    float total = bb_zump_plr[PLR_TOTAL], companion = bb_zump_plr[PLR_COMPANION];
    int place = -1;
    // Rows of courses the table has no room for are not recorded.
    if (g >= 0 && g < ZUMP_SCORE_ROWS) {
        int* row = bb_zump_ZUMP_Score + SCORE_ROW * g;
        int* best = row + SCORE_BEST;
        int* recent = row + SCORE_RECENT;
        int* companions = row + SCORE_COMPANION;
        // Strictly greater: a tie goes below the score it equals.
        for (int r = 0; r < 5 && place < 0; ++r)
            if (total > (float)best[r]) place = r;
        // With best = {50, 40, 30, 20, 10} and a total of 35, place is 2: 30 and 20 move down, 10
        // drops off, giving {50, 40, 35, 30, 20}; a total of 40 also lands at 2, below the old 40.
        if (place >= 0) {
            for (int r = 4; r > place; --r) {
                best[r] = best[r - 1];
                companions[r] = companions[r - 1];
            }
            // The float total is truncated to int.
            best[place] = (int)total;
            companions[place] = (int)companion;
        }
        // -1 when the total made no place; for a course outside the table the last rank is left as
        // it was.
        bb_zump_ZUMP_LastRank = place;
        // Recent totals always shift, the oldest dropping off.
        for (int r = 4; r > 0; --r) recent[r] = recent[r - 1];
        recent[0] = (int)total;
    }
    // The games counter comes from the profile file, which may hold any int:
    // count on in 32-bit wrap-around rather than overflow.
    bb_zump_ZUMP_Set[SET_GAMES_PLAYED] = (int)((unsigned)bb_zump_ZUMP_Set[SET_GAMES_PLAYED] + 1u);
    bb_online_SendState = SEND_NOT_DUE;
    // Scores are sent when the counter reaches 1, 6, 11 and so on, and on any new best.
    if (bb_zump_ZUMP_Set[SET_GAMES_PLAYED] % 5 == 1 || place == 0) p_SendScores(0);
    bb_zump_Save();
    // The scorecard gets the place too, -1 when the total is off the table.
    bb_scorecard_Open(g, (int)total, place);
    return 0;
}

// Runs each play update, paused or not: the pause key, the pause menu, the pause icon and its
// pointer hotspot.
void bb_zump_InGame() {
    // The pause key must be released between two toggles.
    if (bb_zump_PlayKey(CTL_BACK, CTL_ANY_DEVICE) == 0) {
        bb_zump_kdis[KDIS_PAUSE] = 0;
    } else if (bb_zump_kdis[KDIS_PAUSE] == 0) {
        bb_zump_kdis[KDIS_PAUSE] = 1;
        bb_zump_ZUMP_Paused = 1 - bb_zump_ZUMP_Paused;
        // The tune is paused only when MusicPlaying is 1 and resumed only when it is 2.
        if (bb_zump_ZUMP_Paused == 1 && bb_zump_ZUMP_MusicPlaying == 1) bb_zump_PauseTune();
        if (bb_zump_ZUMP_Paused == 0 && bb_zump_ZUMP_MusicPlaying == 2) bb_zump_ResumeTune();
        bb_zump_LockKeys();
    }

    // During the curtain, pausing is cancelled and the pause menu is skipped.
    if (bb_zump_ZUMP_EndofGame > 0) {
        bb_zump_ZUMP_Paused = 0;
    } else if (bb_zump_ZUMP_Paused == 1) {
        if (bb_zump_Pause_Menu() == PAUSE_HELP_ASKED) bb_guide_OpenHelpCard();
        // When the pause menu has unpaused, the rest runs in this same update.
        if (bb_zump_ZUMP_Paused == 1) return;
    }

    // Leaving pause resets the pause menu's position, its idle count and its slots, so it opens
    // afresh next time.
    bb_zump_ZUMP_MenuPos[PAUSE_X] = -64;
    bb_zump_ZUMP_MenuPos[PAUSE_IDLE] = 0;
    for (int slot : {0, 1, 2, 8, 9}) bb_zump_paused[slot] = 0;

    if (bb_zump_ZUMP_ScreenshotMode == 0) {
        bb_zump_ResetDraw();
        bb_zump_SetSize(0.4f);
        // The icon is faint (0.1) for inputs up to INPUT_PAD and drawn at 0.5 otherwise.
        bb_zump_Alpha(bb_zump_KeyPadMouse <= INPUT_PAD ? 0.1f : 0.5f);
        bb_zump_DrawImg(IMG_ICONS, 24, 24, 0);
        bb_zump_ResetDraw();
    }

    // A pointer within 48 units of the top-left corner, with MDIS_POINTER at 0, only pauses: the
    // icon cannot unpause.
    if (bb_zump_MouseIn_Radius(0, 0, 48) && bb_zump_mdis[MDIS_POINTER] == 0) {
        bb_zump_ZUMP_Paused = 1;
        bb_zump_LockKeys();
        if (bb_zump_ZUMP_MusicPlaying == 1) bb_zump_PauseTune();
    }
}

// Each call advances the curtain by one frame; E counts the frames since it began.
void bb_zump_GameOver() {
    int E = ++bb_zump_ZUMP_EndofGame;
    // t climbs from 0 to 89 over the first 90 frames, then drops from 69 back to 0 by frame 160.
    // h, the captions' offset, is (t - 40)·32 capped at 0, so they meet once t reaches 40; a, the
    // halves' offset, is 2h + 320 capped at 0: at E = 1, t = 0, h = -1280 and a = -2240, off
    // screen; from t = 35, h ≥ -160 and a = 0, in place.
    int t = E <= 90 ? E - 1 : 160 - E;
    int h = (t - 40) * 32;
    int a = 0;
    if (h > 0)
        h = 0;
    else
        a = std::min(0, 2 * h + 320);

    // Two halves slide in from opposite corners during the first 35 frames
    // and out again after frame 125.
    float w = (float)bb_zump_jscrw, sh = (float)bb_zump_jscrh, fa = (float)a;
    bb_zump_SetRot(45);
    bb_zump_SetCol(50, 50, 0, 0.75f);
    bb_zump_Triangle(fa - 124, -128, w + 132 + fa, sh + 128, fa - 124, sh + 128);
    bb_zump_SetCol(50, 25, 0);
    bb_zump_Triangle(-128 - fa, -128, w + 132 - fa, -128, w + 132 - fa, sh + 128);

    bb_zump_ResetDraw();
    bb_zump_SetSize(2);
    if (bb_zump_ZUMP_Font != 0) {
        static const char16_t* const kCaptions[6][2] = {
            {u"Game", u"Over"},       {u"Level", u"Complete"}, {u"Quit", u"Game"},
            {u"You Got", u"Cuddled"}, {u"Out Of", u"Time"},    {u"!Well", u"Done!"},
        };
        // Reasons outside 1 to 5 show the first caption pair.
        int reason = bb_zump_ZUMP_EndReason >= 1 && bb_zump_ZUMP_EndReason <= 5 ? bb_zump_ZUMP_EndReason : 0;
        float mid = (float)(bb_zump_jscrh / 2);
        bb_zump_Text(w * 0.35f, mid - (float)h - 36, kCaptions[reason][0], 1, 1);
        bb_zump_Text(w * 0.65f, mid + (float)h + 36, kCaptions[reason][1], 1, 1);
    }

    // Frame 60 stops the tune, 70 plays the jingle, and 90 switches to MODE_RECORD, whose menu
    // work runs on the next update while the curtain keeps drawing; frame 161 ends the curtain,
    // resetting its count and reason.
    if (E == 60) {
        bb_zump_StopTune();
        bb_zump_ZUMP_MusicPlaying = 0;
    } else if (E == 70) {
        bb_zump_PlaySFX(SFX_JINGLE, 1, 1, 0);
    } else if (E == 90) {
        bb_zump_ZUMP_GameMode = MODE_RECORD;
    } else if (E > 160) {
        bb_zump_ZUMP_EndofGame = 0;
        bb_zump_ZUMP_EndReason = 0;
    }
}
