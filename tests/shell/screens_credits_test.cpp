// The credits roll: entry timing, which entries reach the middle, the index
// list, leaving, and the credit texts themselves.
#include "shell/screens_test_host.h"

#include <set>

#include "host/host_codes.h"

namespace {

class CreditsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // As the game builds them at start-up: the defaults and one empty entry.
        bb_zump_DefaultCredits();
        bb_zump_AddCredit(u"", u"", u"", u"", u"");
        bb_zump_ZUMP_OptCred = OVERLAY_CREDITS;
        bb_zump_LockKeys();
    }
    // Runs the credits update n times through the shared test host.
    void Run(int n) { Steps(bb_zump_Credits, n); }
    // Updates until the entry changes, at most limit.
    int UpdatesToNextEntry(int limit) {
        int from = bb_zump_ZUMP_CredTickB;
        for (int n = 1; n <= limit; ++n) {
            Run(1);
            if (bb_zump_ZUMP_CredTickB != from) return n;
        }
        return -1;
    }
};

TEST_F(CreditsTest, AnEntryLastsSixSecondsOrOneAndAFifthWhenHurried) {
    ASSERT_EQ(bb_zump_ZUMP_Creds, 70);
    // 360 updates are six seconds at 60 updates per second; with the up key held an entry takes
    // 72, a fifth of that, which is 1.2 seconds.
    EXPECT_EQ(UpdatesToNextEntry(1000), 271) << "the first entry starts a quarter turn in";
    EXPECT_EQ(UpdatesToNextEntry(1000), 360);
    Press(KEY_UP);
    // The entry under way when the key goes down has already partly run, so only the next full
    // entry is timed.
    UpdatesToNextEntry(1000);
    EXPECT_EQ(UpdatesToNextEntry(1000), 72);
    EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_CREDITS) << "directions do not leave";
}

TEST_F(CreditsTest, TheMiddleShowsEveryEntryButTheLast) {
    Press(KEY_UP);
    std::set<int> shown;
    // 3000 updates with the up key held, at 72 per entry, pass every entry many times over.
    for (int n = 0; n < 3000; ++n) {
        Run(1);
        shown.insert(bb_zump_ZUMP_CredTickB);
    }
    std::set<int> expected;
    // CredTickB is a string index that steps by five strings per entry. The 70 strings make 14
    // entries, but only indices 0 to 60 are seen in the middle; index 65, the empty entry added in
    // SetUp, never is.
    for (int k = 0; k < 13; ++k) expected.insert(5 * k);
    EXPECT_EQ(shown, expected);
}

TEST_F(CreditsTest, DrawsTheEntryTheIndexAndTheCorners) {
    bb_zump_ZUMP_Set[SET_GAMES_PLAYED] = 4;
    Run(1);
    // The entry's title sits 64 units above the vertical centre and its byline 32 above; the index
    // list starts 192 units above the bottom, one row every 12 units.
    const float cy = (float)bb_zump_jscrh / 2, h = (float)bb_zump_jscrh;
    EXPECT_EQ(TextAt(cy - 64, 0.75f), u"BramblewickRun");
    EXPECT_EQ(TextAt(cy - 32, 0.75f), u"Agameby");
    EXPECT_EQ(TextAt(h - 192 + 5.5f, 0.25f), u"BramblewickRun");
    EXPECT_EQ(TextAt(h - 192 + 12 + 5.5f, 0.25f), u"MadeWith");
    EXPECT_EQ(TextAt(4 + 11, 0.5f), u"Plays:4");
    EXPECT_EQ(TextAt(26 + 11, 0.5f), u"640:480");

    // On the last shown entry the index runs through the empty entry and wraps.
    bb_zump_ZUMP_CredTickB = 60;
    // Phase reset to 0 so this update draws entry 60 rather than moving on to the next.
    bb_zump_ZUMP_CredTickA = 0;
    Run(1);
    EXPECT_EQ(TextAt(h - 192 + 5.5f, 0.25f), u"ThanksForHelp");
    // The empty entry at index 65 shows as an empty row between the last shown entry and the
    // wrapped first one.
    EXPECT_EQ(TextAt(h - 192 + 12 + 5.5f, 0.25f), u"");
    EXPECT_EQ(TextAt(h - 192 + 24 + 5.5f, 0.25f), u"BramblewickRun");
}

TEST_F(CreditsTest, TheBylinesAuthorFitsItsColumnAtTheBylinesScale) {
    Run(1);
    std::u16string author;
    float left = 1e9f, right = -1e9f;
    for (int n = 0; n < bb_zump_Sprtup; ++n) {
        const float* r = Record(n);
        // Keeps only the records in the band y 40 to 70 that this test takes as the byline's
        // author glyphs; r[13] + 32 turns each back into its character.
        if (r[9] != 1 || r[10] != 99 || r[12] < 40 || r[12] > 70) continue;
        EXPECT_EQ(r[STYLE_SCALE_X], 0.5f);
        author += (char16_t)(r[13] + 32);
        left = std::min(left, r[11] - 16);  // half a 64-unit glyph cell at scale 0.5
        right = std::max(right, r[11] + 16);
    }
    EXPECT_EQ(author, u"Wickworks");
    EXPECT_GE(left, 0);
    EXPECT_LE(right, 192) << "the column is centred on the logo at x 96";
}

TEST_F(CreditsTest, EntryShrinksAwayAsThePhaseFalls) {
    bb_zump_ZUMP_CredTickA = 209;  // sin(210) = -0.5: still full size
    Run(1);
    EXPECT_EQ(TextAt((float)bb_zump_jscrh / 2 - 64, 0.75f), u"BramblewickRun");
    bb_zump_ZUMP_CredTickA = 239;  // sin(240) < -0.6: gone
    Run(1);
    EXPECT_EQ(TextAt((float)bb_zump_jscrh / 2 - 64, 0.75f), u"");
}

TEST_F(CreditsTest, ConfirmBackButtonTwoOrPointerLeavesOnceTheOpeningPressIsLetGo) {
    struct Case {
        const char* how;
        int key;  // 0: the pointer
    };
    // Button 2 is a back button too: C, L, Shift, and button 2 of any pad.
    const Case cases[] = {{"confirm", KEY_ENTER},
                          {"back", KEY_ESCAPE},
                          {"pointer", 0},
                          {"C", KEY_C},
                          {"L", KEY_L},
                          {"Shift", KEY_SHIFT},
                          {"pad 0 button 2", KEY_JOY0 + 2},
                          {"pad 3 button 2", KEY_JOY0 + 3 * 32 + 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bb_zump_ZUMP_OptCred = OVERLAY_CREDITS;
        bb_zump_LockKeys();
        // A key of 0 stands for the pointer, so each case presses and lets go through the matching
        // input.
        auto press = [&] { c.key ? Press(c.key) : PointerDown(400, 300); };
        auto release = [&] { c.key ? Release(c.key) : MouseUp(); };
        press();
        // After LockKeys a press held from opening is ignored, so five updates do not leave; one
        // update after a fresh press does, and it sets KDIS_SCREEN_BACK.
        Run(5);
        EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_CREDITS) << "still held from opening";
        release();
        Run(1);
        press();
        Run(1);
        EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NONE);
        EXPECT_EQ(bb_zump_kdis[KDIS_SCREEN_BACK], 1);
        // Let go so the next case starts with nothing held.
        release();
        Run(1);
    }
}

TEST_F(CreditsTest, WithoutCreditsTheScreenStillRuns) {
    // Re-initialising the screens leaves no credits, yet the held up key and 400 updates neither
    // move the index from 0 nor draw a title.
    bb_zump_screens_Init();
    bb_zump_ZUMP_OptCred = OVERLAY_CREDITS;
    Press(KEY_UP);
    Run(400);
    EXPECT_EQ(bb_zump_ZUMP_CredTickB, 0);
    EXPECT_EQ(TextAt((float)bb_zump_jscrh / 2, 0.75f), u"");
}

TEST_F(CreditsTest, AFullTableDropsFurtherEntries) {
    while (bb_zump_ZUMP_Creds + 5 <= ZUMP_CREDIT_STRINGS) bb_zump_AddCredit(u"h", u"", u"", u"", u"");
    // Entries are added only while five more strings fit; the one after that is dropped whole, so
    // the count stays the same and the last slot stays empty.
    const int full = bb_zump_ZUMP_Creds;
    bb_zump_AddCredit(u"one too many", u"", u"", u"", u"");
    EXPECT_EQ(bb_zump_ZUMP_Creds, full);
    EXPECT_EQ(bb_zump_ZUMP_Cred[ZUMP_CREDIT_STRINGS - 1], u"");
}

TEST_F(CreditsTest, DefaultCreditsNameTheGameItsTeamAndWhatItUses) {
    // Thirteen default entries of five strings each, plus the empty entry from SetUp.
    EXPECT_EQ(bb_zump_ZUMP_Creds, 13 * 5 + 5);
    std::u16string all;
    for (int i = 0; i < bb_zump_ZUMP_Creds; ++i) all += bb_zump_ZUMP_Cred[i] + u"\n";
    for (const char16_t* name :
         {u"Bramblewick Run", u"Wickworks", u"GLFW", u"OpenGL", u"Mesa", u"OpenAL Soft", u"stb_image",
          u"stb_vorbis", u"Sean Barrett", u"DejaVu Sans Bold", u"Bitstream Vera"})
        EXPECT_NE(all.find(name), std::u16string::npos) << bbStringToUtf8(name);
}

}  // namespace
