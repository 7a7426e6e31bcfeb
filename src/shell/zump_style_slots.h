// The slots of the drawing style bb_zump_ZUMP_DrawStyle. Slots 0-8 are the
// record style every draw record starts with; the background slots are
// never touched by ResetDraw.
#pragma once

enum {
    STYLE_ALPHA = 0,  // 0..1
    STYLE_RED = 1,    // 0..255, green and blue follow
    STYLE_GREEN = 2,
    STYLE_BLUE = 3,
    STYLE_SCALE_X = 4,
    STYLE_SCALE_Y = 5,
    STYLE_ROTATION = 6,  // degrees
    STYLE_RECORD = 9,    // the number of slots a draw record copies
    STYLE_BG_RED = 11,   // current background colour, eased towards the target
    STYLE_BG_GREEN = 12,
    STYLE_BG_BLUE = 13,
    STYLE_BG_ALPHA = 14,
    STYLE_BG_TARGET_RED = 15,
    STYLE_BG_TARGET_GREEN = 16,
    STYLE_BG_TARGET_BLUE = 17,
    STYLE_SLOTS = 50,
};
// A background slot's target lies this many slots after it.
enum { STYLE_BG_TO_TARGET = STYLE_BG_TARGET_RED - STYLE_BG_RED };
