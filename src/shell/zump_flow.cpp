/*
 * Defines the shell's flow globals, and bb_zump_flow_Init resets every one of them to its starting
 * value: loader step 1, the menu screen, no overlay, no game ending, three levels, and a zeroed
 * score table and menu slots.
 */
#include "shell/zump_flow.h"

#include <cstring>

int bb_zump_ZUMP_Loader;
int bb_zump_ZUMP_GameMode;
int bb_zump_ZUMP_OptCred;
int bb_zump_ZUMP_EndofGame;
int bb_zump_ZUMP_EndReason;
int bb_zump_ZUMP_Paused;
int bb_zump_ZUMP_GameType;
int bb_zump_ZUMP_LastPlay;
int bb_zump_ZUMP_LastRank;
int bb_zump_ZUMP_MusicPlaying;
int bb_zump_ZUMP_Score[10000];
int bb_zump_ZUMP_MenuPos[MENU_SLOTS];

int bb_zump_ZUMP_GameNum;
String bb_zump_ZUMP_Keyword;
int bb_zump_ZUMP_Levels;
int bb_zump_ZUMP_AllowName;
int bb_zump_isOuya;
int bb_zump_ZUMP_AllowMouseControl;
int bb_zump_ZUMP_MixControls;
int bb_zump_HasQuit;

void bb_zump_flow_Init() {
    bb_zump_ZUMP_Loader = 1;
    bb_zump_ZUMP_GameMode = MODE_MENU;
    bb_zump_ZUMP_OptCred = OVERLAY_NONE;
    bb_zump_ZUMP_EndofGame = 0;
    bb_zump_ZUMP_EndReason = 0;
    bb_zump_ZUMP_Paused = 0;
    bb_zump_ZUMP_GameType = 0;
    bb_zump_ZUMP_LastPlay = 0;
    bb_zump_ZUMP_LastRank = 0;
    bb_zump_ZUMP_MusicPlaying = 0;
    // Taking sizeof of the arrays themselves clears every element: all 10000 score ints and all
    // MENU_SLOTS menu ints.
    std::memset(bb_zump_ZUMP_Score, 0, sizeof bb_zump_ZUMP_Score);
    std::memset(bb_zump_ZUMP_MenuPos, 0, sizeof bb_zump_ZUMP_MenuPos);
    bb_zump_ZUMP_GameNum = 0;
    bb_zump_ZUMP_Keyword = u"Keyword";
    bb_zump_ZUMP_Levels = 3;
    bb_zump_ZUMP_AllowName = 0;
    bb_zump_isOuya = 0;
    bb_zump_ZUMP_AllowMouseControl = 0;
    bb_zump_ZUMP_MixControls = 0;
    bb_zump_HasQuit = 0;
}

void bb_zump_EndGame(int reason) {
    if (bb_zump_ZUMP_EndofGame != 0) return;
    // The counter starts at 1 because zero means no game is ending, which would let a later reason
    // pass the guard above.
    bb_zump_ZUMP_EndofGame = 1;
    bb_zump_ZUMP_EndReason = reason;
}
