// Finding the way: the help card of a new profile (when it opens, what it
// shows, how it holds play and closes, the way back from the pause screen),
// the pointers towards the flag and the ball, and a profile that stays byte
// for byte what the game wrote before the guides existed, whatever they did.
#include "game/play_fixture.h"
#include "support/case_name.h"

#include <algorithm>
#include <vector>

#include "game/guide.h"
#include "shell/zump_frame.h"
#include "shell/zump_profile.h"
#include "shell/zump_screens.h"
#include "shell/zump_trig.h"
#include "startup.h"

namespace {

enum { FRAME_BALL = 3, FRAME_FLAG = 6, FRAME_POINTER = 7 };

class GuideTest : public PlayTest {
protected:
    std::vector<const float*> Frames(int slot, int frame) const {
        std::vector<const float*> out;
        for (int n = 0; n < bb_zump_Bufferup; ++n)
            if (Committed(n)[9] == 1 && Committed(n)[10] == slot && Committed(n)[13] == frame)
                out.push_back(Committed(n));
        return out;
    }
    std::vector<const float*> Pointers() const { return Frames(1, FRAME_POINTER); }
    // The outline of a sprite: its frame drawn in the outline's warm light
    // and then half seen through, over the picture.
    std::vector<const float*> Outline(int slot, int frame) const {
        std::vector<const float*> out;
        for (const float* r : Frames(slot, frame))
            if ((r[1] == 255 && r[2] == 236 && r[3] == 140) || (r[0] == 0.55f && r[1] == 255 && r[2] == 255))
                out.push_back(r);
        return out;
    }
    // Whether the committed picture spells the text (spaces are not drawn).
    static bool Shows(std::u16string text) {
        text.erase(std::remove(text.begin(), text.end(), u' '), text.end());
        return CommittedGlyphs().find(text) != std::u16string::npos;
    }
    // The dart drawn out from an icon, pointing along its own rotation.
    const float* DartFrom(const float* icon) const {
        for (const float* d : Pointers()) {
            float degrees = -d[6];
            if (std::fabs(d[11] - (icon[11] + bb_zump_SinDeg(degrees) * 34)) < 0.01f &&
                std::fabs(d[12] - (icon[12] - bb_zump_CosDeg(degrees) * 34)) < 0.01f)
                return d;
        }
        return nullptr;
    }
    static int IndexOf(const float* record) { return (int)((record - bb_zump_ZUMP_Buffer) / ZUMP_RECORD); }

    void Tap(int key) {
        Press(key);
        Update();
        Release(key);
        Update();
    }
    // Choosing a course as the menu does, leaving the card as the game leaves it.
    void OpenCourse(int course) {
        bb_zump_ZUMP_GameType = course;
        bb_zump_ZUMP_GameMode = MODE_START;
        Update();
    }
    // A returning player: one game finished, so no card.
    void StartWithoutCard(int course = 1) {
        bb_zump_ZUMP_Set[SET_GAMES_PLAYED] = 1;
        OpenCourse(course);
    }
    // Puts the camera so that the screen's middle is at world pixel (x, y).
    void LookAt(float x, float y) {
        bb_zump_aimx = bb_zump_scrx = x - 400;
        bb_zump_aimy = bb_zump_scry = y - 300;
        plr[PLR_FOLLOW_TIMER] = 0;
    }
};

struct FirstGameCase {
    int gamesPlayed;
    bool card;
};

const FirstGameCase kFirstGameCases[] = {{0, true}, {1, false}, {7, false}};

class FirstGame : public GuideTest, public ::testing::WithParamInterface<FirstGameCase> {};

TEST_P(FirstGame, CardOpensOnlyOnAProfileThatNeverFinishedAGame) {
    const FirstGameCase& c = GetParam();
    bb_zump_ZUMP_Set[SET_GAMES_PLAYED] = c.gamesPlayed;
    OpenCourse(1);
    Update();
    EXPECT_EQ(bb_guide_HelpCard, c.card ? 1 : 0);
    EXPECT_EQ(Shows(u"How to play"), c.card);
    EXPECT_EQ(Shows(u"Each hole gives 9 thwacks."), c.card);
    // The card is drawn above everything: after the display's thwack count.
    if (c.card) {
        EXPECT_GT(CommittedGlyphs().rfind(u"How to play"), CommittedGlyphs().rfind(u"9"));
    }
}

INSTANTIATE_TEST_SUITE_P(GuideTest, FirstGame, ::testing::ValuesIn(kFirstGameCases));

struct DeviceCase {
    int method;  // how the course was chosen
    const char16_t* walk;
    const char16_t* close;
};

const DeviceCase kDeviceCases[] = {
    {INPUT_KEYBOARD, u"Walk with the arrow keys or W A S D.", u"Press Space to play"},
    {INPUT_PAD, u"Walk with the left stick or the d-pad.", u"Press "},  // then the pad's first button icon
    {INPUT_POINTER, u"Hold the button and drag to walk.", u"Click to play"},
};

class CardDevice : public GuideTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(CardDevice, ShowsTheControlsOfTheDeviceInUse) {
    const DeviceCase& c = GetParam();
    bb_zump_KeyPadMouse = c.method;
    OpenCourse(1);
    Update();
    EXPECT_TRUE(Shows(c.walk));
    EXPECT_TRUE(Shows(c.close));
    for (const DeviceCase& other : kDeviceCases) {
        if (other.method != c.method) {
            EXPECT_FALSE(Shows(other.walk)) << "method " << other.method;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GuideTest, CardDevice, ::testing::ValuesIn(kDeviceCases));

TEST_F(GuideTest, CardTurnsToTheKeyboardOnceItIsPickedUp) {
    bb_zump_KeyPadMouse = INPUT_POINTER;
    OpenCourse(1);
    Update();
    ASSERT_TRUE(Shows(u"Hold the button and drag to walk."));
    Press(KEY_RIGHT);
    Update();
    Release(KEY_RIGHT);
    Update();
    EXPECT_TRUE(Shows(u"Walk with the arrow keys or W A S D."));
    EXPECT_EQ(bb_zump_KeyPadMouse, INPUT_POINTER) << "the game's own guess is left alone";
}

TEST_F(GuideTest, CardFitsEveryWindowShape) {
    OpenCourse(1);
    const int windows[][2] = {{800, 600}, {1280, 720}, {720, 1280}, {640, 300}};
    for (const auto& win : windows) {
        SCOPED_TRACE(std::to_string(win[0]) + "x" + std::to_string(win[1]));
        bb_zump_FitScreen(win[0], win[1]);
        Update();
        ASSERT_EQ(bb_guide_HelpCard, 1);
        const float w = (float)bb_zump_jscrw, h = (float)bb_zump_jscrh;
        int glyphs = 0;
        for (int n = 0; n < bb_zump_Bufferup; ++n) {
            const float* r = Committed(n);
            if (r[9] == 2 && r[1] == 255 && r[2] == 214) {  // the card's frame
                EXPECT_GE(r[11], 0);
                EXPECT_GE(r[12], 0);
                EXPECT_LE(r[11] + r[13], w);
                EXPECT_LE(r[12] + r[14], h);
            }
            if (r[9] == 1 && r[10] == 99) {
                ++glyphs;
                EXPECT_TRUE(r[11] >= 0 && r[11] <= w && r[12] >= 0 && r[12] <= h) << r[11] << "," << r[12];
            }
        }
        EXPECT_GT(glyphs, 200);
    }
}

struct CloserCase {
    const char* name;
    int key;  // 0: a click
};

const CloserCase kCloserCases[] = {{"Space", KEY_SPACE}, {"Enter", KEY_ENTER}, {"X", KEY_X}, {"click", 0}};

class CardCloser : public GuideTest, public ::testing::WithParamInterface<CloserCase> {};

TEST_P(CardCloser, HoldsTheGolferUntilAFreshConfirm) {
    const CloserCase& c = GetParam();
    // The press that chose the course is still held: it must not close the card.
    Press(KEY_SPACE);
    OpenCourse(1);
    for (int n = 0; n < 10; ++n) Update();
    Release(KEY_SPACE);
    ASSERT_EQ(bb_guide_HelpCard, 1);
    // Walking does nothing while the card is up.
    float gx = plr[PLR_GOLFER_X], gy = plr[PLR_GOLFER_Y];
    Press(KEY_RIGHT);
    for (int n = 0; n < 20; ++n) Update();
    Release(KEY_RIGHT);
    EXPECT_EQ(plr[PLR_GOLFER_X], gx);
    EXPECT_EQ(plr[PLR_GOLFER_Y], gy);
    Update();
    if (c.key) {
        Press(c.key);
        Update();
        Release(c.key);
    } else {
        MouseDown(700, 500);
        Update();
        MouseUp();
    }
    EXPECT_EQ(bb_guide_HelpCard, 0);
    EXPECT_FALSE(Shows(u"How to play"));
    EXPECT_EQ(plr[PLR_METER_ON], 0) << "the closing press starts no meter";
    EXPECT_EQ(bb_zump_ZUMP_Paused, 0);
    // Play goes on as ever: the golfer walks.
    Update();
    gx = plr[PLR_GOLFER_X];
    Press(KEY_RIGHT);
    for (int n = 0; n < 5; ++n) Update();
    Release(KEY_RIGHT);
    EXPECT_GT(plr[PLR_GOLFER_X], gx);
}

INSTANTIATE_TEST_SUITE_P(GuideTest, CardCloser, ::testing::ValuesIn(kCloserCases), CaseName<CloserCase>);

TEST_F(GuideTest, PauseScreenLabelsItsButtonsAndReopensTheCard) {
    StartWithoutCard();
    Update();
    Tap(KEY_ESCAPE);
    ASSERT_EQ(bb_zump_ZUMP_Paused, 1);
    for (int n = 0; n < 40; ++n) Update();  // the column slides in
    for (const char16_t* label : {u"End Game", u"Resume", u"Options", u"How to play"})
        EXPECT_TRUE(Shows(label)) << label;
    // The labels sit beside their buttons, which slide in with them.
    EXPECT_EQ(bb_guide_HelpCard, 0);

    Tap(KEY_I);
    EXPECT_EQ(bb_zump_ZUMP_Paused, 0);
    EXPECT_EQ(bb_guide_HelpCard, 1);
    EXPECT_TRUE(Shows(u"Each hole gives 9 thwacks."));
    EXPECT_TRUE(Pointers().empty()) << "no pointers under the card";
    Update();
    Tap(KEY_SPACE);
    EXPECT_EQ(bb_guide_HelpCard, 0);

    // The entry reacts to a click as well.
    Tap(KEY_ESCAPE);
    for (int n = 0; n < 40; ++n) Update();
    MouseDown(bb_zump_ZUMP_MenuPos[PAUSE_X] + 20, (float)bb_zump_jscrh / 2 + 200);
    Update();
    MouseUp();
    Update();
    EXPECT_EQ(bb_guide_HelpCard, 1);
    EXPECT_EQ(bb_zump_ZUMP_Paused, 0);
}

TEST_F(GuideTest, FlagPointerWhileTheFlagIsOffScreen) {
    StartWithoutCard();
    const float fx = PLAY_CELL * plr[PLR_HOLE_X], fy = PLAY_CELL * plr[PLR_HOLE_Y] - 8 - PLAY_CELL;
    // Looking at the flag: no pointer to it (the hole's own flag alone).
    LookAt(fx, fy);
    Update();
    EXPECT_EQ(Frames(1, FRAME_FLAG).size(), 1u);

    struct Where {
        float dx, dy;   // where the screen's middle looks, from the flag
        float degrees;  // direction of the flag from the middle
        float px, py;   // where the pointer's icon sits (the inset frame)
    };
    // The screen is 800 x 600; the frame is 60 in from the left, top and
    // bottom and 100 from the right.
    const Where cases[] = {
        {-1000, 0, 90, 800 - 100, 300},       // flag to the right
        {1000, 0, 270, 60, 300},              // to the left
        {0, 1000, 0, 400, 60},                // above
        {0, -1000, 180, 400, 540},            // below
        {-1000, -1000, 135, 400 + 240, 540},  // down and right: the bottom edge comes first
    };
    for (const Where& c : cases) {
        SCOPED_TRACE(c.degrees);
        LookAt(fx + c.dx, fy + c.dy);
        Update();
        std::vector<const float*> flags = Frames(1, FRAME_FLAG);
        ASSERT_EQ(flags.size(), 2u) << "the hole's own flag and the pointer's";
        const float* icon = flags[1];
        EXPECT_NEAR(icon[11], c.px, 0.5f);
        EXPECT_NEAR(icon[12], c.py, 0.5f);
        const float* dart = DartFrom(icon);
        ASSERT_NE(dart, nullptr);
        EXPECT_NEAR(std::fmod(-dart[6] + 720, 360.0f), c.degrees, 0.01f);
        // Above everything: after the head-up display.
        EXPECT_GT(IndexOf(dart), IndexOf(Frames(PLAY_IMG_BUTTON, 0).back()));
    }

    // Never in screenshot mode, while the hole ends, or on the pause screen.
    LookAt(fx + 1000, fy);
    bb_zump_ZUMP_ScreenshotMode = 1;
    Update();
    EXPECT_TRUE(Pointers().empty()) << "screenshot mode";
    bb_zump_ZUMP_ScreenshotMode = 0;
    Tap(KEY_ESCAPE);
    EXPECT_EQ(bb_zump_ZUMP_Paused, 1);
    EXPECT_TRUE(Pointers().empty()) << "paused";
    Tap(KEY_ESCAPE);
    EXPECT_EQ(bb_zump_ZUMP_Paused, 0);
    EXPECT_FALSE(Pointers().empty());
    plr[PLR_HOLE_END] = 1;
    plr[PLR_THWACKS_USED] = PLAY_MISSED;
    Update();
    EXPECT_TRUE(Pointers().empty()) << "hole ending";
}

TEST_F(GuideTest, BallPointerWhenTheBallIsOffScreenOrBehindScenery) {
    StartWithoutCard();
    const float bx = plr[PLR_BALL_PX], by = plr[PLR_BALL_PY] - 8;
    const float fx = PLAY_CELL * plr[PLR_HOLE_X], fy = PLAY_CELL * plr[PLR_HOLE_Y] - 8 - PLAY_CELL;
    // Ball and flag both in view: nothing.
    LookAt(bx, by);
    Update();
    if (std::fabs(fx - bx) < 380 && std::fabs(fy - by) < 280) {
        EXPECT_TRUE(Pointers().empty());
    }

    // The ball far to the left of the screen: a pointer with the ball as its
    // icon, drawn at two and a half times the ball's size.
    LookAt(bx + 2000, by);
    Update();
    std::vector<const float*> balls;
    for (const float* r : Frames(1, FRAME_BALL))
        if (r[4] == 2.5f) balls.push_back(r);
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_NEAR(balls[0][11], 60, 0.5f);
    EXPECT_NEAR(balls[0][12], 300, 20);

    // In view but under a tree two rows below: the ball outlined over
    // everything, the scan's own picture unchanged beneath.
    LookAt(bx, by);
    int x = (int)std::floor(plr[PLR_BALL_X] + 0.5f), y = (int)std::ceil(plr[PLR_BALL_Y]) + 2;
    bb_zump_grid[bb_world_Cell(x, y)] = 21;
    Update();
    EXPECT_TRUE(bb_guide_BallHidden());
    std::vector<const float*> outline = Outline(1, FRAME_BALL);
    ASSERT_EQ(outline.size(), 5u) << "four edge copies and the ball half seen through";
    for (const float* r : outline) {
        EXPECT_NEAR(r[11], plr[PLR_BALL_PX] - bb_zump_scrx, 1.5f);
        EXPECT_NEAR(r[12], plr[PLR_BALL_PY] - bb_zump_scry - 8, 1.5f);
        EXPECT_GT(IndexOf(r), IndexOf(Frames(PLAY_IMG_BUTTON, 0).back())) << "over the display";
    }
    for (const float* r : Frames(1, FRAME_BALL)) EXPECT_NE(r[4], 2.5f) << "no pointer for a ball in view";

    // A tree in the ball's own row or above it does not hide it.
    bb_zump_grid[bb_world_Cell(x, y)] = 0;
    bb_zump_grid[bb_world_Cell(x, (int)std::floor(plr[PLR_BALL_Y]) - 1)] = 21;
    Update();
    EXPECT_FALSE(bb_guide_BallHidden());
    EXPECT_TRUE(Outline(1, FRAME_BALL).empty());
}

// Where the pointers go when something is in their way. Positions are on
// the 800 x 600 screen; what each part covers is measured on its art: the
// ring 50 units across, the dart 35 x 33, the ball 12.5, the golfer 23 x 41.
class PointerRoom : public GuideTest {
protected:
    struct Disc {
        float x, y, r;
    };
    struct Box {
        float left, top, right, bottom;
    };
    struct Placed {
        Disc badge, dart;
        float degrees;
        bool ball;  // the ball's pointer, else the flag's
    };

    static bool Meets(const Disc& a, const Disc& b) { return std::hypot(a.x - b.x, a.y - b.y) < a.r + b.r; }
    static bool Meets(const Disc& d, const Box& b) {
        float nx = std::fmax(b.left, std::fmin(d.x, b.right)), ny = std::fmax(b.top, std::fmin(d.y, b.bottom));
        return std::hypot(d.x - nx, d.y - ny) < d.r;
    }

    // Puts the flag, the ball and the golfer at these screen positions (the
    // places they are drawn at), with the screen's middle where it is.
    void Place(float flagX, float flagY, float ballX, float ballY, float golferX, float golferY) {
        LookAt(plr[PLR_BALL_PX], plr[PLR_BALL_PY]);
        plr[PLR_HOLE_X] = (flagX + bb_zump_scrx) / PLAY_CELL;
        plr[PLR_HOLE_Y] = (flagY + bb_zump_scry + 8 + PLAY_CELL) / PLAY_CELL;
        plr[PLR_BALL_X] = (ballX + bb_zump_scrx) / PLAY_CELL;
        plr[PLR_BALL_Y] = (ballY + bb_zump_scry + 8) / PLAY_CELL;
        plr[PLR_GOLFER_X] = (golferX + bb_zump_scrx) / PLAY_CELL;
        plr[PLR_GOLFER_Y] = (golferY + bb_zump_scry + 8) / PLAY_CELL;
        plr[PLR_BALL_SPEED] = 0;
        // The scan draws the golfer where the update before left it.
        Update();
        Update();
    }

    // The pointers drawn: each ring with the dart nearest to it.
    std::vector<Placed> PointersDrawn() const {
        std::vector<Placed> out;
        for (const float* ring : Frames(IMG_ICONS, 6)) {
            Placed p{{ring[11], ring[12], 25}, {0, 0, 17}, 0, false};
            float best = 1e9f;
            for (const float* d : Pointers()) {
                float gap = std::hypot(d[11] - ring[11], d[12] - ring[12]);
                if (gap < best) best = gap, p.dart = {d[11], d[12], 17}, p.degrees = -d[6];
            }
            for (const float* icon : Frames(1, FRAME_BALL))
                if (icon[4] == 2.5f && icon[11] == ring[11] && icon[12] == ring[12]) p.ball = true;
            out.push_back(p);
        }
        return out;
    }

    // The display's parts as drawn: the thwack button and the hole column.
    std::vector<Box> Display() const {
        std::vector<Box> out;
        for (const float* b : Frames(PLAY_IMG_BUTTON, 0))
            out.push_back({b[11] - 32, b[12] - 32, b[11] + 32, b[12] + 32});
        float top = 1e9f, bottom = 0, left = 1e9f, right = 0;
        for (int n = 0; n < bb_zump_Bufferup; ++n) {
            const float* r = Committed(n);
            if (r[9] == 2 && r[1] == 255 && r[2] == 255 && r[3] == 255 && r[13] == 32 && r[14] == 32) {
                top = std::fmin(top, r[12]), bottom = std::fmax(bottom, r[12] + 32);
                left = std::fmin(left, r[11]), right = std::fmax(right, r[11] + 32);
            }
        }
        out.push_back({left, top, right, bottom});
        out.push_back({0, 0, 48, 48});  // the pause icon
        return out;
    }

    // Every pointer clear of the ball, the golfer, the display and the other
    // pointer, on screen, and its dart turned towards what it points at.
    void ExpectRoom(float flagX, float flagY, float ballX, float ballY, float golferX, float golferY) {
        const Disc ball{ballX, ballY, 6};
        const Box golfer{golferX - 11, golferY - 20, golferX + 11, golferY + 20};
        std::vector<Placed> placed = PointersDrawn();
        const bool flagOff = flagX < 0 || flagY < 0 || flagX > 800 || flagY > 600;
        const bool ballOff = ballX < 0 || ballY < 0 || ballX > 800 || ballY > 600;
        ASSERT_EQ(placed.size(), (size_t)flagOff + (size_t)ballOff);
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.ball ? "ball's pointer" : "flag's pointer");
            for (const Disc& part : {p.badge, p.dart}) {
                EXPECT_FALSE(Meets(part, ball)) << part.x << "," << part.y;
                EXPECT_FALSE(Meets(part, golfer)) << part.x << "," << part.y;
                for (const Box& b : Display()) EXPECT_FALSE(Meets(part, b)) << part.x << "," << part.y;
                for (const Placed& other : placed)
                    if (&other != &p) {
                        EXPECT_FALSE(Meets(part, other.badge));
                        EXPECT_FALSE(Meets(part, other.dart));
                    }
                EXPECT_TRUE(part.x >= 0 && part.x <= 800 && part.y >= 0 && part.y <= 600);
            }
            const float tx = p.ball ? ballX : flagX, ty = p.ball ? ballY : flagY;
            float towards = std::atan2(tx - p.badge.x, -(ty - p.badge.y)) * 57.29578f;
            EXPECT_NEAR(std::remainder(p.degrees - towards, 360.0f), 0, 0.1f);
        }
    }
};

TEST_F(PointerRoom, PointersStepAsideForTheBallTheGolferTheDisplayAndEachOther) {
    StartWithoutCard();
    struct Case {
        const char* what;
        float flagX, flagY, ballX, ballY, golferX, golferY;
    };
    // The flag's pointer falls at (700, 300) for a flag far to the right.
    const Case cases[] = {
        {"the ball where the flag's pointer falls", 2000, 300, 700, 300, 300, 300},
        {"the ball under its dart", 2000, 300, 735, 300, 300, 300},
        {"the golfer where the flag's pointer falls", 2000, 300, 400, 450, 700, 300},
        {"the ball and the flag off the same way", 2000, 300, 2000, 330, 400, 300},
        {"the ball and the flag off the same way, golfer on the way", 2000, 300, 2200, 340, 690, 330},
        {"the dart into the thwack button (top right corner)", 1900, -900, 400, 300, 300, 300},
        {"along the hole column", 2000, 150, 400, 300, 300, 300},
        {"the pause icon (top left corner)", -1300, -900, 400, 300, 300, 300},
        {"both in the top right corner", 1900, -900, 1950, -880, 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(c.flagX, c.flagY, c.ballX, c.ballY, c.golferX, c.golferY);
        ExpectRoom(c.flagX, c.flagY, c.ballX, c.ballY, c.golferX, c.golferY);
    }
    // Round the whole screen, the flag and the ball a little apart, the
    // ball's pointer always looking for room beside the flag's.
    for (int degrees = 0; degrees < 360; degrees += 10) {
        SCOPED_TRACE(degrees);
        const float s = bb_zump_SinDeg((float)degrees), c = bb_zump_CosDeg((float)degrees);
        const float s2 = bb_zump_SinDeg((float)degrees + 8), c2 = bb_zump_CosDeg((float)degrees + 8);
        Place(400 + s * 2000, 300 - c * 2000, 400 + s2 * 1500, 300 - c2 * 1500, 400 + s * 250, 300 - c * 230);
        ExpectRoom(400 + s * 2000, 300 - c * 2000, 400 + s2 * 1500, 300 - c2 * 1500, 400 + s * 250, 300 - c * 230);
    }
}

TEST_F(GuideTest, GolferBehindSceneryIsOutlinedOverItWhileTheGuidesShow) {
    StartWithoutCard();
    Update();
    // Walk away from the ball, then a tree two rows below the golfer.
    plr[PLR_GOLFER_X] = plr[PLR_BALL_X] + 6;
    plr[PLR_GOLFER_Y] = plr[PLR_BALL_Y];
    LookAt(PLAY_CELL * plr[PLR_GOLFER_X], PLAY_CELL * plr[PLR_GOLFER_Y]);
    Update();
    EXPECT_FALSE(bb_guide_GolferHidden());
    const auto outlined = [this] {
        int count = 0;
        for (int n = 0; n < bb_zump_Bufferup; ++n) {
            const float* r = Committed(n);
            if (r[9] == 1 && r[10] == PLAY_IMG_GOLFER && (r[3] == 140 || r[0] == 0.55f)) ++count;
        }
        return count;
    };
    EXPECT_EQ(outlined(), 0);
    int x = (int)std::floor(plr[PLR_GOLFER_X] + 0.5f), y = (int)std::ceil(plr[PLR_GOLFER_Y]) + 2;
    bb_zump_grid[bb_world_Cell(x, y)] = 21;
    Update();
    ASSERT_TRUE(bb_guide_GolferHidden());

    // The scan still draws the golfer and then the tree over it.
    int golferDrawn = -1, tree = -1, outlineFirst = -1, outlineCount = 0;
    for (int n = 0; n < bb_zump_Bufferup; ++n) {
        const float* r = Committed(n);
        if (r[9] != 1) continue;
        if (r[10] == PLAY_IMG_GOLFER && r[0] == 1 && r[1] == 255 && r[2] == 255 && golferDrawn < 0) golferDrawn = n;
        if (r[10] == 1 && r[13] == 20 && r[4] == 2.5f) tree = n;
        if (r[10] == PLAY_IMG_GOLFER && (r[3] == 140 || r[0] == 0.55f)) {
            if (outlineFirst < 0) outlineFirst = n;
            ++outlineCount;
        }
    }
    ASSERT_GE(golferDrawn, 0);
    EXPECT_GT(tree, golferDrawn) << "the scenery covers the golfer as ever";
    EXPECT_EQ(outlineCount, 5);
    EXPECT_GT(outlineFirst, tree);
    EXPECT_GT(outlineFirst, IndexOf(Frames(PLAY_IMG_BUTTON, 0).back())) << "over the display";
    const float* shown = Committed(outlineFirst);
    EXPECT_NEAR(shown[11], PLAY_CELL * plr[PLR_GOLFER_X] - bb_zump_scrx, 1.5f);
    EXPECT_EQ(shown[13], Committed(golferDrawn)[13]) << "the frame the golfer is drawn with";

    // Hidden with the other guides: screenshot mode, the pause screen.
    bb_zump_ZUMP_ScreenshotMode = 1;
    Update();
    EXPECT_EQ(outlined(), 0) << "screenshot mode";
    bb_zump_ZUMP_ScreenshotMode = 0;
    Tap(KEY_ESCAPE);
    ASSERT_EQ(bb_zump_ZUMP_Paused, 1);
    EXPECT_EQ(outlined(), 0) << "paused";
}

// A profile as the game saved it before the guides existed, after a few
// games or none, stored before the game is created and loads it.
class ProfileBeforeGuides : public GuideTest, public ::testing::WithParamInterface<int> {
protected:
    String before;

    void SetUp() override {
        ShellTest::SetUp();
        bb_zump_ZUMP_GameNum = 525;
        bb_zump_SetDefaults();
        bb_zump_ZUMP_Set[SET_GAMES_PLAYED] = GetParam();
        for (int g = 1; g <= 9; ++g) bb_zump_ZUMP_Score[SCORE_ROW * g + SCORE_BEST] = 10 * g;
        bb_zump_ZUMP_UserIDA = 20261212;
        bb_zump_ZUMP_UserIDB = 123456789;
        bb_zump_Save();
        before = host.state;
        CreateGame();
    }
};

TEST_P(ProfileBeforeGuides, StaysByteForByteWhateverTheHelpsDid) {
    const int games = GetParam();
    // Every help once: the card (for a new profile) or the pause screen's
    // way back to it, the flag pointer and the ball pointer.
    OpenCourse(2);
    Update();
    EXPECT_EQ(bb_guide_HelpCard, games == 0 ? 1 : 0);
    Tap(KEY_SPACE);
    Tap(KEY_ESCAPE);
    for (int n = 0; n < 40; ++n) Update();
    Tap(KEY_I);
    Update();
    Tap(KEY_SPACE);
    EXPECT_EQ(bb_guide_HelpCard, 0);
    LookAt(plr[PLR_BALL_PX] + 3000, plr[PLR_BALL_PY] + 3000);
    Update();
    EXPECT_EQ(Pointers().size(), 2u);
    bb_zump_Save();
    EXPECT_EQ(host.state, before);
}

INSTANTIATE_TEST_SUITE_P(GuideTest, ProfileBeforeGuides, ::testing::Values(0, 4));

}  // namespace
