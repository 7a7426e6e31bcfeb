// One update of a hole in play: the golfer walks round the ball, the meter
// runs, the ball flies and rolls, creatures knock it aside, and the hole ends
// with its score. Several checks run inside the drawing scan, so the state
// changes and the drawing calls are interleaved in a fixed order.
#include <cmath>

#include "game/mygame.h"
#include "game/play.h"
#include "game/scorecard.h"
#include "game/world.h"
#include "shell/zump_controls.h"
#include "shell/zump_flow.h"
#include "shell/zump_random.h"
#include "shell/zump_screen.h"
#include "shell/zump_sound.h"
#include "shell/zump_trig.h"

namespace {

enum { SFX_THWACK = 4, SFX_LAND = 5, SFX_PUTT = 6 };

// The golfer's frame for this update: walk cycle, address pose, swing,
// the holed spin and hop, the missed-hole slump. Advances the pose timers.
int GolferFrame() {
    float* plr = bb_zump_plr;
    int q = (int)std::fmod(plr[PLR_FACING] / 90, 4.0f);
    if (q < 0) q += 4;
    int a = (int)std::fmod(plr[PLR_WALK_CYCLE], 4.0f);
    if (a < 0) a += 4;

    if (plr[PLR_ADDRESS_TIMER] > 30 || plr[PLR_ADDRESS_TIMER] < 0) {
        plr[PLR_ADDRESS_TIMER] = 0;
    } else if (plr[PLR_ADDRESS_TIMER] > 0) {
        a = 4;
        plr[PLR_ADDRESS_TIMER] = plr[PLR_ADDRESS_TIMER] - 1;
    }

    if (plr[PLR_SWING_TIMER] > 0) {
        float w = plr[PLR_SWING_TIMER] - 1;
        a = w >= 8 ? 6 : 5;
        plr[PLR_SWING_TIMER] = w < 1 ? 0 : w;
    }

    if (plr[PLR_HOLE_END] > 0 && plr[PLR_THWACKS_USED] < 90) {
        q = (int)std::fmod(plr[PLR_HOLE_END] * 0.125f, 4.0f);
        plr[PLR_GOLFER_PY] = plr[PLR_GOLFER_PY] - std::fabs(bb_zump_SinDeg(5 * plr[PLR_HOLE_END])) * 8;
        a = 6;
    }
    if (plr[PLR_THWACKS_USED] > 90) {
        a = 4;
        q = 2;
    }
    return a + 7 * q;
}

// The ball hits a waiting creature within its box unless it flies above it.
void HitTest(int x, int y, float* cell) {
    float* plr = bb_zump_plr;
    float cx = PLAY_CELL * (float)x, cy = PLAY_CELL * (float)y - PLAY_CELL;
    if (!(std::fabs(plr[PLR_BALL_PX] - cx) < 16.915f && std::fabs(plr[PLR_BALL_PY] - cy) < 29.85f &&
          plr[PLR_BALL_HEIGHT] < 16))
        return;
    plr[PLR_BALL_DIR] = bb_zump_Atan2Deg(cx - plr[PLR_BALL_PX], cy - plr[PLR_BALL_PY]);
    if (cell[LAYER_CREATURE] == CREATURE_THREE) {
        cell[LAYER_CREATURE] = CREATURE_THREE_FLYING;
        plr[PLR_BANNER] = 1;
        plr[PLR_BONUS] = plr[PLR_BONUS] + 3;
    } else {
        cell[LAYER_CREATURE] = CREATURE_FIVE_FLYING;
        plr[PLR_BANNER] = 2;
        plr[PLR_BONUS] = plr[PLR_BONUS] + 5;
    }
    plr[PLR_BANNER_TIMER] = 1;
    cell[LAYER_SINCE_HIT] = 0;
    bb_zump_PlaySFX(bb_zump_Rand(1, 3));
}

// The terrain under the ball: the first cell in scan order within a cell of
// the ball, and only while the ball's speed is exactly 0 or 0.2.
void SampleTerrain(float sx, float sy, const float* cell) {
    float* plr = bb_zump_plr;
    if (!(std::fabs(sx - (plr[PLR_BALL_PX] - bb_zump_scrx)) < PLAY_CELL &&
          std::fabs(sy - (plr[PLR_BALL_PY] - bb_zump_scry)) < PLAY_CELL))
        return;
    if (!(plr[PLR_BALL_SPEED] == 0 || plr[PLR_BALL_SPEED] == 0.2f) || plr[PLR_FRICTION] != 0) return;
    static const float kFriction[4] = {0.3f, 0.045f, 0.065f, 0.025f};
    int code = (int)cell[LAYER_TERRAIN];
    if (code < 0 || code > 3) return;  // scenery decides nothing
    plr[PLR_TERRAIN] = (float)code;
    plr[PLR_FRICTION] = kFriction[code];
}

// The visible cells, row by row from the top: creatures, the terrain sample
// and the ground; the ball and the golfer at the end of their rows.
void ScanWorld(int golferFrame) {
    float* plr = bb_zump_plr;
    plr[PLR_CAMERA_X] = ((float)(bb_zump_jscrw / 2 - 32) + bb_zump_scrx) / PLAY_CELL;
    plr[PLR_CAMERA_Y] = ((float)(bb_zump_jscrh / 2) + bb_zump_scry) / PLAY_CELL;
    bb_zump_SetSize(0.625f);
    for (int y = (int)(plr[PLR_CAMERA_Y] - 25); (float)y <= plr[PLR_CAMERA_Y] + 25; ++y) {
        for (int x = (int)(plr[PLR_CAMERA_X] - 25); (float)x <= plr[PLR_CAMERA_X] + 25; ++x) {
            if (x < 0 || x > 511 || y < 0 || y > 511) continue;
            float* cell = bb_zump_grid + bb_world_Cell(x, y);
            float sx = PLAY_CELL * (float)x - bb_zump_scrx, sy = PLAY_CELL * (float)y - bb_zump_scry;
            float c = cell[LAYER_CREATURE];
            if (c > 10) {  // CREATURE_*_FLYING
                cell[LAYER_SINCE_HIT] = cell[LAYER_SINCE_HIT] + 1;
                bb_play_DrawFlyingCreature(sx, sy, cell);
                float rise = cell[LAYER_SINCE_HIT] > 30 ? (cell[LAYER_SINCE_HIT] - 30) * 4 : 0;
                if (sy - rise < -256) cell[LAYER_CREATURE] = CREATURE_NONE;
            } else if (c == CREATURE_THREE || c == CREATURE_FIVE) {
                bb_play_DrawWaitingCreature(sx, sy, cell);
                HitTest(x, y, cell);
            }
            SampleTerrain(sx, sy, cell);
            bb_play_DrawGround(sx, sy, cell);
        }
        if (std::fabs((float)y - plr[PLR_BALL_Y]) < 1 && (plr[PLR_HOLE_END] == 0 || plr[PLR_THWACKS_USED] > 90))
            bb_play_DrawBall();
        if (std::fabs((float)y - plr[PLR_GOLFER_Y]) < 1) bb_play_DrawGolfer(golferFrame);
    }
}

// The ball is in the air while its speed is above the shot's flight scale;
// the height follows a sine over the first part of the shot.
void FlightAndRoll() {
    float* plr = bb_zump_plr;
    float p0 = plr[PLR_FLIGHT_SCALE];
    if (p0 < 1) plr[PLR_FLIGHT_SCALE] = p0 = 1;
    float p = plr[PLR_BALL_SPEED];
    float h = 32 * bb_zump_SinDeg((p0 - p) * 60 / p0);
    if (h > 0 || plr[PLR_PUTT] == 1) {
        plr[PLR_BALL_SPEED] = p - plr[PLR_FRICTION];
        plr[PLR_BALL_HEIGHT] = 0;
    } else {
        plr[PLR_BALL_HEIGHT] = -h;
    }
}

// The walking input: the drag stick while a pointer is down, else the main
// control's eased axis.
void WalkInput(float& dx, float& dy) {
    if (bb_zump_mdAll >= 1) {
        dx = bb_zump_mPadx;
        dy = bb_zump_mPady;
    } else {
        dx = bb_zump_ZUMP_Control[CTL_JOY0_BLOCK + CTL_AXIS_X];
        dy = bb_zump_ZUMP_Control[CTL_JOY0_BLOCK + CTL_AXIS_Y];
    }
}

// The squared golfer-ball distance in cells; below PLAY_NEAR the golfer
// addresses the ball.
float GolferBallDistance() {
    const float* plr = bb_zump_plr;
    return (plr[PLR_GOLFER_Y] - plr[PLR_BALL_Y]) * (plr[PLR_GOLFER_Y] - plr[PLR_BALL_Y]) +
           (plr[PLR_GOLFER_X] - plr[PLR_BALL_X]) * (plr[PLR_GOLFER_X] - plr[PLR_BALL_X]);
}

// Button 0 on any device, or a pointer on the thwack button at top right.
bool ThwackPressed() {
    return bb_zump_PlayKey(CTL_BUTTON0, CTL_ANY_DEVICE) != 0 ||
           (bb_zump_mdAll >= 1 && bb_zump_mx >= bb_zump_jscrw - 63 && bb_zump_my <= 63);
}

// The power meter: a press with the meter idle and the latch clear starts it
// from 0; it runs 1.5 a step, wrapping at 60, every update near the ball,
// idle or not.
void RunPowerMeter(bool pressed) {
    float* plr = bb_zump_plr;
    if (!pressed) {
        bb_zump_kdis[KDIS_THWACK] = 0;
    } else if (plr[PLR_METER_ON] == 0 && bb_zump_kdis[KDIS_THWACK] == 0) {
        plr[PLR_METER_ON] = 1;
        bb_zump_kdis[KDIS_THWACK] = 1;
        plr[PLR_METER] = 0;
    }
    plr[PLR_METER] = std::fmod(plr[PLR_METER] + 1.5f, 60.0f);
    bb_play_DrawMeter();
}

// The second press, after a release, strikes with the meter's value; with no
// thwacks left there is nothing to strike with (a ball still rolling after
// the ninth would otherwise take a tenth, to -1 left).
bool ThwackDue(bool pressed) {
    const float* plr = bb_zump_plr;
    return pressed && plr[PLR_METER_ON] == 1 && bb_zump_kdis[KDIS_THWACK] == 0 && plr[PLR_HOLE_END] == 0 &&
           plr[PLR_THWACKS_LEFT] >= 1;
}

// The shot's strength from the meter: 4 up to just under 19.
float ShotStrength(float meter) { return meter * 0.25f + 4; }

// Strikes the ball along the aim. The terrain under it divides the strength:
// empty ground 1.75, rough 1.2, fairway 1; on the green it is a putt (2.5),
// rolling from the start.
void Thwack() {
    float* plr = bb_zump_plr;
    plr[PLR_METER_ON] = 0;
    bb_zump_kdis[KDIS_THWACK] = 1;
    plr[PLR_SWING_TIMER] = 30;
    plr[PLR_BALL_DIR] = plr[PLR_AIM] + 45;
    float v = ShotStrength(plr[PLR_METER]);
    plr[PLR_BALL_SPEED] = v;
    plr[PLR_FLIGHT_SCALE] = v * 0.5f;
    plr[PLR_PUTT] = 0;
    plr[PLR_THWACKS_USED] = plr[PLR_THWACKS_USED] + 1;
    plr[PLR_THWACKS_LEFT] = plr[PLR_THWACKS_LEFT] - 1;
    int terrain = (int)plr[PLR_TERRAIN];
    if (terrain == TERRAIN_EMPTY) {
        plr[PLR_BALL_SPEED] = v / 1.75f;
    } else if (terrain == TERRAIN_ROUGH) {
        plr[PLR_BALL_SPEED] = v / 1.2f;
    } else if (terrain == TERRAIN_GREEN) {
        plr[PLR_BALL_SPEED] = v / 2.5f;
        plr[PLR_FLIGHT_SCALE] = 1;
        plr[PLR_PUTT] = 1;
    }
    bb_zump_PlaySFX(terrain == TERRAIN_GREEN ? SFX_PUTT : SFX_THWACK);
}

// Near the ball: a shuffle, facing the ball, the camera ahead along the aim,
// the aim dots, the meter and the thwack.
void AddressBall(float dx, float dy, float halfW, float halfH) {
    float* plr = bb_zump_plr;
    plr[PLR_GOLFER_X] = plr[PLR_GOLFER_X] + dx * 0.025f;
    plr[PLR_GOLFER_Y] = plr[PLR_GOLFER_Y] + dy * 0.025f;
    plr[PLR_FACING] =
        bb_zump_Atan2Deg(plr[PLR_BALL_X] - plr[PLR_GOLFER_X], plr[PLR_GOLFER_Y] - (plr[PLR_BALL_Y] - 0.25f)) + 45;
    plr[PLR_AIM] = plr[PLR_FACING] - 90;
    bb_zump_aimx = bb_zump_SinDeg(plr[PLR_FACING] + 45) * 64 + plr[PLR_BALL_PX] - halfW;
    bb_zump_aimy = plr[PLR_BALL_PY] - halfH - bb_zump_CosDeg(plr[PLR_FACING] + 45) * 64;

    bb_zump_ResetDraw();
    bb_play_DrawAimDots();

    bool pressed = ThwackPressed();
    RunPowerMeter(pressed);
    if (ThwackDue(pressed)) Thwack();
}

// Away from the ball: a walk, facing the way walked, the camera on the golfer.
void Walk(float dx, float dy, float halfW, float halfH) {
    float* plr = bb_zump_plr;
    plr[PLR_GOLFER_X] = plr[PLR_GOLFER_X] + dx * 0.15f;
    plr[PLR_GOLFER_Y] = plr[PLR_GOLFER_Y] + dy * 0.15f;
    plr[PLR_WALK_X] = dx;
    plr[PLR_WALK_Y] = dy;
    plr[PLR_WALK_DIR] = bb_zump_Atan2Deg(-dx, dy);
    if (std::fabs(plr[PLR_WALK_X]) > 0.25f || std::fabs(plr[PLR_WALK_Y]) > 0.25f)
        plr[PLR_FACING] = plr[PLR_WALK_DIR] + 180;
    bb_zump_aimx = plr[PLR_GOLFER_PX] - halfW;
    bb_zump_aimy = plr[PLR_GOLFER_PY] - halfH;
}

// Walking, aiming, the meter and the thwack. Returns the squared golfer-ball
// distance from before the golfer moved.
float GolferStep() {
    float* plr = bb_zump_plr;
    float dx, dy;
    WalkInput(dx, dy);
    float d = GolferBallDistance();

    // During the hole end the golfer stands still whatever the input.
    if (plr[PLR_HOLE_END] <= 0) {
        plr[PLR_WALK_CYCLE] = plr[PLR_WALK_CYCLE] + (std::fabs(dx) + std::fabs(dy)) * 0.25f;
    } else {
        dx = dy = 0;
    }
    if (std::fabs(dx) + std::fabs(dy) < 0.25f) plr[PLR_WALK_CYCLE] = 0;

    float halfW = (float)(bb_zump_jscrw / 2 - 32), halfH = (float)(bb_zump_jscrh / 2);
    if (d < PLAY_NEAR) {
        AddressBall(dx, dy, halfW, halfH);
    } else {
        Walk(dx, dy, halfW, halfH);
    }
    return d;
}

void BallMotion(float d) {
    float* plr = bb_zump_plr;
    if (plr[PLR_BALL_SPEED] > 0 && plr[PLR_HOLE_END] == 0) {
        float s = plr[PLR_BALL_SPEED] * 0.05f;
        plr[PLR_BALL_X] = plr[PLR_BALL_X] + bb_zump_SinDeg(plr[PLR_BALL_DIR]) * s;
        plr[PLR_BALL_Y] = plr[PLR_BALL_Y] - bb_zump_CosDeg(plr[PLR_BALL_DIR]) * s;
        plr[PLR_BALL_SPEED] = plr[PLR_BALL_SPEED] - 0.1f;
        plr[PLR_FOLLOW_TIMER] = 30;
    }
    // Terrain friction may push a resting ball's speed below zero.
    if (plr[PLR_BALL_SPEED] < 0) plr[PLR_BALL_SPEED] = 0;
    if (d >= PLAY_NEAR) {
        bb_zump_kdis[KDIS_THWACK] = 0;
        plr[PLR_METER_ON] = 0;
    }
}

void FollowBall() {
    float* plr = bb_zump_plr;
    if (plr[PLR_FOLLOW_TIMER] <= 0) return;
    plr[PLR_FOLLOW_TIMER] = plr[PLR_FOLLOW_TIMER] - 1;
    if (plr[PLR_FOLLOW_TIMER] < 1) plr[PLR_FOLLOW_TIMER] = 0;
    bb_zump_aimx = plr[PLR_BALL_PX] - (float)(bb_zump_jscrw / 2 - 32);
    bb_zump_aimy = plr[PLR_BALL_PY] - (float)(bb_zump_jscrh / 2);
}

// Holing: within half a cell of the hole and on the ground. The ball drops
// with three sounds the first time.
void CheckHoled() {
    float* plr = bb_zump_plr;
    plr[PLR_IN_HOLE] = 0;
    float hx = plr[PLR_BALL_X] - plr[PLR_HOLE_X], hy = plr[PLR_BALL_Y] - plr[PLR_HOLE_Y];
    if (hx * hx + hy * hy < 0.25f && plr[PLR_BALL_HEIGHT] < 0.25f) {
        plr[PLR_IN_HOLE] = 1;
        if (plr[PLR_HOLE_END] == 0) {
            for (int i = 0; i < 3; ++i) bb_zump_PlaySFX(bb_zump_Rand(10, 13));
        }
    }
}

// Out of thwacks with the ball at rest outside the hole: missed, and the hole
// ends. A ball that stops on the very update it reaches the hole has
// dropped, and scores as holed.
void CheckOutOfThwacks() {
    float* plr = bb_zump_plr;
    if (plr[PLR_THWACKS_LEFT] < 1 && plr[PLR_BALL_SPEED] <= 0 && plr[PLR_HOLE_END] == 0 && plr[PLR_IN_HOLE] == 0) {
        plr[PLR_HOLE_END] = 1;
        plr[PLR_THWACKS_USED] = PLAY_MISSED;
    }
}

// The score of an ended hole: the thwacks left plus the bonus (a hole in one
// raises a bonus below 20 to 17), or -5 when missed.
int HoleScore() {
    float* plr = bb_zump_plr;
    if (plr[PLR_THWACKS_USED] == 1 && plr[PLR_BONUS] < 20) plr[PLR_BONUS] = 17;
    if (plr[PLR_THWACKS_USED] > 90) return -5;
    return (int)(plr[PLR_BONUS] + plr[PLR_THWACKS_LEFT]);
}

// The creature banner shows for 120 updates after a hit.
void RunCreatureBanner() {
    float* plr = bb_zump_plr;
    if (plr[PLR_BANNER] > 0 || plr[PLR_BANNER_TIMER] > 0) {
        plr[PLR_BANNER_TIMER] = plr[PLR_BANNER_TIMER] + 1;
        if (plr[PLR_BANNER_TIMER] > 120) plr[PLR_BANNER] = plr[PLR_BANNER_TIMER] = 0;
    }
}

// The ball has come down: in the air at the last update, on the ground now.
bool BallLanded() {
    const float* plr = bb_zump_plr;
    return plr[PLR_LAST_HEIGHT] > 0 && plr[PLR_BALL_HEIGHT] == 0;
}

}  // namespace

int c_MyGame::p_Game() {
    float* plr = bb_zump_plr;

    bb_play_DrawBackground();
    bb_zump_ZUMP_ScrollSpeedX = bb_zump_ZUMP_ScrollSpeedY = 32;

    int golferFrame = GolferFrame();
    bb_play_BallDrawn.drawn = bb_play_GolferDrawn.drawn = false;
    plr[PLR_TERRAIN] = 0;
    plr[PLR_FRICTION] = 0;
    ScanWorld(golferFrame);
    FlightAndRoll();

    plr[PLR_BALL_PX] = plr[PLR_BALL_X] * PLAY_CELL;
    plr[PLR_BALL_PY] = plr[PLR_BALL_Y] * PLAY_CELL;
    plr[PLR_GOLFER_PX] = plr[PLR_GOLFER_X] * PLAY_CELL;
    plr[PLR_GOLFER_PY] = plr[PLR_GOLFER_Y] * PLAY_CELL;

    float d = GolferStep();
    BallMotion(d);
    FollowBall();
    bb_play_DrawHole();

    CheckHoled();
    CheckOutOfThwacks();
    if (plr[PLR_IN_HOLE] == 1 || plr[PLR_HOLE_END] > 0) {
        plr[PLR_HOLE_END] = plr[PLR_HOLE_END] + 1;
        m_holeScore[m_hole] = HoleScore();
        bb_scorecard_NoteHole(m_hole, m_holeScore[m_hole], (int)plr[PLR_BONUS], plr[PLR_THWACKS_USED] == 1,
                              plr[PLR_THWACKS_USED] > 90);
        bb_play_DrawHoleEnd(m_holeScore[m_hole]);
    }
    if (plr[PLR_HOLE_END] > PLAY_HOLE_END_UPDATES) {
        if (m_hole <= 8) {
            p_NewLevel();
        } else if (m_hole == 9) {
            bb_zump_EndGame(END_GAME_OVER);
        }
    }
    RunCreatureBanner();
    bb_play_DrawCreatureBanner();

    if (BallLanded()) bb_zump_PlaySFX(SFX_LAND);
    plr[PLR_LAST_HEIGHT] = plr[PLR_BALL_HEIGHT];
    if (d < PLAY_NEAR) {
        plr[PLR_ADDRESS_TIMER] = 30;
    } else if (plr[PLR_BALL_SPEED] == 0) {
        bb_play_DrawBallFinder();
    }

    int total = 0;
    for (int i = 1; i <= 9; ++i) total += m_holeScore[i];
    plr[PLR_TOTAL] = (float)total;
    bb_play_DrawHud(m_holeScore, m_hole);
    return 0;
}
