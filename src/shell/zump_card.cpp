/*
 * Draws the cards that sit over a screen and decides when one closes. A caller takes the box from
 * bb_zump_CardFrame before laying anything out, scaling its layout units by the box's k. It draws
 * the last line with bb_zump_CardCloseLine. Each update it passes bb_zump_CardConfirmHeld() to
 * bb_zump_CardCloses together with a latch it keeps between updates.
 */
#include "shell/zump_card.h"

#include <cmath>

#include "shell/zump_controls.h"
#include "shell/zump_screen.h"
#include "shell/zump_sound.h"
#include "shell/zump_text.h"

CardBox bb_zump_CardFrame(float width, float height) {
    const float w = (float)bb_zump_jscrw, h = (float)bb_zump_jscrh;
    // The card keeps an 8-unit margin on each side and is never enlarged: a 600-wide card on a
    // 480-wide screen gets k = (480-16)/600 ≈ 0.773, so it is drawn about 464 wide.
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

bool bb_zump_CardConfirmHeld() {
    return bb_zump_PlayKey(CTL_BUTTON0, CTL_ANY_DEVICE) != 0 || bb_zump_PlayKey(CTL_BUTTON1, CTL_ANY_DEVICE) != 0 ||
           bb_zump_mdAll != 0;
}

void bb_zump_CardCloseLine(float x, float y) {
    // Made once: the line is drawn every update the card is up.
    static const String kLines[3] = {u"Press Space to go on", u"Press \u00acJ to go on", u"Click to go on"};
    const int inUse = bb_zump_KeyPadMouse;
    const int method = inUse >= INPUT_KEYBOARD && inUse <= INPUT_POINTER ? inUse : INPUT_KEYBOARD;
    // The line's button icon follows the same method.
    bb_zump_KeyPadMouse = method;
    bb_zump_Text(x, y, kLines[method], 1, 1);
    bb_zump_KeyPadMouse = inUse;
}

bool bb_zump_CardCloses(bool held, int& latch) {
    if (!held) {
        latch = 0;
        return false;
    }
    // A nonzero latch means the press was already held before the card opened, so it cannot close
    // the card until it is released.
    if (latch != 0) return false;
    bb_zump_LockKeys();
    bb_zump_PlaySFX(SFX_CONFIRM);
    return true;
}
