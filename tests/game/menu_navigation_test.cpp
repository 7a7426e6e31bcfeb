// The title screen through the game's real update: keyboard, pad and pointer
// on the main page and the course page, the latch that makes a held press act
// once, choosing a course, the curtains, and Quit.
#include "support/case_name.h"
#include "support/shell_test_host.h"

#include "game/mygame.h"
#include "game/world.h"
#include "host/host_codes.h"
#include "shell/zump_controls.h"
#include "shell/zump_flow.h"
#include "shell/zump_frame.h"
#include "shell/zump_profile.h"
#include "shell/zump_text.h"
#include "startup.h"
#include "support/proc_self.h"

namespace {

const float kPixelsPerUnit = 0.8f;  // a 640 x 480 window shows 800 x 600 units

class MenuTest : public ShellTest {
protected:
    c_MyGame* game = nullptr;

    // The game just past its loading screen, on the main page, with a font
    // and the icon sheet in place, the 800 x 600 virtual screen of a
    // 640 x 480 window, and a pad in port 0.
    void SetUp() override {
        ShellTest::SetUp();
        host.padPlugged = true;
        game = (new c_MyGame())->m_new();
        app = game;
        game->p_OnCreate();
        bb_zump_FitScreen(640, 480);
        PutImage(IMG_FONT, 128, 64);
        PutImage(IMG_ICONS, 16, 128);
        bb_zump_ZUMP_Font = IMG_FONT;
        bb_zump_ZUMP_Loader = 0;
        Update();  // creation locked every input; this update sees them released
    }

    void Update() {
        input->p_BeginUpdate();
        game->p_OnUpdate();
        input->p_EndUpdate();
    }

    // A key press that lasts one update, then its release.
    void Tap(int key) {
        input->p_KeyEvent(c_BBGameEvent::KeyDown, key);
        Update();
        input->p_KeyEvent(c_BBGameEvent::KeyUp, key);
        Update();
    }
    void PadTap(int button) {
        host.pad[button] = true;
        Update();
        host.pad[button] = false;
        Update();
    }
    // Touches (x, y) in virtual units for one update, then lets go.
    void Touch(float x, float y) {
        input->p_MouseEvent(c_BBGameEvent::MouseDown, 0, x * kPixelsPerUnit, y * kPixelsPerUnit);
        Update();
        input->p_MouseEvent(c_BBGameEvent::MouseUp, 0, x * kPixelsPerUnit, y * kPixelsPerUnit);
        Update();
    }

    static int* Menu() { return bb_zump_ZUMP_MenuPos; }

    // The records of the last update: still queued when there were too few
    // to commit, else the committed list.
    static std::vector<const float*> Drawn() {
        bool queued = bb_zump_Sprtup > 0;
        const float* list = queued ? bb_zump_ZUMP_Draw : bb_zump_ZUMP_Buffer;
        int count = queued ? bb_zump_Sprtup : bb_zump_Bufferup;
        std::vector<const float*> out;
        for (int n = 0; n < count; ++n) out.push_back(list + n * ZUMP_RECORD);
        return out;
    }
    // The glyphs drawn (spaces are not drawn).
    static std::u16string Glyphs() {
        std::u16string out;
        for (const float* r : Drawn())
            if (r[9] == 1 && r[10] == 99) out += (char16_t)(r[13] + 32);
        return out;
    }
    static std::vector<const float*> Records(int code) {
        std::vector<const float*> out;
        for (const float* r : Drawn())
            if (r[9] == code) out.push_back(r);
        return out;
    }
    static std::vector<const float*> Images(int slot) {
        std::vector<const float*> out;
        for (const float* r : Records(1))
            if (r[10] == slot) out.push_back(r);
        return out;
    }

    void OpenCourses() {
        Tap(KEY_ENTER);
        ASSERT_EQ(Menu()[MENU_PAGE], 2);
    }
};

// Main page layout on 800 x 600: entries at x 200 from y 400, 40 apart.
float EntryY(int index) { return 400.0f + 40.0f * (float)index; }
// Course rows at x 200: above, middle (selected), below.
const float kRowY[3] = {460, 512, 564};

TEST_F(MenuTest, MainPageShowsItsEntriesAndTheSelection) {
    // The entries come first (a fresh profile's name reads "Enter Name");
    // the scoreboard may follow them.
    const std::u16string entries = u">StartGameName-EnterNameOptionsCreditsQuit";
    EXPECT_EQ(Glyphs().substr(0, entries.size()), entries);
    Tap(KEY_DOWN);
    Tap(KEY_DOWN);
    EXPECT_NE(Glyphs().find(u">Options"), std::u16string::npos);
    EXPECT_EQ(Glyphs().find(u">Start"), std::u16string::npos);
}

TEST_F(MenuTest, KeysMoveTheSelectionOncePerPressWithinTheEntries) {
    Tap(KEY_UP);
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 0) << "nothing above the first entry";

    // Held down: one step, however long it is held.
    input->p_KeyEvent(c_BBGameEvent::KeyDown, KEY_DOWN);
    for (int i = 0; i < 10; ++i) Update();
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 1);
    EXPECT_EQ(bb_zump_kdis[KDIS_MENU], 1);
    input->p_KeyEvent(c_BBGameEvent::KeyUp, KEY_DOWN);
    Update();
    EXPECT_EQ(bb_zump_kdis[KDIS_MENU], 0) << "the latch frees once everything is released";

    for (int i = 0; i < 6; ++i) Tap(KEY_DOWN);
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 4) << "stops at Quit";
    Tap(KEY_UP);
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 3);
}

TEST_F(MenuTest, WithoutQuitThePageHasFourEntriesFortyUnitsLower) {
    bb_zump_HasQuit = 0;
    for (int i = 0; i < 6; ++i) Tap(KEY_DOWN);
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 3) << "stops at Credits";
    EXPECT_EQ(Glyphs().find(u"Quit"), std::u16string::npos);
    // The first glyph drawn is the "S" of "Start Game", centred 40 lower.
    const float* first = Records(1)[0];
    for (const float* r : Records(1))
        if (r[10] == 99) {
            first = r;
            break;
        }
    EXPECT_FLOAT_EQ(first[12], EntryY(1));
}

struct Activation {
    int entry;
    int page, coursesOpened, overlay, optionsLine;
};

const Activation kMainEntryCases[] = {
    {0, 2, 1, 0, -1},   // Start Game: course page
    {1, 1, 0, 3, 0},    // Name: name entry from its first line
    {2, 1, 0, 1, 128},  // Options
    {3, 1, 0, 2, -1},   // Credits
};

class MainEntry : public MenuTest, public ::testing::WithParamInterface<Activation> {};

TEST_P(MainEntry, PerformsItsAction) {
    const Activation& c = GetParam();
    Menu()[OPT_TARGET] = -1;  // the slot name entry keeps its cursor in
    for (int i = 0; i < c.entry; ++i) Tap(KEY_DOWN);
    Tap(KEY_ENTER);
    EXPECT_EQ(Menu()[MENU_PAGE], c.page) << "entry " << c.entry;
    EXPECT_EQ(Menu()[MENU_COURSES_OPENED], c.coursesOpened) << "entry " << c.entry;
    EXPECT_EQ(bb_zump_ZUMP_OptCred, c.overlay) << "entry " << c.entry;
    EXPECT_EQ(Menu()[OPT_TARGET], c.optionsLine) << "entry " << c.entry;
    EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_MENU);
}

INSTANTIATE_TEST_SUITE_P(MenuTest, MainEntry, ::testing::ValuesIn(kMainEntryCases));

TEST_F(MenuTest, QuitEndsTheProgramWithTheEmptyError) {
    for (int i = 0; i < 4; ++i) Tap(KEY_DOWN);
    input->p_KeyEvent(c_BBGameEvent::KeyDown, KEY_ENTER);
    try {
        Update();
        FAIL() << "Quit returned";
    } catch (const bbRuntimeError& error) {
        EXPECT_TRUE(error.message.empty());
    }
    // Reaching the host, that error ends the process with exit code 0.
    bb_zump_kdis[KDIS_MENU] = 0;
    EXPECT_EXIT(
        {
            try {
                game->p_OnUpdate();
            } catch (const bbRuntimeError& error) {
                bbExitOnRuntimeError(error);
            }
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MenuTest, PointerSelectsFirstAndActivatesOnASecondTouch) {
    Touch(210, EntryY(2));
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 2);
    EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NONE) << "the first touch only selects";

    // Holding the pointer on the selected entry acts once, after a release.
    input->p_MouseEvent(c_BBGameEvent::MouseDown, 0, 210 * kPixelsPerUnit, EntryY(3) * kPixelsPerUnit);
    Update();
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 3);
    for (int i = 0; i < 5; ++i) Update();
    EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NONE);
    input->p_MouseEvent(c_BBGameEvent::MouseUp, 0, 210 * kPixelsPerUnit, EntryY(3) * kPixelsPerUnit);
    Update();
    Touch(210, EntryY(3));
    EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_CREDITS);
}

TEST_F(MenuTest, LeftOfTheTextOrBetweenTheBoxesIsNoButton) {
    Touch(190, EntryY(2));
    Touch(210, EntryY(2) + 18);
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 0);
}

TEST_F(MenuTest, PadWorksTheMenuAndStartsACourse) {
    // Joystick buttons: 0 select, 9 up, 11 down, 6 back.
    PadTap(11);
    PadTap(0);
    EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NAME) << "the name entry";
    bb_zump_ZUMP_OptCred = OVERLAY_NONE;
    Update();  // the menu sees the pad released
    PadTap(9);
    PadTap(0);
    ASSERT_EQ(Menu()[MENU_PAGE], 2);
    PadTap(6);
    EXPECT_EQ(Menu()[MENU_PAGE], 1);
    PadTap(0);
    PadTap(11);
    host.pad[0] = true;
    Update();
    EXPECT_EQ(bb_zump_ZUMP_GameType, 2);
    EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_START);
    EXPECT_EQ(bb_zump_KeyPadMouse, 1) << "chosen with a pad";
}

TEST_F(MenuTest, CoursePageWrapsAroundTheNineCourses) {
    OpenCourses();
    EXPECT_EQ(Glyphs().substr(0, 31), u"9.BirdieHazard>1.EaglePastures2");
    Tap(KEY_UP);
    EXPECT_EQ(Menu()[MENU_COURSE], 8) << "up from the first course is the last";
    Tap(KEY_DOWN);
    Tap(KEY_DOWN);
    EXPECT_EQ(Menu()[MENU_COURSE], 1);
    for (int i = 0; i < 8; ++i) Tap(KEY_DOWN);
    EXPECT_EQ(Menu()[MENU_COURSE], 0) << "down from the last course is the first";
    EXPECT_EQ(Menu()[MENU_LIST_COUNT], 9);
    EXPECT_EQ(bb_zump_ZUMP_Levels, 9);
}

TEST_F(MenuTest, ChoosingACourseStartsTheGameOnIt) {
    OpenCourses();
    for (int i = 0; i < 4; ++i) Tap(KEY_UP);  // course 6
    input->p_KeyEvent(c_BBGameEvent::KeyDown, KEY_ENTER);
    Update();
    EXPECT_EQ(bb_zump_ZUMP_GameType, 6);
    EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_START);
    EXPECT_EQ(bb_zump_KeyPadMouse, 0) << "chosen on the keyboard";
    Update();
    EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_PLAY) << "the game starts in the next update";
    EXPECT_EQ(game->m_hole, 1);
    EXPECT_EQ(Menu()[MENU_TITLE_SLIDE], -64) << "the title will drop in again";
}

// The course list makes the grid the first hole is generated into ready a
// slice an update, so that neither opening the list nor choosing a course
// stops a frame to bring the whole grid into memory.
TEST_F(MenuTest, TheCourseListMakesTheGridReadyOverItsFirstUpdates) {
    bb_world_Init();  // the grid handed back, as before the first game
    const size_t bytes = (size_t)bb_world_Cell(0, 511) * sizeof(float);
    EXPECT_EQ(ResidentPagesOf(bb_zump_grid, bytes).resident, 0u);
    OpenCourses();
    size_t opened = ResidentPagesOf(bb_zump_grid, bytes).resident * (size_t)sysconf(_SC_PAGESIZE);
    EXPECT_GT(opened, 0u);
    EXPECT_LE(opened, (size_t)4 << 20) << "a megabyte an update, not the whole grid at once";
    for (int i = 0; i < 12; ++i) Update();
    ResidentPages pages = ResidentPagesOf(bb_zump_grid, bytes);
    EXPECT_EQ(pages.resident, pages.all);
    EXPECT_EQ(Menu()[MENU_PAGE], 2);
}

TEST_F(MenuTest, TouchingAnotherCourseOnlyBringsItToTheMiddle) {
    OpenCourses();
    Touch(210, kRowY[2]);
    EXPECT_EQ(Menu()[MENU_COURSE], 1);
    EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_MENU);
    Touch(210, kRowY[0]);
    EXPECT_EQ(Menu()[MENU_COURSE], 0);
    Touch(210, kRowY[0]);
    EXPECT_EQ(Menu()[MENU_COURSE], 8);

    input->p_MouseEvent(c_BBGameEvent::MouseDown, 0, 210 * kPixelsPerUnit, kRowY[1] * kPixelsPerUnit);
    Update();
    EXPECT_EQ(bb_zump_ZUMP_GameType, 9);
    EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_START);
    EXPECT_EQ(bb_zump_KeyPadMouse, 2) << "chosen with the pointer";
}

struct BackCase {
    const char* name;
    int key;
    float x, y;  // a touch when key is 0
};

const BackCase kBackCases[] = {
    {"escape", KEY_ESCAPE, 0, 0},
    {"button 1", KEY_X, 0, 0},
    {"button 2", KEY_C, 0, 0},
    {"back icon", 0, 10, 120},
};

class BackControl : public MenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackControl, ReturnsToTheMainPage) {
    const BackCase& c = GetParam();
    OpenCourses();
    if (c.key)
        Tap(c.key);
    else
        Touch(c.x, c.y);
    EXPECT_EQ(Menu()[MENU_PAGE], MENU_PAGE_MAIN) << c.name;
    EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_MENU) << c.name;
}

INSTANTIATE_TEST_SUITE_P(MenuTest, BackControl, ::testing::ValuesIn(kBackCases), CaseName<BackCase>);

TEST_F(MenuTest, OutsideTheBackIconNothingHappens) {
    // Outside the icon's 128-unit square the course page stays.
    OpenCourses();
    Touch(130, 64);
    EXPECT_EQ(Menu()[MENU_PAGE], MENU_PAGE_COURSES);
}

TEST_F(MenuTest, AnEmptyListShowsNoRowsAndChoosesNothing) {
    bb_zump_Sprtup = 0;
    input->p_KeyEvent(c_BBGameEvent::KeyDown, KEY_ENTER);
    input->p_BeginUpdate();
    bb_zump_UpdateWorld();
    EXPECT_EQ(game->p_Menu_Basic(Array<String>()), -1);
    input->p_EndUpdate();
    EXPECT_EQ(Menu()[MENU_LIST_COUNT], 0);
    EXPECT_EQ(Menu()[MENU_COURSE], 0);
    EXPECT_TRUE(Glyphs().empty());
}

TEST_F(MenuTest, WithoutAFontKeysStillWorkButNothingCanBeTouched) {
    bb_zump_ZUMP_Font = 0;
    Update();
    EXPECT_TRUE(Glyphs().empty());
    Touch(210, EntryY(2));
    Touch(210, EntryY(0));
    Touch(201, EntryY(0));
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 0);
    EXPECT_EQ(Menu()[MENU_PAGE], 1);
    Tap(KEY_ENTER);
    EXPECT_EQ(Menu()[MENU_PAGE], 2);
    input->p_KeyEvent(c_BBGameEvent::KeyDown, KEY_ENTER);
    Update();
    EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_START);
    EXPECT_EQ(bb_zump_ZUMP_GameType, 1);
}

TEST_F(MenuTest, CurtainsPartOnTheCoursePageAndCloseOnTheMainPage) {
    EXPECT_EQ(Menu()[MENU_CURTAIN], 800 - 64) << "the game starts with the curtains almost open";
    for (int i = 0; i < 30; ++i) Update();
    EXPECT_EQ(Menu()[MENU_CURTAIN], 0) << "closed on the main page";
    auto curtainX = [] { return Records(4).at(0)[11]; };
    // The local board (sheet 82) rides with the curtains.
    auto boardX = [] { return Images(82).at(0)[11]; };
    EXPECT_FLOAT_EQ(curtainX(), -124);
    EXPECT_FLOAT_EQ(boardX(), 3 * 800 + 64) << "off screen while the curtains are closed";
    EXPECT_FLOAT_EQ(Images(82)[0][12], 600 - 190);

    OpenCourses();  // the page opens in the first update and shows in the second
    EXPECT_EQ(Menu()[MENU_CURTAIN], 32);
    for (int i = 0; i < 30; ++i) Update();
    EXPECT_EQ(Menu()[MENU_CURTAIN], 800) << "fully open, clamped to the screen width";
    // Drawn before the clamp: the open curtain sits a further 64 units out.
    EXPECT_FLOAT_EQ(curtainX(), -2 * 832 - 124);
    EXPECT_FLOAT_EQ(boardX(), 800) << "centred on the right edge once open";
    std::vector<const float*> halves = Records(4);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_FLOAT_EQ(halves[1][11], -128 + 2 * 832);
    EXPECT_FLOAT_EQ(halves[0][0], 0.75f);
    EXPECT_FLOAT_EQ(halves[0][1], 100);
    EXPECT_FLOAT_EQ(halves[1][2], 50);

    Tap(KEY_ESCAPE);  // the main page is back in the same update
    EXPECT_EQ(Menu()[MENU_CURTAIN], 800 - 32);
    for (int i = 0; i < 30; ++i) Update();
    EXPECT_EQ(Menu()[MENU_CURTAIN], 0);
}

TEST_F(MenuTest, BackdropAndTitleDropInWhileTheCounterClimbs) {
    // Leaving the menu resets the counter; back in the menu it climbs by 4.
    bb_zump_ZUMP_GameMode = MODE_RECORD;
    Update();
    ASSERT_EQ(bb_zump_ZUMP_GameMode, MODE_MENU);
    ASSERT_EQ(Menu()[MENU_TITLE_SLIDE], -64);
    Update();
    EXPECT_EQ(Menu()[MENU_TITLE_SLIDE], -60);
    ASSERT_EQ(Images(68).size(), 1u);
    EXPECT_FLOAT_EQ(Images(68)[0][12], 300 - 204 * 8);
    EXPECT_FLOAT_EQ(Images(68)[0][4], 0.85f);
    EXPECT_FLOAT_EQ(Images(69)[0][12], (16 - 164) * 8);

    for (int i = 0; i < 60; ++i) Update();
    EXPECT_EQ(Menu()[MENU_TITLE_SLIDE], 140);
    EXPECT_FLOAT_EQ(Images(68)[0][12], 300);
    EXPECT_FLOAT_EQ(Images(69)[0][11], 400);
    EXPECT_FLOAT_EQ(Images(69)[0][12], 128);
    EXPECT_FLOAT_EQ(Images(69)[0][4], 0.4f);
    // The maker's logo in the top-right corner.
    std::vector<const float*> icons = Images(90);
    ASSERT_FALSE(icons.empty());
    EXPECT_FLOAT_EQ(icons.back()[13], 10);
    EXPECT_FLOAT_EQ(icons.back()[11], 736);
    EXPECT_FLOAT_EQ(bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_RED], 80);
    EXPECT_FLOAT_EQ(bb_zump_ZUMP_DrawStyle[STYLE_BG_TARGET_GREEN], 140);
}

// What the host says about the profile shows over the main menu as a card:
// the menu stays beneath it, acts on nothing while it is up, and the next
// fresh confirm (a key, the pad or a click) only closes the card.
class ProfileNotice : public MenuTest {
protected:
    static constexpr const char16_t* kDamaged =
        u"The profile ./.tarvikstate did not load whole (a check value does not match); its old text is kept "
        u"in ./.tarvikstate.damaged-20261213-032000";
    static constexpr const char16_t* kNotSaved = u"Cannot save the profile to ./.tarvikstate.tmp: Permission denied";

    static std::u16string Unspaced(const char16_t* text) {
        std::u16string out;
        for (; *text; ++text)
            if (*text != u' ') out += *text;
        return out;
    }
    static bool Shown(const char16_t* text) { return Glyphs().find(Unspaced(text)) != std::u16string::npos; }
    static bool CardUp() { return Shown(u"Press Space to go on") || Shown(u"Click to go on"); }
};

TEST_F(ProfileNotice, StaysOverTheMenuUntilAFreshConfirm) {
    host.Say(kDamaged);
    host.Say(kNotSaved);
    Update();
    // Both lines, the long one wrapped, drawn after the menu and on screen.
    EXPECT_TRUE(Shown(u"StartGame"));
    const std::u16string glyphs = Glyphs();
    size_t menuEnd = glyphs.find(u"Quit"), cardStart = glyphs.find(u"Theprofile");
    ASSERT_NE(cardStart, std::u16string::npos) << "the card follows the menu";
    EXPECT_GT(cardStart, menuEnd);
    EXPECT_NE(glyphs.find(Unspaced(kNotSaved)), std::u16string::npos);
    EXPECT_TRUE(CardUp());
    int rows = 0;
    float lastY = -1;
    std::vector<const float*> font = Images(IMG_FONT);
    for (size_t n = cardStart; n < font.size(); ++n) {
        EXPECT_GE(font[n][11], 0);
        EXPECT_LE(font[n][11], bb_zump_jscrw);
        if (font[n][12] != lastY) ++rows, lastY = font[n][12];
    }
    EXPECT_GE(rows, 4) << "the damaged line wraps";

    // Moves of the keyboard and the pad reach nothing beneath.
    Tap(KEY_DOWN);
    PadTap(11);  // the pad moving down
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 0);
    EXPECT_TRUE(CardUp());

    // The confirm closes the card and nothing else, however long it is held.
    input->p_KeyEvent(c_BBGameEvent::KeyDown, KEY_ENTER);
    for (int i = 0; i < 5; ++i) Update();
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(Menu()[MENU_PAGE], 1) << "the closing press started nothing";
    input->p_KeyEvent(c_BBGameEvent::KeyUp, KEY_ENTER);
    Update();

    // A click on an entry closes a card as well, and only the card.
    host.Say(kNotSaved);
    Update();
    ASSERT_TRUE(CardUp());
    Touch(210, EntryY(2));
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 0);
    EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NONE);

    Tap(KEY_ENTER);
    EXPECT_EQ(Menu()[MENU_PAGE], 2) << "the next press is the menu's";
}

TEST_F(ProfileNotice, APressHeldAsItOpensDoesNotCloseIt) {
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "key");
        // Held from a screen that closed (and locked every key) as the
        // profile failed to save.
        bb_zump_LockKeys();
        if (click)
            input->p_MouseEvent(c_BBGameEvent::MouseDown, 0, 40, 40);
        else
            input->p_KeyEvent(c_BBGameEvent::KeyDown, KEY_SPACE);
        Update();
        host.Say(kNotSaved);
        for (int i = 0; i < 3; ++i) Update();
        EXPECT_TRUE(CardUp());
        if (click)
            input->p_MouseEvent(c_BBGameEvent::MouseUp, 0, 40, 40);
        else
            input->p_KeyEvent(c_BBGameEvent::KeyUp, KEY_SPACE);
        Update();
        EXPECT_TRUE(CardUp());
        if (click)
            Touch(50, 50);
        else
            Tap(KEY_SPACE);
        EXPECT_FALSE(CardUp());
        EXPECT_FALSE(Shown(kNotSaved));
        EXPECT_EQ(Menu()[MENU_PAGE], 1);
        EXPECT_EQ(Menu()[MENU_MAIN_ENTRY], 0);
    }
}

}  // namespace
