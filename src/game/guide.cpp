// The help card, and the order of the helps drawn over the hole in play
// (the pointers and outlines are in guide_pointers.cpp). They read the play
// state without changing it.
#include "game/guide.h"

#include <cmath>

#include "game/play.h"
#include "game/world.h"
#include "shell/zump_card.h"
#include "shell/zump_controls.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_screen.h"
#include "shell/zump_screens.h"
#include "shell/zump_text.h"
#include "shell/zump_trig.h"

int bb_guide_HelpCard;
int bb_guide_CardDevice;

namespace {

// The card must see a press that began after it opened.
int g_cardLatch;

// Directions and the six buttons of a control block.
const int kInputOffsets[] = {CTL_UP,      CTL_LEFT,    CTL_RIGHT,   CTL_DOWN,    CTL_BUTTON0,
                             CTL_BUTTON1, CTL_BUTTON2, CTL_BUTTON3, CTL_BUTTON4, CTL_BUTTON5};

bool BlockActive(int block) {
    const float* c = bb_zump_ZUMP_Control + CTL_BLOCK_SIZE * block;
    for (int offset : kInputOffsets)
        if (c[offset] != 0) return true;
    return false;
}

// The input method the player is using now: the last one touched.
int DeviceInUse(int current) {
    if (bb_zump_mdAll != 0) return INPUT_POINTER;
    if (BlockActive(0)) return INPUT_KEYBOARD;
    for (int block = 2; block < CTL_BLOCKS; ++block)
        if (BlockActive(block)) return INPUT_PAD;
    // Joystick 0's block holds the keyboard's copy as well; what is left is the pad.
    for (int offset : kInputOffsets)
        if (bb_zump_ZUMP_Control[CTL_JOY0_BLOCK + offset] != bb_zump_ZUMP_Control[CTL_KEYBOARD_BLOCK + offset])
            return INPUT_PAD;
    return current;
}

// Card texts per input method: walking, the meter, pausing, closing.
struct CardControls {
    const char16_t* walk;
    const char16_t* meter;
    const char16_t* pause;
    const char16_t* close;
};
const CardControls kCardControls[3] = {
    {u"Walk with the arrow keys or W A S D.", u"Space starts the meter; Space again thwacks.",
     u"Esc pauses; the pause screen shows this card again.", u"Press Space to play"},
    {u"Walk with the left stick or the d-pad.", u"\u00acJ starts the meter; \u00acJ again thwacks.",
     u"Back pauses; the pause screen shows this card again.", u"Press \u00acJ to play"},
    {u"Hold the button and drag to walk.", u"Click the ball at top right for the meter, again to thwack.",
     u"The icon top left pauses; it shows this card again.", u"Click to play"},
};

const char16_t* const kCardRules[] = {
    u"Walk round the ball: the shot goes from you through it.",
    u"The fairway throws it far, the rough less, bare ground",
    u"hardly lifts it, and on the green it is a putt.",
    u"Each hole gives 9 thwacks. It scores the thwacks left,",
    u"+3 or +5 for each creature hit, 17 for a hole in one;",
    u"out of thwacks it scores -5.",
};

}  // namespace

void bb_guide_Init() {
    bb_guide_HelpCard = 0;
    bb_guide_CardDevice = 0;
    g_cardLatch = 0;
}

void bb_guide_CourseStarted() {
    bb_guide_HelpCard = bb_zump_ZUMP_Set[SET_GAMES_PLAYED] == 0;
    bb_guide_CardDevice = bb_zump_KeyPadMouse;
    g_cardLatch = 1;
}

void bb_guide_HoldPlay() {
    if (!bb_guide_HelpCard) return;
    bb_guide_CardDevice = DeviceInUse(bb_guide_CardDevice);
    // The closing press must not go on to start the meter or pause.
    if (bb_zump_CardCloses(bb_zump_CardConfirmHeld(), g_cardLatch)) bb_guide_HelpCard = 0;
    if (!bb_guide_HelpCard) return;
    // While the card is up the golfer stands: no walking, no thwack.
    for (int block = 0; block < CTL_BLOCKS; ++block) bb_zump_ZUMP_Control[CTL_BLOCK_SIZE * block + CTL_BUTTON0] = 0;
    bb_zump_ZUMP_Control[CTL_JOY0_BLOCK + CTL_AXIS_X] = bb_zump_ZUMP_Control[CTL_JOY0_BLOCK + CTL_AXIS_Y] = 0;
    bb_zump_mdAll = 0;
}

void bb_guide_OpenHelpCard() {
    bb_guide_HelpCard = 1;
    bb_guide_CardDevice = bb_zump_KeyPadMouse;
    // The press that asked for the card must not close it.
    g_cardLatch = 1;
}

void bb_guide_Overlay() {
    bb_guide_DrawOutlines();
    if (bb_guide_HelpCard) {
        bb_guide_DrawHelpCard();
    } else {
        bb_guide_DrawPointers();
    }
}

void bb_guide_DrawHelpCard() {
    const float w = (float)bb_zump_jscrw;
    const CardBox box = bb_zump_CardFrame(700, 400);
    const float k = box.k, ch = box.height, left = box.left, top = box.top;
    const CardControls& c =
        kCardControls[bb_guide_CardDevice >= 0 && bb_guide_CardDevice <= 2 ? bb_guide_CardDevice : 0];
    if (bb_zump_ZUMP_Font == 0) return;

    // Button icons follow the card's input method, not the game's own guess.
    const int method = bb_zump_KeyPadMouse;
    bb_zump_KeyPadMouse = bb_guide_CardDevice;
    bb_zump_ResetDraw();
    bb_zump_SetCol(255, 214, 64);
    bb_zump_SetSize(0.8f * k);
    bb_zump_Text(w / 2, top + 34 * k, u"How to play", 1, 1);
    bb_zump_ResetDraw();
    bb_zump_SetSize(0.45f * k);
    const float x = left + 24 * k, line = 26 * k, gap = 8 * k;
    float y = top + 80 * k;
    for (const char16_t* text : {c.walk, c.meter}) {
        bb_zump_Text(x, y, text, 0, 1);
        y += line;
    }
    y += gap;
    for (const char16_t* text : kCardRules) {
        bb_zump_Text(x, y, text, 0, 1);
        y += line;
    }
    y += gap;
    bb_zump_Text(x, y, c.pause, 0, 1);
    bb_zump_SetCol(255, 214, 64);
    bb_zump_Text(w / 2, top + ch - 28 * k, c.close, 1, 1);
    bb_zump_ResetDraw();
    bb_zump_KeyPadMouse = method;
}
