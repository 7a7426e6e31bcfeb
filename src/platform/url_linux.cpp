// Opening a URL in the desktop's browser on Linux.
#include "platform/platform.h"

#include <spawn.h>

extern char** environ;

void plat_OpenUrl(const std::string& url) {
    // Not waited for: xdg-open hands the URL to the browser and ends; its
    // finished process lingers until the game exits, harmless for a call
    // made a handful of times at most.
    char prog[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog, &arg[0], nullptr};
    pid_t pid;
    posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ);
}
