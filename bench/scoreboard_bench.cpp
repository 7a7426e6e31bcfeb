// The scoreboard's share of a menu frame (both boards queued), also after the
// largest answer a server may send, the reading of a full online answer, and
// what submissions to a server that never answers leave behind.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/app.h"
#include "game/flow_globals.h"
#include "game/mygame.h"
#include "graphics/graphics.h"
#include "host/bbgame.h"
#include "net/asyncevent.h"
#include "net/socket.h"
#include "scoremsg/score_message.h"
#include "shell/zump_profile.h"
#include "shell/zump_scoreboard.h"
#include "shell/zump_screen.h"
#include "shell/zump_text.h"
#include "startup.h"
#include "../tests/support/proc_self.h"

namespace {

void PutImage(int slot, int frames, int size) {
    c_Image* image = new c_Image();
    image->m_width = image->m_height = size;
    image->m_frames.resize((size_t)frames);
    bb_zump_ZUMP_Img[slot] = image;
    bb_zump_ZUMP_ImgD[slot] = frames;
}

String FullAnswer() {
    std::string text = "OnlineScores{";
    for (int g = 1; g <= 9; ++g) {
        for (int k = 0; k < 5; ++k)
            text += "1{Player" + std::to_string(g * 10 + k) + "{" + std::to_string(100000 * g + k) + "{x{";
        text += "a{b{";
    }
    return bbStringFromUtf8(text);
}

// The shell at start-up with the boards' images and a course selected in the
// menu; the host gives the boards their clock.
void SetUpBoards(int selected) {
    static BBGame* host = new BBGame();
    (void)host;
    bbInit();
    PutImage(99, 128, 64);
    PutImage(82, 1, 256);
    PutImage(74, 16, 32);
    bb_zump_ZUMP_Font = 99;
    bb_zump_ZUMP_MenuPos[2] = selected;
    bb_zump_ZUMP_MenuPos[12] = 9;
}

// Queues both boards of course 5 every iteration, after the given answer.
void DrawBoards(benchmark::State& state, const String& answer) {
    SetUpBoards(4);
    bb_zump_ZUMP_Levels = 9;
    c_MyGame game;
    game.p_ManageOnline(answer);
    for (int k = 0; k < 10; ++k) bb_zump_ZUMP_Score[100 + k] = 123456 - 1000 * k;
    for (auto _ : state) {
        bb_zump_Sprtup = 0;
        bb_zump_Draw_Scoreboard(400, 410, 0, 0);
        benchmark::DoNotOptimize(bb_zump_Sprtup);
    }
    state.counters["records"] = bb_zump_Sprtup;
}

void BM_DrawBothBoards(benchmark::State& state) { DrawBoards(state, FullAnswer()); }
BENCHMARK(BM_DrawBothBoards);

// The same frame after the largest answer a response may carry: five names
// of 209,000 characters on the course shown.
void BM_DrawBothBoardsLargestAnswer(benchmark::State& state) {
    std::string text = "OnlineScores{";
    for (int g = 1; g <= 4; ++g) text += "1{a{1{x{1{b{2{x{1{c{3{x{1{d{4{x{1{e{5{x{a{b{";
    for (int k = 0; k < 5; ++k) text += "1{" + std::string(209000, (char)('a' + k)) + "{-2147483648{x{";
    DrawBoards(state, bbStringFromUtf8(text));
}
BENCHMARK(BM_DrawBothBoardsLargestAnswer);

// A player confirming a name 100 times against a server that takes the
// connections and never answers (it never even accepts them): each
// confirmation forces a submission, followed by three updates' event passes.
// Reports the threads, descriptors and heap still held afterwards.
void BM_ForcedSendsToASilentServer(benchmark::State& state) {
    static BBGame* host = new BBGame();
    (void)host;
    bbInit();
    bb_zump_SetGameNumber(525);
    bb_zump_ZUMP_AllowName = 1;
    bb_zump_ZUMP_Levels = 9;
    const char* name = "Bramble Ace  ";
    for (int i = 0; i < 13; ++i) bb_zump_ZUMP_Username[i] = name[i] - 32;
    BBSocket silent;
    silent.Open(2);
    silent.Bind(u"127.0.0.1", 0);
    silent.Listen(256);
    BBSocketAddress address;
    silent.GetLocalAddress(&address);
    bb_zump_ZUMP_ScoreServer = u"http://127.0.0.1:" + bbStringFromInt(address.Port());
    c_MyGame game;
    const int threads = ProcSelfCount("task"), files = ProcSelfCount("fd");
    const size_t heap = mallinfo2().uordblks;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            bb_zump_ZUMP_CanSend = 1;
            game.p_SendScores(0);
            for (int pass = 0; pass < 3; ++pass) {
                bb_asyncevent_UpdateAsyncEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    state.counters["threads"] = ProcSelfCount("task") - threads;
    state.counters["descriptors"] = ProcSelfCount("fd") - files;
    state.counters["heap_kB"] = (double)(mallinfo2().uordblks - heap) / 1024.0;
    state.counters["event_sources"] = (double)bb_asyncevent__sources.size();
}
BENCHMARK(BM_ForcedSendsToASilentServer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadFullAnswer(benchmark::State& state) {
    bbInit();
    bb_zump_ZUMP_Levels = 9;
    c_MyGame game;
    String answer = FullAnswer();
    for (auto _ : state) {
        game.p_ManageOnline(answer);
        benchmark::DoNotOptimize(bb_zump_ZUMP_OnScore[180]);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)answer.size() * 2);
}
BENCHMARK(BM_ReadFullAnswer);

// From the game's submission to its board being queued for drawing, against
// the score server at BRAMBLEWICK_SCORES_BENCH_URL (http://127.0.0.1:PORT):
// request, the server's commit and board, the answer read into the tables.
void BM_SubmissionToBoardShown(benchmark::State& state) {
    const char* url = std::getenv("BRAMBLEWICK_SCORES_BENCH_URL");
    if (!url) {
        state.SkipWithError("set BRAMBLEWICK_SCORES_BENCH_URL to a running score server");
        return;
    }
    SetUpBoards(0);
    bb_zump_SetGameNumber(scoremsg::kGolfGameNumber);
    bb_zump_SetKeyword(scoremsg::kGolfKeyword);
    bb_zump_ZUMP_AllowName = 1;
    bb_zump_ZUMP_Levels = 9;
    const char name[] = "Bench Player ";
    for (int i = 0; i < 13; ++i) bb_zump_ZUMP_Username[i] = name[i] - 32;
    bb_zump_ZUMP_UserIDA = 31415926;
    bb_zump_ZUMP_UserIDB = 535897932;
    bb_zump_ZUMP_Score[20] = 150;
    bb_zump_ZUMP_ScoreServer = bbStringFromUtf8(url);
    c_MyGame game;
    for (auto _ : state) {
        bb_zump_ZUMP_OnlineBoard = 0;
        bb_zump_ZUMP_CanSend = 1;
        game.p_SendScores(0);
        while (bb_zump_ZUMP_CanSend == 0) bb_asyncevent_UpdateAsyncEvents();
        if (bb_zump_ZUMP_OnlineBoard != 1) {
            state.SkipWithError("the server sent no board");
            return;
        }
        bb_zump_Sprtup = 0;
        bb_zump_Draw_Scoreboard(400, 410, 0, 0);
        benchmark::DoNotOptimize(bb_zump_Sprtup);
    }
}
BENCHMARK(BM_SubmissionToBoardShown)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
