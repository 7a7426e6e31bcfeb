// The process entry: the command line, then the game's application.
#include "game/mygame.h"
#include "host/glfwgame.h"
#include "startup.h"

namespace {
std::string g_scoreServer;

// Runtime start-up and creation of the game's application; called once by Main.
void bb_std_main(int argc, const char** argv) {
    bbStartRuntime(argc, argv);
    bb_startup_ApplyScoreServer(g_scoreServer);
    (new c_MyGame())->m_new();
}
}  // namespace

int main(int argc, const char** argv) {
    int code = bb_startup_Prepare(argc, argv, &g_scoreServer);
    if (code >= 0) return code;
    BBTarvikGame::Main(argc, argv, bb_std_main);
    return 0;
}
