// The slots of bb_zump_plr, the record of the ball, the golfer and the hole.
// Positions in cells unless named _PX/_PY (pixels, cells x 19.9); angles in
// degrees, 0 up the screen and clockwise.
#pragma once

enum {
    PLR_BALL_X = 1,
    PLR_BALL_Y = 2,
    PLR_BALL_DIR = 3,     // direction of travel; motion is (sin, -cos)
    PLR_BALL_SPEED = 4,   // the ball moves speed / 20 cells per update
    PLR_AIM = 5,          // PLR_FACING - 90; a shot goes along PLR_AIM + 45
    PLR_BALL_HEIGHT = 7,  // pixels above the ground
    PLR_BALL_PX = 8,
    PLR_BALL_PY = 9,
    PLR_HOLE_X = 11,  // the generator's walker while a hole is made
    PLR_HOLE_Y = 12,
    PLR_GOLFER_X = 21,
    PLR_GOLFER_Y = 22,
    PLR_WALK_X = 23,  // walking input of the last update away from the ball
    PLR_WALK_Y = 24,
    PLR_FACING = 25,
    PLR_WALK_DIR = 26,  // direction of the walking input
    PLR_WALK_CYCLE = 27,
    PLR_GOLFER_PX = 28,
    PLR_GOLFER_PY = 29,
    PLR_ADDRESS_TIMER = 31,  // updates the address pose is held after walking away
    PLR_METER_ON = 35,       // 1 while the power meter runs, 0 idle
    PLR_METER = 36,          // the meter's value, 0 <= v < 60
    PLR_SWING_TIMER = 37,
    PLR_FOLLOW_TIMER = 38,  // updates the camera keeps following the ball
    PLR_TERRAIN = 41,       // terrain code under the ball, 0..3
    PLR_PUTT = 42,          // 1 while the ball is putted (rolls from the start)
    PLR_FRICTION = 43,      // speed lost per update to the terrain under the ball
    PLR_FLIGHT_SCALE = 47,  // the shot's flight scale, at least 1
    PLR_TOTAL = 50,         // the game's total, the sum of the hole scores
    PLR_THWACKS_LEFT = 51,
    PLR_COMPANION = 52,     // recorded beside a best score; always 0, since a round keeps no second figure
    PLR_THWACKS_USED = 54,  // PLR_MISSED marks a missed hole
    PLR_BONUS = 58,
    PLR_IN_HOLE = 66,   // 1 while the ball is in the hole
    PLR_HOLE_END = 67,  // updates since the hole ended; 0 while playing
    PLR_BANNER = 76,    // banner frame of the last creature hit, 0 none
    PLR_BANNER_TIMER = 77,
    PLR_LAST_HEIGHT = 97,  // PLR_BALL_HEIGHT of the previous update
    PLR_CAMERA_X = 101,    // centre of the visible cells
    PLR_CAMERA_Y = 102,
    PLR_FINDER_RADIUS = 199,  // pixels
};

// Slots below this start from zero on every hole; the others persist.
enum { PLR_HOLE_SLOTS = 100, PLR_SLOTS = 1024 };
