// bramblewick-scores: the score server the game submits its best totals to.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>

#include "scores/admin.h"
#include "scores/options.h"
#include "scores/server.h"
#include "scores/store.h"

int main(int argc, char** argv) {
    Options options;
    Parsed parsed = ParseOptions(argc, argv, options);
    if (parsed != Parsed::Run) return parsed == Parsed::Exit ? 0 : 2;
    if (!options.command.empty()) return RunCommand(options);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    // Every connection is a descriptor: take all the system allows.
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // The signals that stop the server are taken by this thread alone,
    // waiting below; the request threads start with them blocked.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    std::unique_ptr<ScoreStore> store = OpenStore(options.store, options.threads, error);
    if (!store) {
        std::fprintf(stderr, "bramblewick-scores: %s\n", error.c_str());
        return 1;
    }
    ScoreServer server(options, *store);
    if (!server.Start(error)) {
        std::fprintf(stderr, "bramblewick-scores: %s\n", error.c_str());
        return 1;
    }
    std::printf("bramblewick-scores: listening at %s\n", server.Address().c_str());

    int received = 0;
    sigwait(&stop, &received);
    std::printf("bramblewick-scores: stopping\n");
    server.Stop();
    return 0;
}
