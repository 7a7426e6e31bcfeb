#include "game/mygame.h"

#include "game/world.h"
#include "shell/zump_flow.h"

c_MyGame* bb_mygame_game = nullptr;

c_MyGame* c_MyGame::m_new() {
    c_App::m_new();
    bb_mygame_game = this;
    return this;
}

// The world's methods hand over to the tables and the generator in world.cpp.

int c_MyGame::p_NewLevel() {
    m_hole = m_hole + 1;
    bb_world_GenerateHole(bb_zump_ZUMP_GameType, m_hole);
    return 0;
}

int c_MyGame::p_Put(int x, int y, int value, int layer) {
    bb_world_Put(x, y, value, layer);
    return 0;
}

int c_MyGame::p_is(int x, int y, int layer) { return bb_world_Is(x, y, layer); }
