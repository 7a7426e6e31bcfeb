// The slots of bb_zump_paused, the ring-and-ball toy of the pause screen.
#pragma once

enum {
    TOY_RING = 0,  // ring angle
    TOY_X = 1,     // ball position
    TOY_Y = 2,
    TOY_VX = 3,  // ball velocity
    TOY_VY = 4,
    TOY_SPEED = 5,
    TOY_COOL = 6,  // bounce cool-down
    TOY_SPIN = 7,  // ring spin
    TOY_HITS = 8,  // hits this round
    TOY_BEST = 9,  // best round
    TOY_SLOTS = 5200,
};
// Hit n (1..TOY_MAX_HITS) keeps its ring angle, speed factor and hue at
// TOY_HIT_BASE + TOY_HIT_STRIDE * n and the two slots after it.
enum {
    TOY_HIT_BASE = 10,
    TOY_HIT_STRIDE = 5,
    TOY_HIT_ANGLE = 0,
    TOY_HIT_FACTOR = 1,
    TOY_HIT_HUE = 2,
    TOY_MAX_HITS = 899
};
