// The scorecard over the course list: the nine hole scores with creature
// bonuses and holes in one, the total, its place among the course's best
// five and what became of the score submission. Its texts are made when it
// opens, so showing it builds nothing per update.
#include "game/scorecard.h"

#include "game/mygame.h"
#include "game/online.h"
#include "shell/zump_card.h"
#include "shell/zump_controls.h"
#include "shell/zump_flow.h"
#include "shell/zump_screen.h"
#include "shell/zump_text.h"

int bb_scorecard_Shown;

namespace {

enum { HOLES = 9 };

struct HoleNote {
    bool ended;
    int score;
    int bonus;
    bool holeInOne;
    bool missed;
};

// Index 1..9 by hole number; 0 is not used.
HoleNote g_holes[HOLES + 1];
// The card must see a press that began after it showed.
int g_latch;
bool g_online;

// What the card shows, made when it opens.
String g_title;
String g_scores[HOLES + 1];
String g_bonuses[HOLES + 1];
String g_holesInOne;
String g_total;
String g_place;

const String kHoleNumbers[HOLES + 1] = {u"", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};

// What became of the score submission, by its state (none without a server).
const String kSendLines[] = {
    u"Nothing new for the online board",                  // SEND_NOT_DUE
    u"Not sent online: enter a name in the main menu",    // SEND_NO_NAME
    u"Not sent online: an earlier score was on its way",  // SEND_BUSY
    u"",                                                  // SEND_NO_SERVER
    u"Sending to the online board...",                    // SEND_WAITING
    u"Sent to the online board",                          // SEND_SENT
    u"Not sent online: the score server did not answer",  // SEND_FAILED
};
static_assert(sizeof kSendLines / sizeof kSendLines[0] == SEND_FAILED + 1, "a line for every send state");

String Ordinal(int n) {
    static const char16_t* const kSuffix[4] = {u"th", u"st", u"nd", u"rd"};
    return bbStringFromInt(n) + kSuffix[n >= 1 && n <= 3 ? n : 0];
}

String PlaceLine(int place) {
    if (place == 0) return u"Your best total on this course!";
    if (place > 0) return Ordinal(place + 1) + u" of your five best totals here";
    return u"Not among your five best totals here";
}

// "Hole in one on hole 3!", "Holes in one on holes 3 and 7!", "... 2, 5 and 8!".
String HolesInOneLine() {
    int holes[HOLES], n = 0;
    for (int i = 1; i <= HOLES; ++i)
        if (g_holes[i].ended && g_holes[i].holeInOne) holes[n++] = i;
    if (n == 0) return String();
    String line = n == 1 ? u"Hole in one on hole " : u"Holes in one on holes ";
    for (int j = 0; j < n; ++j) {
        if (j > 0) line += j == n - 1 ? u" and " : u", ";
        line += bbStringFromInt(holes[j]);
    }
    return line + u"!";
}

void DrawCard() {
    const CardBox box = bb_zump_CardFrame(700, 400);
    if (bb_zump_ZUMP_Font == 0) return;
    const float k = box.k, left = box.left, top = box.top, mid = box.left + box.width / 2;

    bb_zump_ResetDraw();
    bb_zump_SetCol(255, 214, 64);
    bb_zump_SetSize(0.7f * k);
    bb_zump_Text(mid, top + 36 * k, g_title, 1, 1);

    // The table: a label column, then one column per hole.
    const float rowHole = top + 92 * k, rowScore = top + 132 * k, rowBonus = top + 170 * k;
    bb_zump_ResetDraw();
    bb_zump_SetSize(0.45f * k);
    bb_zump_Text(left + 24 * k, rowHole, u"Hole", 0, 1);
    bb_zump_Text(left + 24 * k, rowScore, u"Score", 0, 1);
    bb_zump_Text(left + 24 * k, rowBonus, u"Bonus", 0, 1);
    for (int i = 1; i <= HOLES; ++i) {
        const HoleNote& h = g_holes[i];
        const float x = left + (190 + 58 * (float)(i - 1)) * k;
        bb_zump_SetSize(0.45f * k);
        bb_zump_SetCol(180, 200, 180);
        bb_zump_Text(x, rowHole, kHoleNumbers[i], 1, 1);
        if (!h.ended)
            bb_zump_SetCol(120, 130, 120);
        else if (h.missed)
            bb_zump_SetCol(255, 110, 90);
        else if (h.holeInOne)
            bb_zump_SetCol(255, 214, 64);
        else
            bb_zump_SetCol(255, 255, 255);
        bb_zump_SetSize(0.6f * k);
        bb_zump_Text(x, rowScore, g_scores[i], 1, 1);
        if (!g_bonuses[i].empty()) {
            bb_zump_SetSize(0.45f * k);
            if (h.holeInOne)
                bb_zump_SetCol(255, 214, 64);
            else
                bb_zump_SetCol(140, 200, 255);
            bb_zump_Text(x, rowBonus, g_bonuses[i], 1, 1);
        }
    }

    bb_zump_ResetDraw();
    bb_zump_SetSize(0.45f * k);
    if (!g_holesInOne.empty()) {
        bb_zump_SetCol(255, 214, 64);
        bb_zump_Text(mid, top + 208 * k, g_holesInOne, 1, 1);
    }
    bb_zump_SetCol(255, 255, 255);
    bb_zump_SetSize(0.7f * k);
    bb_zump_Text(mid, top + 254 * k, g_total, 1, 1);
    bb_zump_SetSize(0.45f * k);
    bb_zump_Text(mid, top + 296 * k, g_place, 1, 1);
    const int send = bb_online_SendState;
    if (g_online && send >= SEND_NOT_DUE && send <= SEND_FAILED && !kSendLines[send].empty())
        bb_zump_Text(mid, top + 326 * k, kSendLines[send], 1, 1);

    bb_zump_SetCol(255, 214, 64);
    bb_zump_CardCloseLine(mid, top + box.height - 28 * k);
    bb_zump_ResetDraw();
}

}  // namespace

void bb_scorecard_Init() {
    bb_scorecard_Shown = 0;
    g_latch = 0;
    bb_scorecard_NewGame();
}

void bb_scorecard_NewGame() {
    for (HoleNote& h : g_holes) h = HoleNote{};
}

void bb_scorecard_NoteHole(int hole, int score, int bonus, bool holeInOne, bool missed) {
    if (hole < 1 || hole > HOLES || g_holes[hole].ended) return;
    g_holes[hole] = HoleNote{true, score, bonus, holeInOne, missed};
}

void bb_scorecard_Open(int course, int total, int place) {
    const Array<String>& names = bb_menu_CourseNames();
    g_title =
        course >= 1 && course <= (int)names.size() ? names[(size_t)course - 1] : u"Course " + bbStringFromInt(course);
    for (int i = 1; i <= HOLES; ++i) {
        const HoleNote& h = g_holes[i];
        g_scores[i] = h.ended ? bbStringFromInt(h.score) : String(u"-");
        g_bonuses[i].clear();
        // A missed hole scores no bonus, whatever it hit.
        if (h.ended && !h.missed && h.bonus > 0) g_bonuses[i] = u"+" + bbStringFromInt(h.bonus);
    }
    g_holesInOne = HolesInOneLine();
    g_total = u"Total : " + bbStringFromInt(total);
    g_place = PlaceLine(place);
    g_online = bb_online_HasServer();
    bb_scorecard_Shown = 1;
    g_latch = 1;
}

bool bb_scorecard_Run() {
    if (!bb_scorecard_Shown) return false;
    // The menu below acts only once its latch is clear.
    bb_zump_kdis[KDIS_MENU] = 1;
    // The curtain still covers the screen: the card waits for it to go.
    if (bb_zump_ZUMP_EndofGame > 0) return true;
    const bool held = bb_zump_CardConfirmHeld() || bb_zump_PlayKey(CTL_BACK, CTL_ANY_DEVICE) != 0;
    if (bb_zump_CardCloses(held, g_latch)) {
        bb_scorecard_Shown = 0;
        return true;
    }
    DrawCard();
    return true;
}
