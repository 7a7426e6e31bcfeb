// The shell's options, pause and credits screens, run by the flow while open.
// Their state lives in the shared menu slots OPT_* and PAUSE_*
// (zump_menu_slots.h).
#pragma once

#include "host/bb_runtime.h"
#include "shell/zump_toy_slots.h"

// The pause screen's toy: the ring, the ball, the round's hits; its slots
// are named in zump_toy_slots.h.
extern float bb_zump_paused[TOY_SLOTS];

// Credit strings, five per entry (a heading and four lines), and how many are used.
enum { ZUMP_CREDIT_STRINGS = 1024 };
extern String bb_zump_ZUMP_Cred[ZUMP_CREDIT_STRINGS];
extern int bb_zump_ZUMP_Creds;
// Phase of the entry in the middle, in degrees, and the index of its first string.
extern int bb_zump_ZUMP_CredTickA;
extern int bb_zump_ZUMP_CredTickB;

void bb_zump_screens_Init();

// One options row: draws it and runs its input. setting is a settings slot
// (99 for rows without one); max 0 makes a button, 1 a switch, 10 a slider;
// a switch's style 0 reads Off/On, 2 Inverted/Standard. Returns 1 when the
// row is activated.
int bb_zump_Option(int y, int setting, int row, int icon, const String& label, int min, int max, int style);
void bb_zump_Options();
void bb_zump_Options_wrap();
// What an update of the pause screen asks of the game beyond the shared
// slots: the help card is the game's, so the way to it ends the pause and
// hands over.
enum PauseOutcome { PAUSE_GOES_ON, PAUSE_HELP_ASKED };
PauseOutcome bb_zump_Pause_Menu();
void bb_zump_Credits();
void bb_zump_DefaultCredits();
// Appends one entry; a full table drops it.
void bb_zump_AddCredit(const String& heading, const String& line1, const String& line2, const String& line3,
                       const String& line4);
// Sets the game mode and, when type is 0 or more, the game type.
void bb_zump_Goto(int mode, int type);

// The moving tiled backdrop shared by the options, credits and name screens.
void bb_zump_ScreenBackground();
