// bramblewick-scoreload: loads a score server on this machine the way many
// games would, while a crowd of idle connections sits on it, and reports
// what it saw. A developer tool: it only ever talks to 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "scoremsg/score_message.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each field is set by the option of the matching name in ReadSettings. A pid of zero means no
// memory figures are read.
struct Settings {
    int port = 8525;
    int clients = 64;
    int idle = 1000;
    int requests = 50;   // per client
    int players = 5000;  // distinct user ids to submit as
    int timeoutMs = 10000;
    int pid = 0;  // the server's, to report its memory
};

// Opens a blocking TCP connection to the loopback address. It returns the descriptor, or -1 with
// nothing left open if socket or connect fails.
int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (sockaddr*)&address, sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One request as the game makes it: a new connection, HTTP/1.0, read to the
// close. True when the answer is a board.
bool Exchange(int port, const std::string& request, int timeoutMs) {
    int fd = Connect(port);
    if (fd < 0) return false;
    // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE. A short send counts
    // as failure and skips the read loop.
    bool ok = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == (ssize_t)request.size();
    std::string answer;
    char buffer[8192];
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ok) {
        // The deadline is fixed once, before the loop, so the timeout bounds the whole exchange
        // rather than each read.
        int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p = {fd, POLLIN, 0};
        // A passed deadline, a poll timeout or a poll error marks the request failed.
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            ok = false;
            break;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // A return of 0 is the server closing, which ends an HTTP/1.0 answer. The answer is then
        // judged on the bytes received.
        if (n <= 0) break;
        answer.append(buffer, (size_t)n);
    }
    close(fd);
    // The body starts after the first blank line. Success needs a "HTTP/1.1 200" status line and
    // the 12 characters after the blank line equal to kAnswerTag.
    size_t body = answer.find("\r\n\r\n");
    return ok && answer.compare(0, 9, "HTTP/1.1 ") == 0 && answer.compare(9, 3, "200") == 0 &&
           body != std::string::npos && answer.compare(body + 4, 12, scoremsg::kAnswerTag) == 0;
}

// The request of player i, with totals drawn from its number.
std::string Request(const int* table, int i) {
    char id[32];
    // The id is 100000000 plus the player number, zero-padded to 17 digits, so every player gets a
    // distinct id of fixed width.
    std::snprintf(id, sizeof id, "%017d", 100000000 + i);
    std::string name = "Load " + std::to_string(i);
    // The name is padded with spaces or cut to exactly kNameLength characters.
    name.resize(scoremsg::kNameLength, ' ');
    scoremsg::CourseBest courses[scoremsg::kCourses];
    // Seeding from i makes each player's totals the same on every run.
    unsigned seed = (unsigned)i * 2654435761u;
    for (scoremsg::CourseBest& c : courses) {
        // One linear congruential step per course. The upper bits modulo 226 give a score from 0
        // to 225.
        seed = seed * 1664525u + 1013904223u;
        c = {(int)(seed >> 8) % 226, 0};
    }
    std::u16string message =
        scoremsg::BuildMessage(std::u16string(id, id + 17), std::u16string(name.begin(), name.end()),
                               scoremsg::kGolfGameNumber, 1, 0, courses, scoremsg::kCourses);
    // The message is scrambled with the table built in main and then escaped. Each char16_t is
    // narrowed to one char of the URL.
    std::u16string sent = scoremsg::Escape(scoremsg::Scramble(table, message));
    return "GET //Scores.php?Game=0525&Score=" + std::string(sent.begin(), sent.end()) +
           " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
}

// Resident memory of a process in KiB, 0 when unknown.
long ResidentKiB(int pid) {
    // Reads the Linux /proc status file. The VmRSS number is in kB, and atol stops at the unit
    // suffix.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return 0;
}

bool ReadSettings(int argc, char** argv, Settings& s) {
    const struct {
        const char* name;
        int* value;
    } options[] = {
        {"--port", &s.port},       {"--clients", &s.clients},      {"--idle", &s.idle}, {"--requests", &s.requests},
        {"--players", &s.players}, {"--timeout-ms", &s.timeoutMs}, {"--pid", &s.pid},
    };
    for (int i = 1; i < argc; ++i) {
        bool known = false;
        for (const auto& o : options) {
            // An option given as the last argument, with no value after it, is not matched, so it
            // leads to the usage message.
            if (std::strcmp(argv[i], o.name) != 0 || i + 1 >= argc) continue;
            *o.value = std::atoi(argv[++i]);
            known = true;
        }
        if (!known) {
            std::fprintf(stderr,
                         "usage: bramblewick-scoreload [--port N] [--clients N] [--idle N] [--requests N]"
                         " [--players N] [--timeout-ms N] [--pid SERVER_PID]\n");
            return false;
        }
    }
    // Clients, players and requests must each be positive.
    return s.clients > 0 && s.players > 0 && s.requests > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    if (!ReadSettings(argc, argv, s)) return 2;
    rlimit files;
    // Raises the soft limit on open files to the hard limit, because the idle crowd and the
    // clients together hold many descriptors. A failure here is ignored.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    int table[scoremsg::kScrambleSize];
    scoremsg::BuildScrambleTable(scoremsg::kGolfKeyword, scoremsg::kGolfGameNumber, table);
    std::vector<std::string> requests;
    // All requests are built before any load starts, so the cost of scrambling is left out of the
    // timings.
    for (int i = 0; i < s.players; ++i) requests.push_back(Request(table, i));

    long before = s.pid ? ResidentKiB(s.pid) : 0;
    // Idle connections: half never say anything, half stop halfway through
    // their request line.
    std::vector<int> idle;
    for (int i = 0; i < s.idle; ++i) {
        int fd = Connect(s.port);
        if (fd < 0) break;
        // Odd-numbered connections send the first 23 bytes of a request line and then stop.
        if (i % 2) send(fd, "GET /Scores.php?Game=05", 23, MSG_NOSIGNAL);
        idle.push_back(fd);
    }
    // The pause comes before the second memory reading, so the server can accept the idle
    // connections before it is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    long withIdle = s.pid ? ResidentKiB(s.pid) : 0;

    std::vector<std::vector<double>> latencies((size_t)s.clients);
    std::atomic<int> failed{0};
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < s.clients; ++c) {
        threads.emplace_back([&, c] {
            for (int r = 0; r < s.requests; ++r) {
                // Client c starts at request c*requests and wraps modulo players. With 64 clients
                // of 50 requests and 5000 players, each of the 3200 requests uses a different
                // player.
                const std::string& request = requests[(size_t)(c * s.requests + r) % requests.size()];
                auto sent = Clock::now();
                if (!Exchange(s.port, request, s.timeoutMs)) ++failed;
                // Each thread writes only its own latency vector, so no lock is needed; failed is
                // atomic because every thread adds to it.
                latencies[(size_t)c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
        });
    }
    for (std::thread& t : threads) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Idle connections the server still holds (it may time out the silent ones).
    int open = 0;
    for (int fd : idle) {
        pollfd p = {fd, POLLIN, 0};
        // A zero-wait poll returning 0 means nothing is readable: no data has arrived and the
        // server has not closed, so the connection counts as still open.
        if (poll(&p, 1, 0) == 0) ++open;
        close(fd);
    }

    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // Picks the percentile by truncating q times the count: with 3200 samples, q 0.99 gives index
    // 3168.
    auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, (size_t)(q * all.size()))]; };
    std::printf("requests %zu failed %d seconds %.2f rps %.0f p50_ms %.2f p99_ms %.2f max_ms %.2f\n", all.size(),
                failed.load(), seconds, all.size() / seconds, at(0.5), at(0.99), all.empty() ? 0.0 : all.back());
    std::printf("idle_opened %zu idle_still_open %d", idle.size(), open);
    if (s.pid) std::printf(" server_rss_kib_before %ld with_idle %ld", before, withIdle);
    std::printf("\n");
    // Exits with 1 if any request failed or fewer idle connections opened than asked for; bad
    // arguments returned 2 earlier.
    return failed.load() == 0 && (int)idle.size() == s.idle ? 0 : 1;
}
