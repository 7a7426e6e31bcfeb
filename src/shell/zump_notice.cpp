#include "shell/zump_notice.h"

#include <algorithm>

#include "app/app.h"
#include "shell/zump_card.h"
#include "shell/zump_controls.h"
#include "shell/zump_screen.h"
#include "shell/zump_text.h"

namespace {

// Lines are laid out on a card 720 units wide, shrunk to fit a narrow window,
// and wrapped when they arrive to what its width holds at the widest advance.
const float kCardWidth = 720, kMargin = 20, kTextScale = 0.4f, kLineHeight = 22;
const int kWidestAdvance = 22;
const size_t kLineLength = (size_t)((kCardWidth - 2 * kMargin) / (kTextScale * kWidestAdvance));
// The card keeps the newest lines; older ones give way.
enum { LINES = 8 };

String g_lines[LINES];
int g_count;
// A confirm press must begin after the card opened to close it.
int g_latch;

void AddLine(const String& line) {
    if (g_count == LINES) {
        std::rotate(g_lines, g_lines + 1, g_lines + LINES);
        --g_count;
    }
    g_lines[g_count++] = line;
}

// One message, wrapped at spaces (a word longer than a line is cut).
void AddMessage(const String& message) {
    String text = bb_zump_PlainText(message);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.size(), at + kLineLength);
        if (end < text.size()) {
            size_t space = text.rfind(u' ', end);
            if (space != String::npos && space > at) end = space;
        }
        AddLine(text.substr(at, end - at));
        at = end;
        while (at < text.size() && text[at] == u' ') ++at;
    }
}

bool ConfirmHeld() { return bb_zump_PlayKey(CTL_BUTTON0, CTL_ANY_DEVICE) != 0 || bb_zump_mdAll != 0; }

void DrawCard() {
    const CardBox box = bb_zump_CardFrame(kCardWidth, ((float)g_count + 1.5f) * kLineHeight + 2 * kMargin);
    const float k = box.k, left = box.left, top = box.top;

    bb_zump_ResetDraw();
    bb_zump_SetSize(kTextScale * k);
    float y = top + (kMargin + kLineHeight / 2) * k;
    for (int i = 0; i < g_count; ++i, y += kLineHeight * k) bb_zump_Text(left + kMargin * k, y, g_lines[i], 0, 1);
    bb_zump_SetCol(255, 214, 64);
    bb_zump_CardCloseLine((float)bb_zump_jscrw / 2, y + kLineHeight * k / 2);
    bb_zump_ResetDraw();
}

}  // namespace

void bb_zump_notice_Init() {
    for (String& line : g_lines) line.clear();
    g_count = 0;
    g_latch = 0;
}

bool bb_zump_Notice() {
    String message;
    while (bb_app_TakeNotice(message)) {
        if (g_count == 0) g_latch = 1;
        AddMessage(message);
    }
    if (g_count == 0) return false;

    if (bb_zump_CardCloses(ConfirmHeld(), g_latch)) {
        g_count = 0;
        return true;
    }
    bb_zump_LockKeys();
    DrawCard();
    return true;
}
