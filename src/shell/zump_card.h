// Cards: the panels put over a screen to tell the player something (how to
// play, the result of a course, what became of the profile). A yellow-edged
// dark panel in the middle of the screen, laid out for a fixed size and
// shrunk to fit a narrow or short window, closed by a fresh confirm.
#pragma once

struct CardBox {
    float left, top, width, height;
    float k;  // the shrink: layout units to virtual units
};

// Queues the panel for a card laid out on width x height units.
CardBox bb_zump_CardFrame(float width, float height);

// A confirm on any device: the first button, the second, or a pointer down.
bool bb_zump_CardConfirmHeld();

// The card's last line, "Press Space to go on" or its pad or pointer form,
// for the input method in use (the keyboard's while none is known), centred
// at (x, y) in the current size and colour.
void bb_zump_CardCloseLine(float x, float y);

// Whether this update's press closes a card. `latch` is set while a press
// that began before the card opened lasts, and is cleared once nothing is
// held, so only a press that began on the card closes it. The closing press
// sounds the confirm and locks every key, so that it starts nothing more.
bool bb_zump_CardCloses(bool held, int& latch);
