// The scorecard over the course list after a recorded game: the hole scores
// with their marks, the total, the place among the best five and the fate of
// the submission; how it waits for the curtain, holds the menu below and
// closes on a fresh confirm, and only then.
#include "game/play_fixture.h"
#include "support/case_name.h"
#include "support/http_test_server.h"

#include <algorithm>
#include <vector>

#include "game/online.h"
#include "game/scorecard.h"
#include "host/host_codes.h"
#include "shell/zump_profile.h"
#include "shell/zump_scoreboard.h"
#include "support/scoreboard_support.h"

namespace {

const float kGold[3] = {255, 214, 64};
const float kMissed[3] = {255, 110, 90};

class ScorecardTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // A returning player: no help card over the first hole.
        bb_zump_ZUMP_Set[SET_GAMES_PLAYED] = 3;
    }

    // The card's records of the last committed list: from its frame on.
    static int CardStart() {
        for (int n = 0; n < bb_zump_Bufferup; ++n) {
            const float* r = Committed(n);
            if (r[9] == 2 && r[1] == 255 && r[2] == 214 && r[3] == 64 && r[0] == 0.9f) return n;
        }
        return -1;
    }
    static std::u16string CardGlyphs() {
        int start = CardStart();
        return start < 0 ? std::u16string() : CommittedGlyphs(start);
    }
    static bool CardShows(std::u16string text) {
        text.erase(std::remove(text.begin(), text.end(), u' '), text.end());
        return CardGlyphs().find(text) != std::u16string::npos;
    }
    // The colour of the glyphs that spell `text` on the card.
    static std::vector<const float*> CardGlyphRecords() {
        std::vector<const float*> out;
        int start = CardStart();
        for (int n = start < 0 ? bb_zump_Bufferup : start; n < bb_zump_Bufferup; ++n)
            if (Committed(n)[9] == 1 && Committed(n)[10] == 99) out.push_back(Committed(n));
        return out;
    }
    static bool Coloured(const std::u16string& glyphs, const std::u16string& text, const float rgb[3]) {
        size_t at = glyphs.find(text);
        if (at == std::u16string::npos) return false;
        std::vector<const float*> records = CardGlyphRecords();
        for (size_t i = at; i < at + text.size(); ++i)
            if (records[i][1] != rgb[0] || records[i][2] != rgb[1] || records[i][3] != rgb[2]) return false;
        return true;
    }

    // Ends the hole in play as a player would have: holed after `thwacks`
    // with `bonus` from creatures, or (thwacks 0) out of thwacks with the
    // ball at rest away from the hole.
    void EndHole(int thwacks, int bonus) {
        plr[PLR_BALL_SPEED] = 0;
        plr[PLR_BALL_HEIGHT] = 0;
        plr[PLR_BONUS] = (float)bonus;
        if (thwacks > 0) {
            plr[PLR_BALL_X] = plr[PLR_HOLE_X];
            plr[PLR_BALL_Y] = plr[PLR_HOLE_Y];
            plr[PLR_THWACKS_USED] = (float)thwacks;
            plr[PLR_THWACKS_LEFT] = (float)(PLAY_THWACKS - thwacks);
        } else {
            plr[PLR_BALL_X] = plr[PLR_HOLE_X] + 6;
            plr[PLR_THWACKS_USED] = PLAY_THWACKS;
            plr[PLR_THWACKS_LEFT] = 0;
        }
        Update();
        ASSERT_GT(plr[PLR_HOLE_END], 0);
        WaitForNextHole();
    }

    void Tap(int key) {
        Press(key);
        Update();
        Release(key);
        Update();
    }

    // Chooses the course from the course list, as a player does.
    void ChooseCourse(int course) {
        bb_zump_ZUMP_MenuPos[MENU_PAGE] = MENU_PAGE_COURSES;
        bb_zump_ZUMP_MenuPos[MENU_COURSE] = course - 1;
        StartCourse(course);
    }

    // Plays the curtain out into the menu.
    void RunCurtain() {
        for (int n = 0; n < 400 && (bb_zump_ZUMP_GameMode != MODE_MENU || bb_zump_ZUMP_EndofGame > 0); ++n) Update();
        ASSERT_EQ(bb_zump_ZUMP_GameMode, MODE_MENU);
        ASSERT_EQ(bb_zump_ZUMP_EndofGame, 0);
    }

    // A game recorded with this total on course 1, as the curtain's frame 90
    // hands over; the card shows from the next update.
    void Record(int total) {
        bb_zump_ZUMP_GameType = 1;
        bb_zump_ZUMP_GameMode = MODE_RECORD;
        bb_zump_ZUMP_MenuPos[MENU_PAGE] = MENU_PAGE_COURSES;
        plr[PLR_TOTAL] = (float)total;
        Update();
        Update();
    }
};

TEST_F(ScorecardTest, ShowsEveryHoleWithItsMarksAndTheTotalOnceTheCurtainHasGone) {
    struct HoleCase {
        int thwacks, bonus;  // thwacks 0: missed
    };
    const HoleCase holes[9] = {
        {3, 0},  // 6
        {1, 0},  // a hole in one: 8 + 17
        {4, 5},  // 5 + 5
        {0, 3},  // missed: -5, the creature's points lost
        {2, 8},  // 7 + 8
        {1, 3},  // a hole in one's 17 replaces the creature's 3
        {9, 0},  // holed with the last thwack: 0
        {8, 0},  // 1
        {5, 0},  // 4
    };
    ChooseCourse(3);
    for (int hole = 1; hole <= 9; ++hole) {
        ASSERT_EQ(game->m_hole, hole);
        EndHole(holes[hole - 1].thwacks, holes[hole - 1].bonus);
    }
    ASSERT_GT(bb_zump_ZUMP_EndofGame, 0);
    // Under the curtain, and over the menu while the curtain still covers it: no card.
    while (bb_zump_ZUMP_GameMode != MODE_MENU) {
        Update();
        EXPECT_EQ(CardStart(), -1);
    }
    EXPECT_EQ(bb_scorecard_Shown, 1);
    EXPECT_EQ(CardStart(), -1) << "the curtain still covers the course list";
    RunCurtain();
    Update();

    ASSERT_GE(CardStart(), 0);
    const std::u16string glyphs = CardGlyphs();
    EXPECT_TRUE(CardShows(u"3. Autumn Rough"));
    // Hole number, score and bonus, column by column: 1 6, 2 25 +17, 3 10 +5, ...
    EXPECT_TRUE(CardShows(u"HoleScoreBonus16225+17310+54-5515+8625+17708194"))
        << std::string(glyphs.begin(), glyphs.end());
    EXPECT_TRUE(CardShows(u"Holes in one on holes 2 and 6!"));
    EXPECT_TRUE(CardShows(u"Total : 81"));
    EXPECT_EQ(plr[PLR_TOTAL], 81);
    EXPECT_TRUE(Coloured(glyphs, u"25+17", kGold)) << "a hole in one is gold";
    EXPECT_TRUE(Coloured(glyphs, u"-5", kMissed));
    // The first total of a new course row heads its best five.
    EXPECT_TRUE(CardShows(u"Your best total on this course!"));
    EXPECT_EQ(bb_zump_ZUMP_Score[SCORE_ROW * 3 + SCORE_BEST], 81);
    // Over everything: the course list and both boards are drawn first.
    EXPECT_NE(CommittedGlyphs(0, CardStart()).find(u">3.AutumnRough"), std::u16string::npos);
    // No score server in this build: nothing said about sending.
    EXPECT_FALSE(CardShows(u"online"));
}

struct CloserCase {
    const char* name;
    int key;  // 0: a click
};

const CloserCase kCloserCases[] = {
    {"Space", KEY_SPACE}, {"Enter", KEY_ENTER}, {"Escape", KEY_ESCAPE}, {"X", KEY_X}, {"click", 0}};

class ScorecardCloser : public ScorecardTest, public ::testing::WithParamInterface<CloserCase> {
protected:
    void Push(bool down) {
        const CloserCase& c = GetParam();
        if (c.key) {
            if (down)
                Press(c.key);
            else
                Release(c.key);
        } else if (down) {
            // On the course list's middle row: were the menu live, a course would start.
            MouseDown((float)bb_zump_jscrw * 0.25f + 30, (float)bb_zump_jscrh - 88);
        } else {
            MouseUp();
        }
    }
};

TEST_P(ScorecardCloser, AFreshConfirmClosesOnlyTheCard) {
    ChooseCourse(2);
    // Held from the last hole through the curtain: it must not close the card.
    Push(true);
    bb_zump_EndGame(END_GAME_OVER);
    RunCurtain();
    Update();
    ASSERT_GE(CardStart(), 0);
    const int course = bb_zump_ZUMP_MenuPos[MENU_COURSE];
    Push(false);
    Update();

    // The menu below is held: no move, no choice, no page change.
    Tap(KEY_DOWN);
    EXPECT_EQ(bb_zump_ZUMP_MenuPos[MENU_COURSE], course);
    EXPECT_EQ(bb_zump_ZUMP_MenuPos[MENU_PAGE], MENU_PAGE_COURSES);
    ASSERT_GE(CardStart(), 0);

    Push(true);
    Update();
    EXPECT_EQ(bb_scorecard_Shown, 0);
    EXPECT_EQ(CardStart(), -1);
    // The closing press did nothing else, and acts on nothing while it is held.
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(bb_zump_ZUMP_GameMode, MODE_MENU);
        EXPECT_EQ(bb_zump_ZUMP_MenuPos[MENU_PAGE], MENU_PAGE_COURSES);
        EXPECT_EQ(bb_zump_ZUMP_MenuPos[MENU_COURSE], course);
        Update();
    }
    Push(false);
    Update();
    // Then the menu is live again.
    Tap(KEY_DOWN);
    EXPECT_NE(bb_zump_ZUMP_MenuPos[MENU_COURSE], course);
}

INSTANTIATE_TEST_SUITE_P(ScorecardTest, ScorecardCloser, ::testing::ValuesIn(kCloserCases), CaseName<CloserCase>);

TEST_F(ScorecardTest, QuitGameShowsTheHolesPlayedAndDashesForTheRest) {
    ChooseCourse(1);
    EndHole(3, 5);  // 11
    EndHole(2, 0);  // 7
    bb_zump_EndGame(END_QUIT);
    RunCurtain();
    Update();
    EXPECT_TRUE(CardShows(u"1. Eagle Pastures"));
    EXPECT_TRUE(CardShows(u"111+5273-4-5-6-7-8-9-"));  // 1 11 +5, 2 7, 3 -, ...
    EXPECT_TRUE(CardShows(u"Total : 18"));
    EXPECT_FALSE(CardShows(u"Hole in one"));
}

struct PlaceCase {
    int best[5];
    int total;
    const char16_t* line;
};

TEST_F(ScorecardTest, SaysWhereTheTotalPlacedInTheBestFive) {
    const PlaceCase cases[] = {
        {{0, 0, 0, 0, 0}, 30, u"Your best total on this course!"},
        {{50, 40, 30, 20, 10}, 60, u"Your best total on this course!"},
        {{50, 40, 30, 20, 10}, 45, u"2nd of your five best totals here"},
        {{50, 40, 30, 20, 10}, 35, u"3rd of your five best totals here"},
        {{50, 40, 30, 20, 10}, 30, u"4th of your five best totals here"},  // a tie goes below
        {{50, 40, 30, 20, 10}, 11, u"5th of your five best totals here"},
        {{50, 40, 30, 20, 10}, 10, u"Not among your five best totals here"},
        // A new player's first round below zero leaves a trace all the same.
        {{0, 0, 0, 0, 0}, -12, u"Not among your five best totals here"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.total);
        for (int r = 0; r < 5; ++r) bb_zump_ZUMP_Score[SCORE_ROW + SCORE_BEST + r] = c.best[r];
        Record(c.total);
        EXPECT_TRUE(CardShows(c.line));
        EXPECT_TRUE(CardShows(u"Total : " + std::u16string(bbStringFromInt(c.total))));
        EXPECT_TRUE(CardShows(u"1. Eagle Pastures"));
        Tap(KEY_SPACE);
        ASSERT_EQ(bb_scorecard_Shown, 0);
    }
}

// What became of the submission, with a score server configured.
class ScorecardOnline : public ScorecardTest {
protected:
    HttpTestServer server;

    void SetUp() override {
        ScorecardTest::SetUp();
        ASSERT_TRUE(server.Start());
        bb_zump_ZUMP_ScoreServer = u"http://127.0.0.1:" + bbStringFromInt(server.Port());
        scoreboard_test::NamePlayer("Bramble Ace  ");
        // Settle the submission creation made.
        ASSERT_TRUE(PumpUntil([] { return bb_zump_ZUMP_CanSend == 1; }));
    }

    // Waits for the submission's outcome, then updates once to draw it.
    void Settle() {
        PumpUntil([] { return bb_online_SendState != SEND_WAITING; }, 5000);
        Update();
    }
};

TEST_F(ScorecardOnline, SaysWhetherTheScoreWasSent) {
    struct Case {
        const char* what;
        int gamesPlayed;  // before this one
        bool named;
        HttpTestServer::Mode mode;  // how the server answers; CLOSE_AT_ONCE stands for refusing
        const char* answer;
        const char16_t* line;
    };
    const char* board = "HTTP/1.0 200 OK\r\n\r\nOnlineScores{x{1{";
    const Case cases[] = {
        {"first game, answered", 0, true, HttpTestServer::ANSWER, board, u"Sent to the online board"},
        {"no name", 0, false, HttpTestServer::ANSWER, board, u"Not sent online: enter a name in the main menu"},
        {"refused", 5, true, HttpTestServer::CLOSE_AT_ONCE, "", u"Not sent online: the score server did not answer"},
        {"answered nonsense", 10, true, HttpTestServer::ANSWER, "HTTP/1.0 200 OK\r\n\r\nBusy",
         u"Not sent online: the score server did not answer"},
        {"not due: second game, no new best", 1, true, HttpTestServer::ANSWER, board,
         u"Nothing new for the online board"},
        // Last: the server then holds its one connection until it stops.
        {"no answer in time", 15, true, HttpTestServer::NEVER_ANSWER, "",
         u"Not sent online: the score server did not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bb_zump_ZUMP_Set[SET_GAMES_PLAYED] = c.gamesPlayed;
        scoreboard_test::NamePlayer(c.named ? "Bramble Ace  " : "Name         ");
        for (int r = 0; r < 5; ++r) bb_zump_ZUMP_Score[SCORE_ROW + SCORE_BEST + r] = 90;
        server.SetAnswer(c.mode, c.answer);
        Record(40);
        if (c.mode == HttpTestServer::NEVER_ANSWER) {
            EXPECT_TRUE(CardShows(u"Sending to the online board..."));
            // Given up after 15 seconds on the game's clock.
            host.clock += 15000;
            Update();
        }
        Settle();
        EXPECT_TRUE(CardShows(c.line));
        Tap(KEY_SPACE);
        ASSERT_EQ(bb_scorecard_Shown, 0);
    }
}

}  // namespace
