#include "shell/zump_name.h"

#include <algorithm>

#include "app/app.h"
#include "app/input_device.h"
#include "host/host_codes.h"
#include "shell/zump_controls.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_scoreboard.h"
#include "shell/zump_screen.h"
#include "shell/zump_screens.h"
#include "shell/zump_sound.h"
#include "shell/zump_text.h"

namespace {

enum { BOXES = 13 };

// Codes of the characters the cycles turn at.
enum { SPACE = 0, EXCLAMATION = 1, NINE = 25, GREATER = 30, AT = 32, LETTER_A = 33, TILDE = 94 };

bool Held(int offset) { return bb_zump_PlayKey(offset, CTL_ANY_DEVICE) != 0; }

// Any hand-edited code is read as a space so the cycles start from a known place.
int Normal(int code) { return code >= 0 && code <= TILDE ? code : SPACE; }

// The box a cursor value names; a cursor left out of range by some other
// screen sharing the slot starts again at the first box.
int& Box(int cursor) { return bb_zump_ZUMP_Username[cursor >= 0 && cursor < BOXES ? cursor : 0]; }

// The name shown when the screen opens stands as if selected in a text
// field: the first character typed replaces all of it. Any other edit or
// move of the cursor first makes typing edit it in place.
bool g_replaceName;

// Moves the countdown and interval on after a repeat step: at once, after
// 30 updates, after 15, then every 2.
void Repeat() {
    bb_zump_kdis[KDIS_NAME_REPEAT] = bb_zump_kdis[KDIS_NAME_INTERVAL];
    bb_zump_kdis[KDIS_NAME_INTERVAL] =
        bb_zump_kdis[KDIS_NAME_INTERVAL] - 15 < 2 ? 2 : bb_zump_kdis[KDIS_NAME_INTERVAL] - 15;
    bb_zump_PlaySFX(SFX_MOVE);
}

}  // namespace

int bb_zump_NameCodeUp(int code) {
    code = Normal(code);
    if (code == SPACE || code == TILDE) return LETTER_A;
    if (code == GREATER) return SPACE;
    return code + 1;
}

int bb_zump_NameCodeDown(int code) {
    code = Normal(code);
    if (code == SPACE) return NINE;
    if (code == EXCLAMATION) return TILDE;
    if (code == AT) return SPACE;
    return code - 1;
}

void bb_zump_AllowName(int allow) { bb_zump_ZUMP_AllowName = allow; }

void bb_zump_name_Init() { g_replaceName = false; }

void bb_zump_OpenNameEntry() {
    bb_zump_ZUMP_OptCred = OVERLAY_NAME;
    bb_zump_ZUMP_MenuPos[NAME_CURSOR] = 0;
    g_replaceName = true;
}

namespace {

// The 13 boxes in a row, the one under the cursor raised; a pointer on a box
// moves the cursor there.
void DrawBoxes(int& cursor, int cx, int cy) {
    for (int i = 0; i < BOXES; ++i) {
        float x = (float)(cx - 192 + 32 * i), y = (float)cy;
        if (i == cursor) {
            bb_zump_SetCol(100, 200, 100, 0.75f);
            y -= 8;
        } else {
            bb_zump_SetCol(180, 100, 0, 0.5f);
        }
        bb_zump_Rect(x - 16, y - 16, 30, 30);
        if (bb_zump_MouseIn(x - 16, y - 16, 30, 30)) cursor = i;
        bb_zump_SetCol(255, 255, 255, 1);
        int code = bb_zump_ZUMP_Username[i];
        bb_zump_DrawImg(bb_zump_ZUMP_Font, x + 8, y - 8, code >= 0 && code < 129 ? code : 0);
    }
}

// Which of the arrows a pointer holds.
struct Arrows {
    bool upper, lower;
};

// Arrows above and below the box under the cursor.
Arrows DrawArrows(int cursor, int cx, int cy) {
    const float ax = (float)(cx - 192 + 32 * cursor), ay = (float)(cy - 8);
    bb_zump_SetRot(90);
    bb_zump_Text(ax, ay - 60, u">", 1, 1);
    bb_zump_Text(ax, ay + 60, u"<", 1, 1);
    bb_zump_ResetDraw();
    const bool clear = bb_zump_kdis[KDIS_MENU] == 0;
    return {clear && bb_zump_MouseIn_Centered(ax - 8, ay - 60, 64, 40),
            clear && bb_zump_MouseIn_Centered(ax - 8, ay + 60, 64, 40)};
}

// Up and down (or the arrows) cycle the letter under the cursor, with
// auto-repeat; down wins when both are held.
void StepLetter(int cursor, const Arrows& arrows) {
    int* kdis = bb_zump_kdis;
    kdis[KDIS_NAME_REPEAT] = kdis[KDIS_NAME_REPEAT] - 1 < 0 ? 0 : kdis[KDIS_NAME_REPEAT] - 1;
    const bool down = Held(CTL_DOWN) || arrows.lower, up = Held(CTL_UP) || arrows.upper;
    if (!down && !up) {
        kdis[KDIS_NAME_REPEAT] = 0;
        kdis[KDIS_NAME_INTERVAL] = 30;
    } else if (down) {
        if (kdis[KDIS_NAME_REPEAT] == 0) {
            Box(cursor) = bb_zump_NameCodeDown(Box(cursor));
            Repeat();
        }
    } else if (kdis[KDIS_NAME_REPEAT] == 0) {
        Box(cursor) = bb_zump_NameCodeUp(Box(cursor));
        Repeat();
    }
}

// Delete: the box under the cursor becomes a space and the
// cursor moves one left, stopping at the first box.
void ClearBox(int& cursor) {
    Box(cursor) = SPACE;
    if (cursor > 0) cursor -= 1;
    bb_zump_PlaySFX(SFX_MOVE);
}

// Characters typed on the keyboard (their keys are no controls here). One
// of the name's alphabet, space included, fills the box under the cursor and
// moves on without the advance's copy of the letter before. Backspace clears
// the box before a blank cursor box, else the cursor's own; Delete deletes
// as button 1 does.
void TypeCharacters(int& cursor) {
    enum { CHAR_BACKSPACE = 8, CHAR_DELETE = 127 };
    for (int c = bb_input_GetChar(); c != 0; c = bb_input_GetChar()) {
        const bool edits = (c >= ' ' && c <= ' ' + TILDE) || c == CHAR_BACKSPACE || c == CHAR_DELETE;
        if (edits && g_replaceName) {
            g_replaceName = false;
            for (int i = 0; i < BOXES; ++i) Box(i) = SPACE;
            cursor = 0;
            // Backspace or Delete on the whole name leaves it empty.
            if (c == CHAR_BACKSPACE || c == CHAR_DELETE) {
                bb_zump_PlaySFX(SFX_MOVE);
                continue;
            }
        }
        if (c >= ' ' && c <= ' ' + TILDE) {
            Box(cursor) = c - ' ';
            if (cursor < BOXES - 1) cursor += 1;
            bb_zump_PlaySFX(SFX_MOVE);
        } else if (c == CHAR_BACKSPACE) {
            if (cursor > 0 && Normal(Box(cursor)) == SPACE) cursor -= 1;
            Box(cursor) = SPACE;
            bb_zump_PlaySFX(SFX_MOVE);
        } else if (c == CHAR_DELETE) {
            ClearBox(cursor);
        }
    }
}

// Left and right move the cursor, button 1 deletes backwards and button 0
// advances; the cursor wraps round the row.
void MoveCursor(int& cursor) {
    int* kdis = bb_zump_kdis;
    const bool left = Held(CTL_LEFT), right = Held(CTL_RIGHT);
    if (left && kdis[KDIS_MENU] == 0) {
        cursor -= 1;
        bb_zump_PlaySFX(SFX_MOVE);
        kdis[KDIS_MENU] = 1;
    } else if (right && kdis[KDIS_MENU] == 0) {
        cursor += 1;
        bb_zump_PlaySFX(SFX_MOVE);
        kdis[KDIS_MENU] = 1;
    }

    if (!left && !right && Held(CTL_BUTTON1) && kdis[KDIS_MENU] == 0) {
        ClearBox(cursor);
        kdis[KDIS_MENU] = 1;
    }

    // Enter is button 0 on the keyboard too, but it finishes rather than advances.
    if (Held(CTL_BUTTON0) && !bb_input_KeyDown(KEY_ENTER) && kdis[KDIS_MENU] == 0) {
        int from = cursor;
        if (cursor < BOXES - 1) cursor += 1;
        bb_zump_PlaySFX(SFX_MOVE);
        kdis[KDIS_MENU] = 1;
        // The next letter starts from the one before it.
        if (Box(cursor) == 0) Box(cursor) = Box(from);
    }

    if (cursor < 0) cursor = BOXES - 1;
    if (cursor >= BOXES) cursor = 0;
}

// The finish button, its icon alternating between pad and keyboard style
// every second; whether a pointer is on it.
bool DrawFinishButton(int t) {
    bb_zump_SetSize(0.75f);
    const bool onFinish = bb_zump_Button(IMG_ICONS, 48, 38, 11) != 0;
    const int method = bb_zump_KeyPadMouse;
    bb_zump_KeyPadMouse = (t / 1000) % 2 == 0 ? INPUT_PAD : INPUT_KEYBOARD;
    bb_zump_SetSize(0.5f);
    bb_zump_Text(48, 84, u"Finish", 1, 1);
    bb_zump_Text(48, 66, u"\u00acI", 1, 1);
    bb_zump_KeyPadMouse = method;
    bb_zump_ResetDraw();
    return onFinish;
}

// Button 3, back, Enter or the finish button close the screen, save the name
// and send the scores again under it.
void Finish(bool onFinish) {
    if (bb_zump_kdis[KDIS_MENU] != 0) return;
    // The pointer finishes only once let go since the screen opened.
    if (Held(CTL_BUTTON3) || Held(CTL_BACK) || bb_input_KeyDown(KEY_ENTER) ||
        (onFinish && bb_zump_mdis[MDIS_POINTER] == 0)) {
        bb_zump_ZUMP_ForceSend = 1;
        bb_zump_ZUMP_OptCred = OVERLAY_NONE;
        g_replaceName = false;
        bb_zump_PlaySFX(SFX_CONFIRM);
        bb_zump_LockKeys();
        bb_zump_Save();
    }
}

}  // namespace

void bb_zump_EnterName() {
    int& cursor = bb_zump_ZUMP_MenuPos[NAME_CURSOR];
    if (cursor < 0 || cursor >= BOXES) cursor = 0;
    const int cx = bb_zump_jscrw / 2, cy = bb_zump_jscrh / 2;
    const int t = bb_app_Millisecs();

    bb_zump_ScreenBackground();

    if (!Held(CTL_BUTTON0) && !Held(CTL_BUTTON1) && !Held(CTL_BUTTON2) && !Held(CTL_BUTTON3) && !Held(CTL_BACK) &&
        !Held(CTL_UP) && !Held(CTL_DOWN) && !Held(CTL_LEFT) && !Held(CTL_RIGHT))
        bb_zump_kdis[KDIS_MENU] = 0;

    bb_zump_SetSize(1.25f);
    bb_zump_Text((float)cx, (float)(cy - 128), u"Enter Your Name", 1, 1);
    bb_zump_SetSize(0.5f);
    bb_zump_Text((float)cx, (float)(cy + 110), u"Type it, or use the arrows", 1, 1);
    bb_zump_ResetDraw();

    TypeCharacters(cursor);
    const int typedCursor = cursor;
    int typed[BOXES];
    for (int i = 0; i < BOXES; ++i) typed[i] = Box(i);
    DrawBoxes(cursor, cx, cy);
    StepLetter(cursor, DrawArrows(cursor, cx, cy));
    MoveCursor(cursor);
    if (cursor != typedCursor || !std::equal(typed, typed + BOXES, bb_zump_ZUMP_Username)) g_replaceName = false;
    Finish(DrawFinishButton(t));
}
