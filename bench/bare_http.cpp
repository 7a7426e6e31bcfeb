// The yardstick of the score server's HTTP side: libmicrohttpd set up as the
// server sets it up (a pool of epoll threads, the same limits), answering
// every request at once with one fixed board and touching no store.
// Prints "listening at 127.0.0.1:PORT" and stops on SIGTERM or SIGINT.
//   bare-http [PORT, default 0: any free one] [THREADS, default 4]
#include <microhttpd.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_board;

MHD_Result Answer(void*, MHD_Connection* connection, const char*, const char*, const char*, const char*,
                  size_t* uploadSize, void**) {
    *uploadSize = 0;
    MHD_Response* response =
        MHD_create_response_from_buffer(g_board.size(), (void*)g_board.data(), MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
    MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned port = argc > 1 ? (unsigned)std::atoi(argv[1]) : 0;
    unsigned threads = argc > 2 ? (unsigned)std::atoi(argv[2]) : 4;
    // Nine courses of five places, as long as a full board.
    g_board = "OnlineScores{";
    for (int g = 1; g <= 9; ++g) {
        for (int k = 0; k < 5; ++k) g_board += std::to_string(k + 1) + "{Player Name  {" + std::to_string(200 - k) + "{0{";
        g_board += "0{0{";
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC, (uint16_t)port, nullptr, nullptr, &Answer,
        nullptr, MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT, 2048u,
        MHD_OPTION_CONNECTION_TIMEOUT, 300u, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u, MHD_OPTION_END);
    if (!daemon) {
        std::fprintf(stderr, "bare-http: cannot listen at port %u\n", port);
        return 1;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    std::printf("bare-http: listening at 127.0.0.1:%u\n", info ? info->port : 0);
    std::fflush(stdout);
    int received = 0;
    sigwait(&stop, &received);
    MHD_stop_daemon(daemon);
    return 0;
}
