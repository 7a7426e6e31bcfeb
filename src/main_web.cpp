// The page's entry: the score server the page names, the data check, then
// the game's application on the browser host. main returns at once; the
// browser runs the frames from then on.
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/webgame.h"
#include "startup.h"

namespace {

// The page's origin ("https://host:port", "null" for a file) and its query.
// clang-format off
EM_JS(char*, bb_web_location, (int part), {
    var text = part == 0 ? location.origin : location.search;
    var bytes = lengthBytesUTF8(text) + 1;
    var out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});
// clang-format on

std::string PagePart(int part) {
    char* text = bb_web_location(part);
    std::string out = text;
    std::free(text);
    return out;
}

}  // namespace

int main(int argc, const char** argv) {
    glfwSetErrorCallback(BBGlfwGame::OnGlfwError);
    if (!glfwInit()) {
        bbPrint(u"glfwInit failed");
        return 1;
    }
    BBWebGame* game = new BBWebGame();
    // The same checks as a desktop start; the page has no command line, so
    // this is the data folder's.
    std::string unused;
    int code = bb_startup_Prepare(argc, argv, &unused);
    if (code >= 0) {
        game->End(bbRuntimeError());
        return code;
    }
    std::string error;
    bb_startup_ChooseScoreServer(bb_startup_PageScoreServer(PagePart(0), PagePart(1), &error));
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    try {
        bb_std_main(argc, argv);
        if (game->Delegate()) game->Run();
    } catch (const bbThrowable& thrown) {
        game->Die(thrown);
    } catch (const bbRuntimeError& stop) {
        game->End(stop);
    }
    return 0;
}
