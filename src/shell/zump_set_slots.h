// The slots of the settings table bb_zump_ZUMP_Set that carry a meaning; the
// others keep whatever a loaded profile holds.
#pragma once

enum {
    SET_MUSIC_VOLUME = 0,    // 0-10
    SET_EFFECTS_VOLUME = 1,  // 0-10
    SET_GAMES_PLAYED = 5,
    SET_GAME_NUMBER = 6,     // written on every save; tells this game's profile
    SET_INVERT_STICK1 = 11,  // 1 negates the y of every pad's first stick
    SET_INVERT_STICK2 = 12,  // 1 negates the y of the second stick
    SET_CLEARED = 21,        // cleared on every load
    SET_FRAME_RATE = 22,     // the frame-rate line
    SET_SCREENSHOT = 23,     // screenshot mode; never kept across a load
    SET_SCRATCH = 99,        // written by option rows that have no setting
    SET_FONT_LOADED = 100,   // set once the font is loaded; only saved
    SET_SAVED = 201,         // slots 0-200 are saved
    SET_SETTABLE = 250,      // SetSet touches slots below this
    SET_SLOTS = 256,
};
