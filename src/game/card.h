// Cards: the panels the game puts over a screen to tell the player something
// (how to play, the result of a course). A yellow-edged dark panel in the
// middle of the screen, laid out for a fixed size and shrunk to fit a narrow
// or short window.
#pragma once

struct CardBox {
    float left, top, width, height;
    float k;  // the shrink: layout units to virtual units
};

// Queues the panel for a card laid out on width x height units.
CardBox bb_card_Frame(float width, float height);

// A confirm on any device: the first button, the second, or a pointer down.
bool bb_card_ConfirmHeld();
