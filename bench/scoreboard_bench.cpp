// The scoreboard's share of a menu frame (both boards queued) and the
// reading of a full online answer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/app.h"
#include "game/flow_globals.h"
#include "game/mygame.h"
#include "graphics/graphics.h"
#include "host/bbgame.h"
#include "net/asyncevent.h"
#include "scoremsg/score_message.h"
#include "shell/zump_profile.h"
#include "shell/zump_scoreboard.h"
#include "shell/zump_screen.h"
#include "shell/zump_text.h"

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
    bb_zump_ZUMP_MenuPos[MENU_COURSE] = selected;
    bb_zump_ZUMP_MenuPos[MENU_LIST_COUNT] = 9;
}

void BM_DrawBothBoards(benchmark::State& state) {
    SetUpBoards(4);
    c_MyGame game;
    game.p_ManageOnline(FullAnswer());
    for (int k = 0; k < 10; ++k) bb_zump_ZUMP_Score[100 + k] = 123456 - 1000 * k;
    for (auto _ : state) {
        bb_zump_Sprtup = 0;
        bb_zump_Draw_Scoreboard(400, 410, 0, 0);
        benchmark::DoNotOptimize(bb_zump_Sprtup);
    }
}
BENCHMARK(BM_DrawBothBoards);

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
