// The rules of one update, on a laid-out patch of course: shot strength by
// terrain, holing and scoring, the thwack limit, creature hits, the golfer's pose.
#include "play_fixture.h"
#include "startup.h"

namespace {

// Each test case re-creates the course with bbInit and SetUp, then calls Lab to rebuild the same
// patch. Every case therefore starts from fresh globals, even when many cases run inside one
// TEST_F.
class RulesTest : public PlayTest {
protected:
    // The ball sits in the middle of cell 250, which is the centre of the 220 to 280 patch that
    // Lab paints.
    const float bx = 250.5f, by = 250.5f;

    // Hole 1 of course 1 with a 61 x 61 patch round the ball painted with one
    // terrain and no creatures; the hole far away; the camera on the ball.
    void Lab(int terrain) {
        StartCourse(1);
        for (int y = 220; y <= 280; ++y)
            for (int x = 220; x <= 280; ++x) {
                float* cell = bb_zump_grid + bb_world_Cell(x, y);
                // All ten layers of each cell are cleared before layer 0 gets the terrain. The
                // creature tests later use layers 5 and 6, so nothing is left there from the
                // course itself.
                for (int l = 0; l < 10; ++l) cell[l] = 0;
                cell[0] = (float)terrain;
            }
        PlaceBall(bx, by);
        // The hole test overwrites these two slots with bx and by, and that is how it puts the
        // hole under the ball.
        plr[11] = plr[12] = 100;
        // The golfer stands 1.5 cells straight below the ball, so a shot goes from the golfer
        // through the ball at direction 0.
        GolferAt(bx, by + 1.5f);
        bb_zump_aimx = bb_zump_scrx = bx * PLAY_CELL - 368;
        bb_zump_aimy = bb_zump_scry = by * PLAY_CELL - 300;
        bb_zump_kdis[10] = 0;
    }
    // Writes the cell position to slots 1 and 2 and its pixel copy to slots 8 and 9, so the two
    // always agree.
    void PlaceBall(float x, float y) {
        plr[1] = x;
        plr[2] = y;
        plr[8] = x * PLAY_CELL;
        plr[9] = y * PLAY_CELL;
    }
    void GolferAt(float x, float y) {
        plr[21] = x;
        plr[22] = y;
        plr[28] = x * PLAY_CELL;
        plr[29] = y * PLAY_CELL;
    }
    // A ball rolling on the ground in a direction.
    void Roll(float speed, float direction) {
        plr[4] = speed;
        plr[3] = direction;
        plr[47] = 1;
        plr[42] = 1;
    }
    // Scans the records committed this update up to bb_zump_Bufferup and returns the first one
    // whose field 9 is 1 and field 10 is the golfer image. It returns nullptr when no such record
    // was drawn, which the pose test asserts against.
    const float* GolferRecord() const {
        for (int n = 0; n < bb_zump_Bufferup; ++n)
            if (Committed(n)[9] == 1 && Committed(n)[10] == PLAY_IMG_GOLFER) return Committed(n);
        return nullptr;
    }
};

struct ShotCase {
    const char* name;
    int terrain;
    bool moving;
    float meterBefore;
    float divisor;
    bool putt;
};

// Worked example for a fairway shot: a meter of 28.5 becomes 30, so v = 30 × 0.25 + 4 = 11.5 and
// the start speed is 11.5. After the update the speed is 11.4, the y position is 250.5 − 0.575,
// and slot 47 is 5.75. For the weakest putt, 58.5 + 1.5 = 60 wraps to 0, so v = 4 and the start
// speed is 4 / 2.5 = 1.6.
TEST_F(RulesTest, ShotStrengthFollowsTheTerrainUnderTheBall) {
    const ShotCase cases[] = {
        {"fairway", TERRAIN_FAIRWAY, false, 28.5f, 1, false},
        {"strongest from the fairway", TERRAIN_FAIRWAY, false, 57, 1, false},
        {"rough", TERRAIN_ROUGH, false, 28.5f, 1.2f, false},
        {"empty ground", TERRAIN_EMPTY, false, 28.5f, 1.75f, false},
        {"green putts", TERRAIN_GREEN, false, 28.5f, 2.5f, true},
        {"weakest putt", TERRAIN_GREEN, false, 58.5f, 2.5f, true},  // wraps to 0
        {"moving ball counts as empty ground", TERRAIN_FAIRWAY, true, 28.5f, 1.75f, false},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        bbInit();
        SetUp();
        Lab(c.terrain);
        // A rolling ball takes the empty-ground divisor 1.75, whatever the terrain under it.
        if (c.moving) Roll(0.5f, 90);
        plr[35] = 1;
        // Slot 35 at 1 lets the press strike. The expected meter below is this value plus 1.5,
        // modulo 60, so the update moves the meter once before the shot reads it.
        plr[36] = c.meterBefore;
        Press(KEY_SPACE);
        Update();
        Release(KEY_SPACE);

        float meter = std::fmod(c.meterBefore + 1.5f, 60.0f);
        float v = meter * 0.25f + 4;
        float start = v / c.divisor;
        // One thwack is used and 8 are left, out of the limit of 9 that the thwack-limit test
        // counts down.
        EXPECT_EQ(plr[54], 1);
        EXPECT_EQ(plr[51], 8);
        EXPECT_EQ(plr[35], 0);
        EXPECT_EQ(plr[37], 30) << "the swing starts";
        EXPECT_NEAR(plr[3], 0, 1e-4) << "straight up, from the golfer through the ball";
        EXPECT_FLOAT_EQ(plr[4], start - 0.1f) << "the ball moves on the update of the thwack";
        EXPECT_FLOAT_EQ(plr[2], by - start * 0.05f);
        // Flights set slot 47 to half of v, for example 11.5 × 0.5 = 5.75. Putts keep it at 1 and
        // stay on the ground, with slot 42 at 1.
        EXPECT_FLOAT_EQ(plr[47], c.putt ? 1 : v * 0.5f);
        EXPECT_EQ(plr[42], c.putt ? 1 : 0);

        Update();
        if (c.putt)
            EXPECT_EQ(plr[7], 0) << "a putt rolls from the start";
        else
            EXPECT_GT(plr[7], 0) << "the ball is in the air";
        if (c.terrain == TERRAIN_FAIRWAY && !c.moving) {
            EXPECT_NEAR(plr[7], 27.7f, 0.6f) << "from the fairway the ball starts at the top of its flight";
        }
    }
}

struct HoleCase {
    const char* name;
    float offset;  // cells right of the hole, rolling left
    float speed;
    bool inAir;
    int left, used, bonus;
    int ended;  // 1 holed or missed, 0 still playing
    int score;
};

// Worked scores: a score is thwacks left plus bonus, for example 6 + 3 = 9 or 0 + 8 = 8. A hole in
// one scores 25 unless the bonus is 20 or more. With bonus 19 the score stays 25, but with bonus
// 20 it is 20 + 8 = 28. A miss scores −5.
TEST_F(RulesTest, HolingScoringAndTheThwackLimit) {
    const HoleCase cases[] = {
        {"hole in one", 0.3f, 0, false, 8, 1, 0, 1, 25},
        {"hole in one after a creature", 0.3f, 0, false, 8, 1, 5, 1, 25},
        {"hole in one, 19 bonus is replaced", 0.3f, 0, false, 8, 1, 19, 1, 25},
        {"hole in one, 20 bonus stays", 0.3f, 0, false, 8, 1, 20, 1, 28},
        {"third thwack with a bonus", 0.3f, 0, false, 6, 3, 3, 1, 9},
        {"putt holed at speed", 0.3f, 10, false, 7, 2, 0, 1, 7},
        {"last thwack rolls in: bonus alone", 0.504f, 0.3f, false, 0, 9, 8, 1, 8},
        {"last thwack stops as it reaches the hole: holed, bonus alone", 0.504f, 0.1f, false, 0, 9, 8, 1, 8},
        {"out of thwacks outside the hole: missed despite the bonus", 3, 0, false, 0, 9, 8, 1, -5},
        {"a thwack left, ball at rest outside", 3, 0, false, 1, 8, 0, 0, 0},
        {"over the hole in the air", 0.3f, 6, true, 8, 1, 0, 0, 0},
    };
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        bbInit();
        SetUp();
        Lab(TERRAIN_GREEN);
        plr[11] = bx;
        plr[12] = by;
        PlaceBall(bx + c.offset, by);
        // The golfer stands 8 cells off diagonally, clear of the hole and the ball's path.
        GolferAt(bx + 8, by + 8);
        Roll(c.speed, 270);
        if (c.inAir) {
            plr[42] = 0;
            // Slot 42 at 0 with slot 47 at 5 puts the ball in flight, so it passes over the hole
            // and does not drop.
            plr[47] = 5;
        }
        plr[51] = (float)c.left;
        plr[54] = (float)c.used;
        plr[58] = (float)c.bonus;
        Update();

        // Slot 67 turns positive once the hole has ended, whether the ball was holed or the hole
        // was missed.
        EXPECT_EQ(plr[67] > 0, c.ended == 1);
        EXPECT_EQ(game->m_holeScore[1], c.score);
        EXPECT_EQ(plr[50], c.score);
        if (!c.ended) continue;
        bool missed = c.score == -5;
        // A miss sets thwacks used to 99. The pose test uses that same value to show the slumped
        // golfer.
        EXPECT_EQ(plr[54], missed ? 99 : c.used);
        // The miss is declared and counted in the same update, so its end
        // comes one update sooner than a drop's.
        EXPECT_EQ(plr[67], missed ? 2 : 1);

        // The hole end freezes the ball and keeps the score; the texts have
        // slid in after 30 updates.
        float x = plr[1];
        for (int n = 0; n < 30; ++n) Update();
        EXPECT_EQ(plr[1], x);
        EXPECT_EQ(game->m_holeScore[1], c.score);
        std::u16string text = CommittedGlyphs();
        if (missed) {
            EXPECT_NE(text.find(u"MissedHole"), std::u16string::npos) << bbStringToUtf8(text);
        } else {
            EXPECT_NE(text.find(u"ThwacksRemaining:" + bbStringFromInt(c.left)), std::u16string::npos);
            // The bonus line appears only for a nonzero bonus or a hole in one.
            EXPECT_EQ(text.find(u"Bonus:") != std::u16string::npos, c.bonus > 0 || c.used == 1);
            EXPECT_NE(text.find(u"Total:" + bbStringFromInt(c.score)), std::u16string::npos);
        }
    }
}

// After the ninth thwack the control strikes no more, even while the ball
// still rolls beside the golfer; the hole is then missed as it stops.
TEST_F(RulesTest, NoThwackWhenNoneAreLeft) {
    const struct {
        const char* name;
        int left;
        bool strikes;
    } cases[] = {{"last thwack", 1, true}, {"none left", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bbInit();
        SetUp();
        Lab(TERRAIN_FAIRWAY);
        Roll(0.5f, 90);
        plr[51] = (float)c.left;
        // Used plus left is kept at 9, so "last thwack" starts at 8 used and "none left" starts at
        // 9.
        plr[54] = (float)(9 - c.left);
        plr[35] = 1;
        plr[36] = 28.5f;
        Press(KEY_SPACE);
        Update();
        Release(KEY_SPACE);
        EXPECT_EQ(plr[51], 0);
        EXPECT_EQ(plr[54], 9);
        EXPECT_EQ(plr[37] == 30, c.strikes) << "the swing";
        if (c.strikes) continue;
        // The rolling ball only loses the 0.1 per update that it loses after a thwack, going from
        // 0.5 to 0.4.
        EXPECT_FLOAT_EQ(plr[4], 0.4f) << "the ball rolls on as it was";
        WaitForRest();
        for (int n = 0; n < 30; ++n) Update();  // the texts slide in
        EXPECT_EQ(game->m_holeScore[1], -5);
        std::u16string text = CommittedGlyphs();
        EXPECT_NE(text.find(u"MissedHole"), std::u16string::npos) << bbStringToUtf8(text);
        // No "−1" appears anywhere in the texts.
        EXPECT_EQ(text.find(u"-1"), std::u16string::npos) << bbStringToUtf8(text);
    }
}

struct CreatureCase {
    const char* name;
    int kind;
    float height;
    bool hit;
    int bonus;
    int flying;
    int banner;
};

TEST_F(RulesTest, CreaturesDeflectTheBallAndGiveTheirBonus) {
    const CreatureCase cases[] = {
        {"kind 2", 2, 0, true, 3, 12, 1},
        {"kind 1", 1, 0, true, 5, 11, 2},
        {"kind 1 under a low ball", 1, 15.9f, true, 5, 11, 2},
        {"a ball at 16 pixels flies over", 1, 16, false, 0, 1, 0},
    };
    // The creature's cell lies inside the painted patch, and its kind goes in layer 5.
    const int cx = 255, cy = 255;
    for (const CreatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        bbInit();
        SetUp();
        Lab(TERRAIN_FAIRWAY);
        float* cell = bb_zump_grid + bb_world_Cell(cx, cy);
        cell[5] = (float)c.kind;
        // Half a cell left of and below the creature's box centre.
        PlaceBall(((float)cx * PLAY_CELL - 9.95f) / PLAY_CELL, ((float)cy * PLAY_CELL - PLAY_CELL + 9.95f) / PLAY_CELL);
        GolferAt(bx - 8, by - 8);
        // The ball rolls right, toward the creature, at a height the case sets. A height of 15.9
        // still hits, but 16 passes over.
        Roll(2, 90);
        plr[7] = c.height;
        Update();

        EXPECT_EQ(plr[58], c.bonus);
        EXPECT_EQ(cell[5], c.flying);
        EXPECT_EQ(plr[76], c.banner);
        if (!c.hit) {
            EXPECT_EQ(plr[3], 90);
            continue;
        }
        EXPECT_NEAR(plr[3], 135, 1e-3) << "turned by the creature, speed unchanged";
        // Slot 77 is 2 while the banner shows, and it drops to 0 when the banner goes.
        EXPECT_EQ(plr[77], 2);
        EXPECT_EQ(cell[6], 0);

        // The banner goes after 120 updates, the creature once it has flown
        // 256 pixels past the top of the screen; it is never hit twice.
        PlaceBall(plr[1] - 0.01f, plr[2]);
        // Together with the update of the hit, these make 119 updates with the banner still up;
        // the 120th removes it.
        for (int n = 0; n < 118; ++n) Update();
        EXPECT_EQ(plr[76], c.banner);
        Update();
        EXPECT_EQ(plr[76], 0);
        EXPECT_EQ(plr[77], 0);
        EXPECT_EQ(plr[58], c.bonus);
        int n = 0;
        while (cell[5] != 0 && n < 400) Update(), ++n;
        EXPECT_EQ(cell[5], 0);
        // Each step of layer 6 moves the creature up 4 pixels. The first position past −256 must
        // therefore lie within 4 pixels of it, so −260 ≤ top < −256.
        float top = (float)cy * PLAY_CELL - bb_zump_scry - (cell[6] - 30) * 4;
        EXPECT_LT(top, -256);
        EXPECT_GE(top, -260);
    }
}

// A single case, so the fixture's own SetUp has already prepared the course.
TEST_F(RulesTest, CreaturesOutOfViewAreNeitherMovedNorHit) {
    Lab(TERRAIN_FAIRWAY);
    float* cell = bb_zump_grid + bb_world_Cell(255, 255);
    cell[5] = 1;
    // The ball sits one cell above the creature and does not roll.
    PlaceBall(255, 254);
    GolferAt(bx - 8, by - 8);
    bb_zump_aimx = bb_zump_scrx = 200 * PLAY_CELL;  // 40 cells off to the left
    Update();
    EXPECT_EQ(cell[5], 1);
    EXPECT_EQ(plr[58], 0);
}

struct PoseCase {
    const char* name;
    int slot;
    float value;
    float facing;
    int frame;
};

// Worked frames: facing −90 gives direction 3, so 0 + 7 × 3 = 21, and facing 180 gives direction
// 2. The missed case shows pose 4 with direction 2 even though the golfer faces 90.
TEST_F(RulesTest, GolferPoseFollowsWalkAddressSwingAndHoleEnd) {
    // Frame = pose + 7 x direction; the pose timers are set before the update.
    const PoseCase cases[] = {
        {"standing, facing up", 0, 0, 0, 0},
        {"facing right", 0, 0, 90, 7},
        {"facing left, negative angle", 0, 0, -90, 21},
        {"address pose", 31, 10, 180, 4 + 14},
        {"address timer out of range is cleared", 31, 40, 0, 0},
        {"swing, follow-through", 37, 30, 0, 6},
        {"swing, backswing", 37, 5, 0, 5},
        {"holed: spins and hops", 67, 8, 0, 6 + 7},
        {"missed: slumps facing down", 54, 99, 90, 4 + 14},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        bbInit();
        SetUp();
        Lab(TERRAIN_FAIRWAY);
        GolferAt(bx - 8, by - 8);
        plr[25] = c.facing;
        // Slot 0 marks a case that sets no timer.
        if (c.slot) plr[c.slot] = c.value;
        // Thwacks used of 3 makes the hole end a holed one; 99 would mark a miss.
        if (c.slot == 67) plr[54] = 3;
        Update();
        const float* golfer = GolferRecord();
        ASSERT_NE(golfer, nullptr);
        EXPECT_EQ(golfer[13], c.frame);
        if (c.slot == 67) {
            // The hop height is |bb_play_Sin(40)| × 8 pixels. It is subtracted from the golfer's
            // pixel y together with the scroll and a further 8.
            float hop = std::fabs(bb_play_Sin(40)) * 8;
            EXPECT_NEAR(golfer[12], (by - 8) * PLAY_CELL - hop - bb_zump_scry - 8, 1e-3);
        }
    }
}

}  // namespace
