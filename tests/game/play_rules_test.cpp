// The rules of one update, on a laid-out patch of course: shot strength by
// terrain, holing and scoring, the thwack limit, creature hits, the golfer's pose.
#include "game/play_fixture.h"
#include "shell/zump_trig.h"
#include "startup.h"
#include "support/case_name.h"

namespace {

class RulesTest : public PlayTest {
protected:
    const float bx = 250.5f, by = 250.5f;

    // Hole 1 of course 1 with a 61 x 61 patch round the ball painted with one
    // terrain and no creatures; the hole far away; the camera on the ball.
    void Lab(int terrain) {
        StartCourse(1);
        for (int y = 220; y <= 280; ++y)
            for (int x = 220; x <= 280; ++x) {
                float* cell = bb_zump_grid + bb_world_Cell(x, y);
                for (int l = 0; l < 10; ++l) cell[l] = 0;
                cell[LAYER_TERRAIN] = (float)terrain;
            }
        PlaceBall(bx, by);
        plr[PLR_HOLE_X] = plr[PLR_HOLE_Y] = 100;
        GolferAt(bx, by + 1.5f);
        bb_zump_aimx = bb_zump_scrx = bx * PLAY_CELL - 368;
        bb_zump_aimy = bb_zump_scry = by * PLAY_CELL - 300;
        bb_zump_kdis[KDIS_THWACK] = 0;
    }
    void PlaceBall(float x, float y) {
        plr[PLR_BALL_X] = x;
        plr[PLR_BALL_Y] = y;
        plr[PLR_BALL_PX] = x * PLAY_CELL;
        plr[PLR_BALL_PY] = y * PLAY_CELL;
    }
    void GolferAt(float x, float y) {
        plr[PLR_GOLFER_X] = x;
        plr[PLR_GOLFER_Y] = y;
        plr[PLR_GOLFER_PX] = x * PLAY_CELL;
        plr[PLR_GOLFER_PY] = y * PLAY_CELL;
    }
    // A ball rolling on the ground in a direction.
    void Roll(float speed, float direction) {
        plr[PLR_BALL_SPEED] = speed;
        plr[PLR_BALL_DIR] = direction;
        plr[PLR_FLIGHT_SCALE] = 1;
        plr[PLR_PUTT] = 1;
    }
    const float* GolferRecord() const {
        for (int n = 0; n < bb_zump_Bufferup; ++n)
            if (Committed(n)[9] == 1 && Committed(n)[10] == PLAY_IMG_GOLFER) return Committed(n);
        return nullptr;
    }
};

// The strength is 4 + meter / 4, divided by the terrain's divisor; the
// meter steps 1.5 on the update of the thwack, so 28.5 strikes at 30.
struct ShotCase {
    const char* name;
    int terrain;
    bool moving;
    float meterBefore;
    float start;        // the ball's speed as struck
    float flightScale;  // half the undivided strength, or 1 for a putt
    bool putt;
};

const ShotCase kShotCases[] = {
    {"fairway", TERRAIN_FAIRWAY, false, 28.5f, 11.5f, 5.75f, false},
    {"strongest from the fairway", TERRAIN_FAIRWAY, false, 57, 18.625f, 9.3125f, false},
    {"rough", TERRAIN_ROUGH, false, 28.5f, 9.58333302f, 5.75f, false},
    {"empty ground", TERRAIN_EMPTY, false, 28.5f, 6.57142878f, 5.75f, false},
    {"green putts", TERRAIN_GREEN, false, 28.5f, 4.5999999f, 1, true},
    {"weakest putt", TERRAIN_GREEN, false, 58.5f, 1.60000002f, 1, true},  // the meter wraps to 0
    {"moving ball counts as empty ground", TERRAIN_FAIRWAY, true, 28.5f, 6.57142878f, 5.75f, false},
};

class ShotStrength : public RulesTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotStrength, FollowsTheTerrainUnderTheBall) {
    const ShotCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Lab(c.terrain);
    if (c.moving) Roll(0.5f, 90);
    plr[PLR_METER_ON] = 1;
    plr[PLR_METER] = c.meterBefore;
    Press(KEY_SPACE);
    Update();
    Release(KEY_SPACE);

    EXPECT_EQ(plr[PLR_THWACKS_USED], 1);
    EXPECT_EQ(plr[PLR_THWACKS_LEFT], 8);
    EXPECT_EQ(plr[PLR_METER_ON], 0);
    EXPECT_EQ(plr[PLR_SWING_TIMER], 30) << "the swing starts";
    EXPECT_NEAR(plr[PLR_BALL_DIR], 0, 1e-4) << "straight up, from the golfer through the ball";
    EXPECT_FLOAT_EQ(plr[PLR_BALL_SPEED], c.start - 0.1f) << "the ball moves on the update of the thwack";
    EXPECT_FLOAT_EQ(plr[PLR_BALL_Y], by - c.start * 0.05f);
    EXPECT_FLOAT_EQ(plr[PLR_FLIGHT_SCALE], c.flightScale);
    EXPECT_EQ(plr[PLR_PUTT], c.putt ? 1 : 0);

    Update();
    if (c.putt)
        EXPECT_EQ(plr[PLR_BALL_HEIGHT], 0) << "a putt rolls from the start";
    else
        EXPECT_GT(plr[PLR_BALL_HEIGHT], 0) << "the ball is in the air";
    if (c.terrain == TERRAIN_FAIRWAY && !c.moving) {
        EXPECT_NEAR(plr[PLR_BALL_HEIGHT], 27.7f, 0.6f) << "from the fairway the ball starts at the top of its flight";
    }
}

INSTANTIATE_TEST_SUITE_P(RulesTest, ShotStrength, ::testing::ValuesIn(kShotCases), CaseName<ShotCase>);

struct HoleCase {
    const char* name;
    float offset;  // cells right of the hole, rolling left
    float speed;
    bool inAir;
    int left, used, bonus;
    int ended;  // 1 holed or missed, 0 still playing
    int score;
};

const HoleCase kHoleEndCases[] = {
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

class HoleEnd : public RulesTest, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(HoleEnd, HolingScoringAndTheThwackLimit) {
    const HoleCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Lab(TERRAIN_GREEN);
    plr[PLR_HOLE_X] = bx;
    plr[PLR_HOLE_Y] = by;
    PlaceBall(bx + c.offset, by);
    GolferAt(bx + 8, by + 8);
    Roll(c.speed, 270);
    if (c.inAir) {
        plr[PLR_PUTT] = 0;
        plr[PLR_FLIGHT_SCALE] = 5;
    }
    plr[PLR_THWACKS_LEFT] = (float)c.left;
    plr[PLR_THWACKS_USED] = (float)c.used;
    plr[PLR_BONUS] = (float)c.bonus;
    Update();

    EXPECT_EQ(plr[PLR_HOLE_END] > 0, c.ended == 1);
    EXPECT_EQ(game->m_holeScore[1], c.score);
    EXPECT_EQ(plr[PLR_TOTAL], c.score);
    if (!c.ended) return;
    bool missed = c.score == -5;
    EXPECT_EQ(plr[PLR_THWACKS_USED], missed ? 99 : c.used);
    // The miss is declared and counted in the same update, so its end
    // comes one update sooner than a drop's.
    EXPECT_EQ(plr[PLR_HOLE_END], missed ? 2 : 1);

    // The hole end freezes the ball and keeps the score; the texts have
    // slid in after 30 updates.
    float x = plr[PLR_BALL_X];
    for (int n = 0; n < 30; ++n) Update();
    EXPECT_EQ(plr[PLR_BALL_X], x);
    EXPECT_EQ(game->m_holeScore[1], c.score);
    std::u16string text = CommittedGlyphs();
    if (missed) {
        EXPECT_NE(text.find(u"MissedHole"), std::u16string::npos) << bbStringToUtf8(text);
    } else {
        EXPECT_NE(text.find(u"ThwacksRemaining:" + bbStringFromInt(c.left)), std::u16string::npos);
        EXPECT_EQ(text.find(u"Bonus:") != std::u16string::npos, c.bonus > 0 || c.used == 1);
        EXPECT_NE(text.find(u"Total:" + bbStringFromInt(c.score)), std::u16string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(RulesTest, HoleEnd, ::testing::ValuesIn(kHoleEndCases), CaseName<HoleCase>);

// After the ninth thwack the control strikes no more, even while the ball
// still rolls beside the golfer; the hole is then missed as it stops.
struct LastThwackCase {
    const char* name;
    int left;
    bool strikes;
};

const LastThwackCase kLastThwackCases[] = {{"last thwack", 1, true}, {"none left", 0, false}};

class LastThwack : public RulesTest, public ::testing::WithParamInterface<LastThwackCase> {};

TEST_P(LastThwack, NoThwackWhenNoneAreLeft) {
    const LastThwackCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Lab(TERRAIN_FAIRWAY);
    Roll(0.5f, 90);
    plr[PLR_THWACKS_LEFT] = (float)c.left;
    plr[PLR_THWACKS_USED] = (float)(9 - c.left);
    plr[PLR_METER_ON] = 1;
    plr[PLR_METER] = 28.5f;
    Press(KEY_SPACE);
    Update();
    Release(KEY_SPACE);
    EXPECT_EQ(plr[PLR_THWACKS_LEFT], 0);
    EXPECT_EQ(plr[PLR_THWACKS_USED], 9);
    EXPECT_EQ(plr[PLR_SWING_TIMER] == 30, c.strikes) << "the swing";
    if (c.strikes) return;
    EXPECT_FLOAT_EQ(plr[PLR_BALL_SPEED], 0.4f) << "the ball rolls on as it was";
    WaitForRest();
    for (int n = 0; n < 30; ++n) Update();  // the texts slide in
    EXPECT_EQ(game->m_holeScore[1], -5);
    std::u16string text = CommittedGlyphs();
    EXPECT_NE(text.find(u"MissedHole"), std::u16string::npos) << bbStringToUtf8(text);
    EXPECT_EQ(text.find(u"-1"), std::u16string::npos) << bbStringToUtf8(text);
}

INSTANTIATE_TEST_SUITE_P(RulesTest, LastThwack, ::testing::ValuesIn(kLastThwackCases), CaseName<LastThwackCase>);

struct CreatureCase {
    const char* name;
    int kind;
    float height;
    bool hit;
    int bonus;
    int flying;
    int banner;
};

const CreatureCase kCreatureHitCases[] = {
    {"kind 2", 2, 0, true, 3, 12, 1},
    {"kind 1", 1, 0, true, 5, 11, 2},
    {"kind 1 under a low ball", 1, 15.9f, true, 5, 11, 2},
    {"a ball at 16 pixels flies over", 1, 16, false, 0, 1, 0},
};

class CreatureHit : public RulesTest, public ::testing::WithParamInterface<CreatureCase> {};

TEST_P(CreatureHit, CreaturesDeflectTheBallAndGiveTheirBonus) {
    const CreatureCase& c = GetParam();
    const int cx = 255, cy = 255;
    SCOPED_TRACE(c.name);
    Lab(TERRAIN_FAIRWAY);
    float* cell = bb_zump_grid + bb_world_Cell(cx, cy);
    cell[LAYER_CREATURE] = (float)c.kind;
    // Half a cell left of and below the creature's box centre.
    PlaceBall(((float)cx * PLAY_CELL - 9.95f) / PLAY_CELL, ((float)cy * PLAY_CELL - PLAY_CELL + 9.95f) / PLAY_CELL);
    GolferAt(bx - 8, by - 8);
    Roll(2, 90);
    plr[PLR_BALL_HEIGHT] = c.height;
    Update();

    EXPECT_EQ(plr[PLR_BONUS], c.bonus);
    EXPECT_EQ(cell[LAYER_CREATURE], c.flying);
    EXPECT_EQ(plr[PLR_BANNER], c.banner);
    if (!c.hit) {
        EXPECT_EQ(plr[PLR_BALL_DIR], 90);
        return;
    }
    EXPECT_NEAR(plr[PLR_BALL_DIR], 135, 1e-3) << "turned by the creature, speed unchanged";
    EXPECT_EQ(plr[PLR_BANNER_TIMER], 2);
    EXPECT_EQ(cell[LAYER_SINCE_HIT], 0);

    // The banner goes after 120 updates, the creature once it has flown
    // 256 pixels past the top of the screen; it is never hit twice.
    PlaceBall(plr[PLR_BALL_X] - 0.01f, plr[PLR_BALL_Y]);
    for (int n = 0; n < 118; ++n) Update();
    EXPECT_EQ(plr[PLR_BANNER], c.banner);
    Update();
    EXPECT_EQ(plr[PLR_BANNER], 0);
    EXPECT_EQ(plr[PLR_BANNER_TIMER], 0);
    EXPECT_EQ(plr[PLR_BONUS], c.bonus);
    int n = 0;
    while (cell[LAYER_CREATURE] != 0 && n < 400) Update(), ++n;
    EXPECT_EQ(cell[LAYER_CREATURE], 0);
    float top = (float)cy * PLAY_CELL - bb_zump_scry - (cell[LAYER_SINCE_HIT] - 30) * 4;
    EXPECT_LT(top, -256);
    EXPECT_GE(top, -260);
}

INSTANTIATE_TEST_SUITE_P(RulesTest, CreatureHit, ::testing::ValuesIn(kCreatureHitCases), CaseName<CreatureCase>);

TEST_F(RulesTest, CreaturesOutOfViewAreNeitherMovedNorHit) {
    Lab(TERRAIN_FAIRWAY);
    float* cell = bb_zump_grid + bb_world_Cell(255, 255);
    cell[LAYER_CREATURE] = 1;
    PlaceBall(255, 254);
    GolferAt(bx - 8, by - 8);
    bb_zump_aimx = bb_zump_scrx = 200 * PLAY_CELL;  // 40 cells off to the left
    Update();
    EXPECT_EQ(cell[LAYER_CREATURE], 1);
    EXPECT_EQ(plr[PLR_BONUS], 0);
}

struct PoseCase {
    const char* name;
    int slot;
    float value;
    float facing;
    int frame;
};

const PoseCase kGolferPoseCases[] = {
    {"standing, facing up", 0, 0, 0, 0},
    {"facing right", 0, 0, 90, 7},
    {"facing left, negative angle", 0, 0, -90, 21},
    {"address pose", PLR_ADDRESS_TIMER, 10, 180, 4 + 14},
    {"address timer out of range is cleared", PLR_ADDRESS_TIMER, 40, 0, 0},
    {"swing, follow-through", PLR_SWING_TIMER, 30, 0, 6},
    {"swing, backswing", PLR_SWING_TIMER, 5, 0, 5},
    {"holed: spins and hops", PLR_HOLE_END, 8, 0, 6 + 7},
    {"missed: slumps facing down", PLR_THWACKS_USED, 99, 90, 4 + 14},
};

class GolferPose : public RulesTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(GolferPose, FollowsWalkAddressSwingAndHoleEnd) {
    const PoseCase& c = GetParam();
    // Frame = pose + 7 x direction; the pose timers are set before the update.
    SCOPED_TRACE(c.name);
    Lab(TERRAIN_FAIRWAY);
    GolferAt(bx - 8, by - 8);
    plr[PLR_FACING] = c.facing;
    if (c.slot) plr[c.slot] = c.value;
    if (c.slot == PLR_HOLE_END) plr[PLR_THWACKS_USED] = 3;
    Update();
    const float* golfer = GolferRecord();
    ASSERT_NE(golfer, nullptr);
    EXPECT_EQ(golfer[13], c.frame);
    if (c.slot == PLR_HOLE_END) {
        float hop = std::fabs(bb_zump_SinDeg(40)) * 8;
        EXPECT_NEAR(golfer[12], (by - 8) * PLAY_CELL - hop - bb_zump_scry - 8, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(RulesTest, GolferPose, ::testing::ValuesIn(kGolferPoseCases), CaseName<PoseCase>);

}  // namespace
