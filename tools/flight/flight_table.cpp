#include "flight_table.h"

#include <cstdio>

#include "app/app.h"
#include "app/input_device.h"
#include "game/flow_globals.h"
#include "game/guide.h"
#include "game/mygame.h"
#include "game/world.h"
#include "host/bbgame.h"
#include "host/host_codes.h"
#include "shell/zump_screen.h"
#include "startup.h"

namespace {

const int BALL_CELL = 250;

// Each shot: the terrain the ball lies on and the terrain of the three other
// cells within a cell of it. The ball sits near the corner of its own cell,
// so the later cells are closer to it; the sample must still come from the
// first cell of the scan.
struct Shot {
    const char* name;
    int terrain, around;
};
const Shot kShots[] = {
    {"empty", TERRAIN_EMPTY, TERRAIN_FAIRWAY},
    {"fairway", TERRAIN_FAIRWAY, TERRAIN_GREEN},
    {"rough", TERRAIN_ROUGH, TERRAIN_FAIRWAY},
    {"green", TERRAIN_GREEN, TERRAIN_FAIRWAY},
};

// Updates after the thwack that are recorded: the climb, the fall, the roll,
// and rest, where terrain friction would push the speed below zero.
const int kSampled[] = {0, 1, 2, 5, 10, 20, 40, 60, 80, 100, 120, 140};

BBGame* g_host = nullptr;
c_InputDevice* g_input = nullptr;
c_MyGame* g_game = nullptr;

// A shot's game, the delegate it gave the host, and its input go once the
// shot is recorded.
void EndShot() {
    if (g_game) {
        delete g_host->Delegate();
        g_host->SetDelegate(nullptr);
        delete g_game;
        g_game = nullptr;
    }
    delete g_input;
    g_input = nullptr;
}

void Update() {
    g_input->p_BeginUpdate();
    g_game->p_OnUpdate();
    g_input->p_EndUpdate();
}

void Press(bool down) { g_input->p_KeyEvent(down ? c_BBGameEvent::KeyDown : c_BBGameEvent::KeyUp, KEY_SPACE); }

// A game of course 1 whose hole is replaced by a field round the ball, with
// the hole far away and the flight scale cleared as on a fresh record.
void StartShot(const Shot& shot) {
    if (!g_host) g_host = new BBGame();
    bbInit();
    g_input = (new c_InputDevice())->m_new();
    bb_input_SetInputDevice(g_input);
    bb_app_ValidateDeviceWindow(false);
    g_game = (new c_MyGame())->m_new();
    g_game->p_OnCreate();
    bb_zump_ZUMP_Loader = 0;
    bb_zump_ZUMP_GameType = 1;
    bb_zump_ZUMP_GameMode = 11;
    Update();
    // A fresh profile opens the course with the help card; the shot is played
    // with it closed, as a player does after reading it.
    bb_guide_HelpCard = 0;

    for (int y = BALL_CELL - 40; y <= BALL_CELL + 40; ++y) {
        for (int x = BALL_CELL - 40; x <= BALL_CELL + 40; ++x) {
            float* cell = &bb_zump_grid[bb_world_Cell(x, y)];
            cell[0] = (float)shot.around;
            cell[5] = 0;
        }
    }
    bb_zump_grid[bb_world_Cell(BALL_CELL, BALL_CELL)] = (float)shot.terrain;
    float* plr = bb_zump_plr;
    plr[1] = plr[2] = BALL_CELL + 0.875f;
    plr[11] = plr[12] = 0;
    plr[21] = plr[1] - 1.25f;
    plr[22] = plr[2] + 0.5f;
    plr[47] = 0;
    // The camera looks at the ball, so the scan of the visible cells finds it.
    bb_zump_aimx = bb_zump_scrx = plr[1] * 19.9f - (float)(bb_zump_jscrw / 2 - 32);
    bb_zump_aimy = bb_zump_scry = plr[2] * 19.9f - (float)(bb_zump_jscrh / 2);
}

void Record(std::vector<FlightSample>& table, const char* shot, int update) {
    const float* plr = bb_zump_plr;
    table.push_back({shot, update, plr[1], plr[2], plr[4], plr[7]});
}

}  // namespace

std::vector<FlightSample> bb_flight_Table() {
    std::vector<FlightSample> table;
    for (const Shot& shot : kShots) {
        StartShot(shot);
        // At rest before the thwack: the sample, friction on a resting ball.
        Update();
        Record(table, shot.name, -2);
        // The first press starts the meter; the second, after a release,
        // strikes when it has run 20 updates (meter 30, strength 11.5).
        Press(true);
        Update();
        Press(false);
        Update();
        Record(table, shot.name, -1);
        for (int n = 0; n < 17; ++n) Update();
        Press(true);
        Update();
        Press(false);
        int update = 0;
        for (int sampled : kSampled) {
            for (; update < sampled; ++update) Update();
            Record(table, shot.name, update);
        }
        EndShot();
    }
    return table;
}

std::string bb_flight_TableText(const std::vector<FlightSample>& table) {
    std::string out;
    char line[160];
    for (const FlightSample& s : table) {
        std::snprintf(line, sizeof line, "%s %d %.9g %.9g %.9g %.9g\n", s.shot, s.update, (double)s.x, (double)s.y,
                      (double)s.speed, (double)s.height);
        out += line;
    }
    return out;
}
