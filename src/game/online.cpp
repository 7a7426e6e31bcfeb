// Score submission to the score server and the reading of its answer into the
// online best-score tables.
#include <algorithm>
#include <vector>

#include "game/online.h"

#include "game/mygame.h"
#include "host/bbgame.h"
#include "net/http.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_scoreboard.h"
#include "shell/zump_text.h"

namespace {

const String kPlaceholderName = u"Enter Name   ";
const String kAnswerTag = u"OnlineScores";

// What an answer can put on the board is what this game could have sent: a
// name as long as name entry makes it, drawn on one line with no button
// icons, and a score the board shows whole in its eight places. Anything
// longer is cut, so no answer can slow a frame or draw outside the board.
const size_t kNameLength = 13;
const int kLowestScore = -9999999;
const int kHighestScore = 99999999;
// Numbers are read from their first 63 characters.
const size_t kNumberLength = 63;

// The score a field holds, read whole before it is brought onto the board: a
// number past 32 bits must not wrap round to one that looks honest.
int ShownScore(const String& field) { return bbStringToIntClamped(field, kLowestScore, kHighestScore); }

// A request whose server has not finished answering by then is given up.
const int kAnswerTimeLimitMs = 15000;
// Requests kept: the one in flight and those given up whose workers are still
// winding down (a host-name lookup cannot be cut short).
const size_t kMostRequests = 4;

// Requests are kept for the whole run and reused once done with; a request
// still in use by a socket worker cannot be freed. The list outlives bbInit,
// which forgets the sockets but cannot stop their workers.
c_HttpRequest* g_requests[kMostRequests];
// The submission in flight, and when it started; at most one at a time.
c_HttpRequest* g_waiting = nullptr;
int g_sentAt = 0;

// A request done with its last send, or a new one while there is room; null
// when every one is still winding down.
c_HttpRequest* IdleRequest() {
    for (c_HttpRequest*& request : g_requests) {
        if (!request) request = new c_HttpRequest();
        if (request->p_Done()) return request;
    }
    return nullptr;
}

c_Url ServerUrl() {
    c_Url where;
    where.m_new(bb_zump_ZUMP_ScoreServer, u"http", 80);
    return where;
}

// The host's clock; 0 while there is no host.
int Now() { return BBGame::_game ? BBGame::_game->Millisecs() : 0; }

void GiveUpWaiting() {
    if (g_waiting) g_waiting->p_Cancel();
    g_waiting = nullptr;
}

}  // namespace

int bb_online_SendState;

void bb_online_Init() { bb_online_SendState = SEND_NOT_DUE; }

bool bb_online_HasServer() { return !bb_zump_IsPlaceholderHost(ServerUrl().m_domain); }

int c_MyGame::p_SendScores(int mode) {
    if (bb_zump_ZUMP_AllowName == 0) return 0;
    if (bb_zump_ZUMP_CanSend != 1) {
        bb_online_SendState = SEND_BUSY;
        return 0;
    }
    String name = bb_zump_MyName();
    if (name == kPlaceholderName) {
        bb_online_SendState = SEND_NO_NAME;
        return 0;
    }
    bb_zump_ZUMP_CanSend = 0;

    // Only mode 0 carries the courses' best scores.
    std::vector<scoremsg::CourseBest> courses;
    for (int g = 1; mode == 0 && g <= bb_zump_ZUMP_Levels && g < ZUMP_SCORE_ROWS; ++g) {
        const int* row = bb_zump_ZUMP_Score + SCORE_ROW * g;
        courses.push_back({row[SCORE_BEST], row[SCORE_COMPANION]});
    }
    String message = scoremsg::BuildMessage(bb_zump_MyUserID(), name, bb_zump_ZUMP_GameNum, bb_zump_ZUMP_GameVersion,
                                            mode, courses.data(), (int)courses.size());

    String base =
        bb_zump_ZUMP_ScoreServer + u"/Scores.php?Game=" + scoremsg::FourDigits(bb_zump_ZUMP_GameNum) + u"&Score=";
    p_GetURL(base, bb_zump_Scramble(message), 1);
    return 0;
}

int c_MyGame::p_GetURL(const String& base, const String& data, int escape) {
    String url = base + (escape == 1 ? scoremsg::Escape(data) : data);
    c_Url where;
    where.m_new(url, u"http", 80);
    // No server configured: the submission ends at once, as one that could
    // not connect would.
    if (bb_zump_IsPlaceholderHost(where.m_domain)) {
        bb_zump_ZUMP_CanSend = 1;
        bb_online_SendState = SEND_NO_SERVER;
        return 0;
    }

    // A newer submission (a forced one) replaces the one still waiting.
    GiveUpWaiting();
    c_HttpRequest* request = IdleRequest();
    if (!request) {
        bb_zump_ZUMP_CanSend = 1;
        bb_online_SendState = SEND_FAILED;
        return 0;
    }
    request->m_new2(u"GET", url, this);
    m_http = request;
    g_waiting = request;
    g_sentAt = Now();
    bb_online_SendState = SEND_WAITING;
    try {
        request->p_Send();
    } catch (const bbRuntimeError&) {
        // No socket to be had (the process is out of handles): the scores
        // wait for the next trigger instead of ending the game.
        GiveUpWaiting();
        bb_zump_ZUMP_CanSend = 1;
        bb_online_SendState = SEND_FAILED;
    }
    return 0;
}

int c_MyGame::p_CheckScoreRequest() {
    if (g_waiting && Now() - g_sentAt >= kAnswerTimeLimitMs) {
        GiveUpWaiting();
        bb_zump_ZUMP_CanSend = 1;
        bb_online_SendState = SEND_FAILED;
    }
    return 0;
}

void c_MyGame::p_OnHttpRequestComplete(c_HttpRequest* request) {
    const String& response = request->m_response;
    const bool answered = response.compare(0, kAnswerTag.size(), kAnswerTag) == 0;
    // A request given up on says nothing about the one that replaced it.
    if (request == g_waiting) {
        g_waiting = nullptr;
        bb_online_SendState = answered ? SEND_SENT : SEND_FAILED;
    }
    bb_zump_ZUMP_CanSend = 1;
    if (answered) p_ManageOnline(response);
}

int c_MyGame::p_ManageOnline(const String& answer) {
    bb_zump_ZUMP_CanSend = 1;
    bb_zump_ZUMP_OnlineBoard = 1;

    size_t end = answer.find(u'{');
    if (answer.compare(0, end, kAnswerTag) != 0) {
        bb_zump_ZUMP_OnlineBoard = 0;
        return 0;
    }

    int levels = bb_zump_ZUMP_Levels < ZUMP_SCORE_ROWS ? bb_zump_ZUMP_Levels : ZUMP_SCORE_ROWS - 1;
    // Fields the answer does not hold read as empty.
    for (int g = 1; g <= levels; ++g) {
        for (int k = 0; k < SCORE_PLACES; ++k) {
            bb_zump_ZUMP_OnName[SCORE_ROW * g + k].clear();
            bb_zump_ZUMP_OnScore[SCORE_ROW * g + k] = 0;
        }
    }

    // Walk the fields after the first one; each course has a block of 22, of
    // which the name and score of five places are read.
    int field = 0;
    while (end != String::npos) {
        size_t start = end + 1;
        end = answer.find(u'{', start);
        ++field;
        int g = 1 + (field - 1) / 22;
        if (g > levels) break;
        int within = (field - 1) % 22;
        if (within >= 20 || within % 4 == 0 || within % 4 == 3) continue;
        int at = SCORE_ROW * g + within / 4;
        size_t length = (end == String::npos ? answer.size() : end) - start;
        if (within % 4 == 1)
            bb_zump_ZUMP_OnName[at] = bb_zump_PlainText(answer.substr(start, std::min(length, kNameLength)));
        else
            bb_zump_ZUMP_OnScore[at] = ShownScore(answer.substr(start, std::min(length, kNumberLength)));
    }
    return 0;
}
