/*
 * Draws a centred card panel scaled to fit the screen, and reads the confirm inputs that close a
 * card.
 */
#include "game/card.h"

#include <cmath>

#include "shell/zump_controls.h"
#include "shell/zump_screen.h"

CardBox bb_card_Frame(float width, float height) {
    const float w = (float)bb_zump_jscrw, h = (float)bb_zump_jscrh;
    // k never exceeds 1 and keeps 8 units clear on each side: a 700 × 400 card on a 600 × 800
    // screen gets k = min(1, 584 / 700, 784 / 400) ≈ 0.83.
    const float k = std::fmin(1.0f, std::fmin((w - 16) / width, (h - 16) / height));
    CardBox box{0, 0, width * k, height * k, k};
    box.left = (w - box.width) / 2;
    box.top = (h - box.height) / 2;
    bb_zump_ResetDraw();
    bb_zump_SetCol(255, 214, 64, 0.9f);
    bb_zump_Rect(box.left - 3, box.top - 3, box.width + 6, box.height + 6);
    bb_zump_SetCol(20, 30, 20, 0.92f);
    bb_zump_Rect(box.left, box.top, box.width, box.height);
    return box;
}

bool bb_card_ConfirmHeld() {
    return bb_zump_PlayKey(CTL_BUTTON0, CTL_ANY_DEVICE) != 0 || bb_zump_PlayKey(CTL_BUTTON1, CTL_ANY_DEVICE) != 0 ||
           bb_zump_mdAll != 0;
}
