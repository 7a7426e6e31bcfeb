// Help for finding the way, drawn around the picture of the hole: pointers
// at the screen's edge towards the hole and the ball, outlines of the ball
// and the golfer behind scenery, and the help card that tells a new player
// how to play. None of it changes play or the profile.
#pragma once

// 1 while the help card is up.
extern int bb_guide_HelpCard;
// Input method the card shows controls for: 0 keyboard, 1 pad, 2 mouse.
extern int bb_guide_CardDevice;

void bb_guide_Init();

// At the start of a course: the card opens on a profile that has never
// finished a game (the games-played count is still 0).
void bb_guide_CourseStarted();

// Runs before the hole's update while the card is up: a fresh confirm press
// (or click) closes it, and no press reaches the golfer meanwhile.
void bb_guide_HoldPlay();

// Opens the card when the player asks the pause screen how to play, for the
// input method in use.
void bb_guide_OpenHelpCard();

// Runs right after the hole's update: draws the card, or the outlines and the
// pointers, over the whole picture of the hole and its display (only the pause
// icon comes later).
void bb_guide_Overlay();

// The pointers alone: the flag and the ball while they are off screen, each
// slid along the screen's edge until it covers neither the ball, the golfer,
// the display nor the other pointer. Nothing in screenshot mode or while
// the hole or the game ends.
void bb_guide_DrawPointers();
// The ball and the golfer once more, outlined, where a scenery sprite drawn
// after them covers them; hidden as the pointers are, and under the card.
void bb_guide_DrawOutlines();
// The ball, or the golfer, lay under a scenery sprite drawn after it in the
// last update that drew the hole.
bool bb_guide_BallHidden();
bool bb_guide_GolferHidden();
void bb_guide_DrawHelpCard();
