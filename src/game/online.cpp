// Score submission to the score server and the reading of its answer into the
// online best-score tables.
#include <vector>

#include "game/online.h"

#include "game/mygame.h"
#include "host/bbgame.h"
#include "net/http.h"
#include "scoremsg/score_message.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_scoreboard.h"
#include "shell/zump_text.h"

static_assert((int)SCORE_PLACES == (int)scoremsg::kPlaces, "the online board holds the answer's places");

namespace {

const String kPlaceholderName = u"Enter Name   ";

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

    String base = bb_zump_ZUMP_ScoreServer + bbStringFromAscii(scoremsg::kExchangePath) + u'?' +
                  bbStringFromAscii(scoremsg::kGameParameter) + u'=' + scoremsg::FourDigits(bb_zump_ZUMP_GameNum) +
                  u'&' + bbStringFromAscii(scoremsg::kMessageParameter) + u'=';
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
    const bool answered = scoremsg::StartsWithAnswerTag(response);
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

    // The boards an answer fills, kept for the whole run.
    static scoremsg::AnswerCourse boards[ZUMP_SCORE_ROWS - 1];
    int levels = bb_zump_ZUMP_Levels < ZUMP_SCORE_ROWS ? bb_zump_ZUMP_Levels : ZUMP_SCORE_ROWS - 1;
    if (!scoremsg::ParseAnswer(answer, levels, boards)) {
        bb_zump_ZUMP_OnlineBoard = 0;
        return 0;
    }
    // Names are drawn on one line with no button icons.
    for (int g = 1; g <= levels; ++g) {
        for (int k = 0; k < SCORE_PLACES; ++k) {
            const scoremsg::AnswerPlace& place = boards[g - 1].places[k];
            bb_zump_ZUMP_OnName[SCORE_ROW * g + k] = bb_zump_PlainText(place.name);
            bb_zump_ZUMP_OnScore[SCORE_ROW * g + k] = place.score;
        }
    }
    return 0;
}
