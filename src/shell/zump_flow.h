// The state of the game's flow, kept in the shell: which screen runs, the
// overlay over it, the pause and end-of-game state, the selected course, the
// score table and the menu slots, and how the game configured the shell.
#pragma once

#include "host/bb_runtime.h"
#include "shell/zump_menu_slots.h"

// bb_zump_ZUMP_GameMode.
enum { MODE_MENU = 0, MODE_RECORD = 1, MODE_PLAY = 10, MODE_START = 11 };
// bb_zump_ZUMP_OptCred: the shell screen open over the game.
enum { OVERLAY_NONE = 0, OVERLAY_OPTIONS = 1, OVERLAY_CREDITS = 2, OVERLAY_NAME = 3 };
// bb_zump_ZUMP_EndReason: the curtain's caption.
enum { END_GAME_OVER = 0, END_QUIT = 2 };

extern int bb_zump_ZUMP_Loader;        // loading-screen step; 0 = loading finished
extern int bb_zump_ZUMP_GameMode;      // a MODE_*
extern int bb_zump_ZUMP_OptCred;       // an OVERLAY_*
extern int bb_zump_ZUMP_EndofGame;     // end-of-game frame counter; 0 = no game is ending
extern int bb_zump_ZUMP_EndReason;     // caption of the end-of-game curtain
extern int bb_zump_ZUMP_Paused;        // 1 while the game is paused
extern int bb_zump_ZUMP_GameType;      // selected course, 1..9
extern int bb_zump_ZUMP_LastPlay;      // course of the last recorded game
extern int bb_zump_ZUMP_LastRank;      // place 0..4 of the last recorded game, -1 if none
extern int bb_zump_ZUMP_MusicPlaying;  // 0 no tune, 1 playing, 2 paused
// 20 ints per course: best five, last five, companions of the best five.
extern int bb_zump_ZUMP_Score[10000];
enum { SCORE_ROW = 20, SCORE_BEST = 0, SCORE_RECENT = 5, SCORE_COMPANION = 10, SCORE_PLACES = 5 };
// Menu state shared by the shell's screens and the game's menus
// (zump_menu_slots.h names the slots).
extern int bb_zump_ZUMP_MenuPos[MENU_SLOTS];

extern int bb_zump_ZUMP_GameNum;
extern String bb_zump_ZUMP_Keyword;
extern int bb_zump_ZUMP_Levels;
extern int bb_zump_ZUMP_AllowName;
extern int bb_zump_isOuya;
extern int bb_zump_ZUMP_AllowMouseControl;
extern int bb_zump_ZUMP_MixControls;
extern int bb_zump_HasQuit;

void bb_zump_flow_Init();

// Starts the end-of-game curtain unless one is running: the first reason wins.
void bb_zump_EndGame(int reason);
