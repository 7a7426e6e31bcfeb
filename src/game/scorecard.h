// The scorecard: the result of a course, shown over the course list the game
// returns to once the game has been recorded, until a confirm closes it. It
// reads the play and the recording and changes neither.
#pragma once

// 1 while the card is up.
extern int bb_scorecard_Shown;

void bb_scorecard_Init();

// At the start of a game: no hole has ended yet.
void bb_scorecard_NewGame();

// Notes an ended hole as its hole end begins, with its bonus (creatures, or
// a hole in one's); later notes of the same hole are ignored. The next hole
// clears the record they are read from, so they are kept here.
void bb_scorecard_NoteHole(int hole, int score, int bonus, bool holeInOne, bool missed);

// Opens the card for the game just recorded: its course, its total and its
// place in the course's best five (-1 when it has none).
void bb_scorecard_Open(int course, int total, int place);

// The card's one entry point, run by the main menu after the menu itself.
// While the card is up it holds the menu's latch, so the menu below is drawn
// but does not act; the card shows once the end-of-game curtain has gone,
// and a fresh confirm closes it (and only it: every latch is then locked
// until the press is released). Returns true when the card took the update.
bool bb_scorecard_Run();
