// The process entry: the command line, then the game's application.
#include "host/glfwgame.h"
#include "startup.h"

int main(int argc, const char** argv) {
    std::string server;
    int code = bb_startup_Prepare(argc, argv, &server);
    if (code >= 0) return code;
    bb_startup_ChooseScoreServer(server);
    BBTarvikGame::Main(argc, argv, bb_std_main);
    return 0;
}
