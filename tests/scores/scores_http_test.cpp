// The score server as a web server on the open internet, run as its own
// process on loopback addresses: connections kept for browsers and closed
// for the game, an answer to every request however broken, logs no client
// can forge, X-Forwarded-For believed only from trusted proxies, and slow
// or many clients unable to keep others from their answers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/score_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (bounded) until the file holds the text; the file's content then.
std::string WaitForText(const std::string& path, const std::string& text) {
    std::string content;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        content = ReadFile(path);
        if (content.find(text) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return content;
}

// Waits (bounded) until every thread of the process has stopped.
bool WaitUntilStopped(pid_t pid) {
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        size_t end = stat.rfind(')');
        if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string Get(const std::string& target, const std::string& headers = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

}  // namespace

class ScoreServerHttp : public ::testing::Test {
protected:
    ScratchFolder folder;
    ScoreServerProcess server;
    std::string log;

    bool Start(std::vector<std::string> options) {
        log = folder.Path() + "/server.log";
        options.insert(options.begin(), {"--store", "sqlite:" + folder.Path() + "/scores.db"});
        return server.Start(options, log);
    }
};

TEST_F(ScoreServerHttp, KeepsHttp11ConnectionsAndAnswersPipelinedRequestsInOrder) {
    ASSERT_TRUE(Start({}));
    // Three requests in one write; the last asks for the close.
    HttpConnection browser(server.Port());
    browser.Send(Get("/health") + Get("/missing") + Get("/Scores.php?Game=0524", "Connection: close\r\n"));
    std::string answers = browser.ReadAll();
    size_t first = answers.find("HTTP/1.1 200 OK"), second = answers.find("HTTP/1.1 404 Not Found"),
           third = answers.find("HTTP/1.1 400 Bad Request");
    ASSERT_NE(first, std::string::npos) << answers;
    ASSERT_NE(second, std::string::npos) << answers;
    ASSERT_NE(third, std::string::npos) << answers;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(answers.find("not a game this server keeps"), std::string::npos) << answers;

    // A kept connection takes its next request after a pause.
    HttpConnection kept(server.Port());
    kept.Send(Get("/health"));
    EXPECT_EQ(HttpStatus(kept.ReadAnswer()), 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kept.Send(Get("/missing"));
    EXPECT_EQ(HttpStatus(kept.ReadAnswer()), 404);

    // The game's HTTP/1.0 request is answered and closed: it reads until the close.
    HttpConnection game(server.Port());
    auto sent = Clock::now();
    game.Send("GET //Scores.php?Game=0525 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    std::string answer = game.ReadAll(20000);
    EXPECT_EQ(HttpStatus(answer), 400) << answer;
    EXPECT_LT(SecondsSince(sent), 5.0) << "the connection was kept";
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ScoreServerHttp, AnswersEveryBrokenRequestInsteadOfDroppingIt) {
    ASSERT_TRUE(Start({}));
    std::string many = "/Scores.php?Game=0525";
    for (int i = 0; i < 300; ++i) many += "&p" + std::to_string(i) + "=1";
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"300 query parameters", Get(many, "Connection: close\r\n"), 400},
        {"4000 empty query parameters", Get("/health?" + std::string(4000, '&'), "Connection: close\r\n"), 400},
        {"a request line of one word", "GARBAGE\r\n\r\n", 400},
        {"a method alone", "GET\r\n\r\n", 400},
        {"no protocol version", "GET /\r\n\r\n", 400},
        {"a protocol no one speaks", "GET / HTTP/9.9\r\n\r\n", 505},
        {"control bytes for a method", "\x01\x1b[2J / HTTP/1.1\r\nHost: a\r\n\r\n", 405},
        {"a header line without a colon", "GET / HTTP/1.1\r\nHost a\r\n\r\n", 400},
        {"a head larger than allowed", Get("/health", "X-Filler: " + std::string(20000, 'a') + "\r\n"), 431},
        {"a target longer than allowed", Get("/" + std::string(20000, 'a')), 414},
        {"binary noise", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 16), 400},
    };
    for (const auto& c : cases) {
        std::string answer = HttpExchange(server.Port(), c.request);
        EXPECT_EQ(HttpStatus(answer), c.status) << c.what << "\n" << answer;
    }

    // A head cut off by the client's own close still gets an answer: 400
    // when the library sees the close, else 408 at the head's deadline
    // (the close may come in one read with the last bytes, and go unseen).
    HttpConnection halfway(server.Port());
    halfway.Send("GET /health HTTP/1.1\r\nHo");
    shutdown(halfway.Fd(), SHUT_WR);
    std::string answer = halfway.ReadAll();
    EXPECT_TRUE(HttpStatus(answer) == 400 || HttpStatus(answer) == 408) << answer;
    // The server is still there for everyone else.
    EXPECT_EQ(HttpStatus(HttpExchange(server.Port(), Get("/health", "Connection: close\r\n"))), 200);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ScoreServerHttp, LogsEveryFieldWithItsControlBytesEscaped) {
    ASSERT_TRUE(Start({}));
    HttpExchange(server.Port(), "G\x1b[31mET /a\x1b]0;owned\x07/\r HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    HttpExchange(server.Port(), "GET /b\x7f\xff\\x1b HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    HttpExchange(server.Port(), Get("/done", "Connection: close\r\n"));
    std::string text = WaitForText(log, " /done 404");
    ASSERT_NE(text.find(" /done 404"), std::string::npos) << text;
    // One line per request, and nothing a terminal would act on.
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << (int)(unsigned char)c << "\n" << text;
    EXPECT_NE(text.find("G\\x1b[31mET"), std::string::npos) << text;
    EXPECT_NE(text.find("/b\\x7f\\xff\\x5cx1b"), std::string::npos) << text;
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ScoreServerHttp, BelievesForwardedAddressesOnlyFromTrustedProxies) {
    // One submission per address at a time; two connections per address.
    ASSERT_TRUE(Start({"--trusted-proxy", "127.0.0.1", "--trusted-proxy", "10.9.0.0/16", "--rate-limit", "1",
                       "--rate-burst", "1", "--max-per-address", "2"}));
    auto status = [&](const char* from, const std::string& forwardedFor) {
        HttpConnection c(server.Port(), from);
        std::string headers = "Connection: close\r\n";
        if (!forwardedFor.empty()) headers += "X-Forwarded-For: " + forwardedFor + "\r\n";
        c.Send(Get("/Scores.php?Game=0524", headers));
        return HttpStatus(c.ReadAll());
    };
    const struct {
        const char* what;
        const char* from;
        std::string forwardedFor;
        int status;  // 400: counted and refused as a submission; 429: over its rate
    } cases[] = {
        {"a player behind the proxy", "127.0.0.1", "203.0.113.1", 400},
        {"the same player again", "127.0.0.1", "203.0.113.1", 429},
        {"another player behind it", "127.0.0.1", "203.0.113.2", 400},
        {"the proxy for itself", "127.0.0.1", "", 400},
        {"through two trusted proxies", "127.0.0.1", "203.0.113.3, 10.9.4.4", 400},
        {"the same, now through one", "127.0.0.1", "203.0.113.3", 429},
        {"a spoofed hop before the one that counts", "127.0.0.1", "203.0.113.9, 203.0.113.2", 429},
        {"an unreadable hop leaves the proxy", "127.0.0.1", "not-an-address", 429},
        {"an untrusted peer claiming to forward", "127.0.0.2", "203.0.113.4", 400},
        {"the same peer claiming another", "127.0.0.2", "203.0.113.5", 429},
        {"IPv6 behind the proxy", "127.0.0.1", "2001:db8:1:2::7", 400},
        {"the same /64", "127.0.0.1", "2001:db8:1:2:ffff::1", 429},
        {"another /64", "127.0.0.1", "2001:db8:1:3::7", 400},
    };
    for (const auto& c : cases) EXPECT_EQ(status(c.from, c.forwardedFor), c.status) << c.what;
    std::string text = WaitForText(log, "2001:db8:1:3::7");
    EXPECT_NE(text.find("203.0.113.1 GET /Scores.php 400"), std::string::npos) << text;

    // The per-address cap holds for a client, not for the proxy, which
    // carries many.
    std::vector<std::unique_ptr<HttpConnection>> held;
    for (int i = 0; i < 2; ++i) held.emplace_back(new HttpConnection(server.Port(), "127.0.0.3"));
    for (auto& c : held) {
        c->Send(Get("/health"));
        EXPECT_EQ(HttpStatus(c->ReadAnswer()), 200);
    }
    HttpConnection third(server.Port(), "127.0.0.3");
    third.Send(Get("/health"));
    EXPECT_EQ(third.ReadAll(), "") << "a third connection from one address";
    std::vector<std::unique_ptr<HttpConnection>> viaProxy;
    for (int i = 0; i < 5; ++i) viaProxy.emplace_back(new HttpConnection(server.Port(), "127.0.0.1"));
    for (auto& c : viaProxy) {
        c->Send(Get("/health"));
        EXPECT_EQ(HttpStatus(c->ReadAnswer()), 200);
    }
    EXPECT_EQ(server.Stop(), 0);
}

// A request that has come whole, but that its thread has not read yet
// because a crowd of new connections arrived with it, is answered: the
// crowd makes room at the cap by closing idle connections and each other.
// The server is stopped while the crowd gathers, so its thread finds the
// request and the newcomers all waiting at once.
TEST_F(ScoreServerHttp, ARequestNotYetReadIsNotClosedToMakeRoom) {
    ASSERT_TRUE(Start({"--threads", "1", "--max-connections", "4", "--max-per-address", "0"}));
    // Three kept connections, answered once and now idle: the longest waiting.
    std::vector<std::unique_ptr<HttpConnection>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.emplace_back(new HttpConnection(server.Port()));
        idle.back()->Send(Get("/health"));
        ASSERT_EQ(HttpStatus(idle.back()->ReadAnswer(5000)), 200);
    }

    ASSERT_EQ(kill(server.Pid(), SIGSTOP), 0);
    // Resumed however the test ends.
    std::shared_ptr<void> resume(nullptr, [&](void*) { kill(server.Pid(), SIGCONT); });
    ASSERT_TRUE(WaitUntilStopped(server.Pid()));
    HttpConnection client(server.Port());
    client.Send(Get("/health", "Connection: close\r\n"));
    std::vector<std::unique_ptr<HttpConnection>> crowd;
    for (int i = 0; i < 6; ++i) crowd.emplace_back(new HttpConnection(server.Port()));
    ASSERT_EQ(kill(server.Pid(), SIGCONT), 0);

    std::string answer = client.ReadAll(5000);
    EXPECT_EQ(HttpStatus(answer), 200) << answer;
    EXPECT_NE(WaitForText(log, "closed to make room at the connection cap").find("to make room"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

// Attackers on 40 loopback addresses open as many connections as they may
// and trickle their heads a byte at a time, opening new ones as theirs are
// closed. A normal client sending its request in one write still gets its
// answer within a second, over and over.
TEST_F(ScoreServerHttp, TricklingHeadsFromManyAddressesCannotKeepANormalClientWaiting) {
    rlimit files;
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    ASSERT_GE(files.rlim_cur, 2048u);
    const int kAddresses = 40, kPerAddress = 16;
    ASSERT_TRUE(Start({"--max-connections", "400", "--max-per-address", std::to_string(kPerAddress), "--head-timeout",
                       "3", "--rate-limit", "0"}));

    // One trickler alone hears that its head came too late, once its time is up.
    HttpConnection trickler(server.Port(), "127.0.2.1");
    auto began = Clock::now();
    std::string late;
    for (const char c : std::string("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: zzzzzzzzzzzzzzzzzzzzzz")) {
        trickler.Send(std::string(1, c));
        pollfd p = {trickler.Fd(), POLLIN, 0};
        if (poll(&p, 1, 500) > 0) break;
    }
    late = trickler.ReadAll();
    EXPECT_EQ(HttpStatus(late), 408) << late;
    EXPECT_GE(SecondsSince(began), 2.5);

    std::atomic<bool> stop{false};
    std::atomic<int> opened{0};
    std::thread attack([&] {
        const std::string head = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4000, 'z');
        struct Slow {
            std::unique_ptr<HttpConnection> c;
            size_t sent = 0;
        };
        std::vector<Slow> slow(kAddresses * kPerAddress);
        while (!stop) {
            for (size_t i = 0; i < slow.size() && !stop; ++i) {
                Slow& s = slow[i];
                bool closed = false;
                if (s.c) {
                    pollfd p = {s.c->Fd(), POLLIN, 0};
                    closed = poll(&p, 1, 0) > 0;
                }
                if (!s.c || closed || s.c->Fd() < 0) {
                    std::string from = "127.0.1." + std::to_string(1 + i / kPerAddress);
                    s.c.reset(new HttpConnection(server.Port(), from.c_str()));
                    s.sent = 0;
                    ++opened;
                }
                s.c->Send(head.substr(s.sent++ % head.size(), 1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    // Until the attack holds more than the cap would let in.
    for (auto until = Clock::now() + std::chrono::seconds(30); opened < 600 && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GE(opened.load(), 600);

    // Through several head deadlines of the attackers' connections.
    std::vector<double> waits;
    for (auto until = Clock::now() + std::chrono::seconds(8); Clock::now() < until;) {
        auto sent = Clock::now();
        std::string answer = HttpExchange(server.Port(), Get("/health", "Connection: close\r\n"), 5000);
        waits.push_back(SecondsSince(sent));
        EXPECT_EQ(HttpStatus(answer), 200) << "request " << waits.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    stop = true;
    attack.join();
    ASSERT_GE(waits.size(), 10u);
    for (size_t i = 0; i < waits.size(); ++i) EXPECT_LT(waits[i], 1.0) << "request " << i + 1;
    std::string text = ReadFile(log);
    EXPECT_NE(text.find("127.0.2.1 closed after its request head took too long"), std::string::npos) << text;
    EXPECT_NE(text.find("closed to make room at the connection cap"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

// A client that takes a large file a few bytes at a time is cut off like
// a slow sender; one that reads at speed gets all of it.
TEST_F(ScoreServerHttp, ASlowReaderOfALargeFileIsCutOff) {
    std::string site = folder.Path() + "/site";
    ASSERT_EQ(mkdir(site.c_str(), 0755), 0);
    const size_t kSize = 32u << 20;
    {
        std::ofstream out(site + "/big.data", std::ios::binary);
        std::string block(1 << 20, 'd');
        for (size_t n = 0; n < kSize; n += block.size()) out << block;
    }
    ASSERT_TRUE(Start({"--web", site, "--head-timeout", "1"}));

    std::string whole = HttpExchange(server.Port(), Get("/big.data", "Connection: close\r\n"), 60000);
    EXPECT_EQ(HttpStatus(whole), 200);
    EXPECT_EQ(HttpBody(whole).size(), kSize);

    // A small receive buffer, so that the client's kernel takes little for it.
    int slow = socket(AF_INET, SOCK_STREAM, 0);
    int small = 4096;
    setsockopt(slow, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)server.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(slow, (sockaddr*)&address, sizeof address), 0);
    std::string request = Get("/big.data");
    ASSERT_EQ(send(slow, request.data(), request.size(), 0), (ssize_t)request.size());
    auto start = Clock::now();
    size_t got = 0;
    char buffer[65536];
    // 64 bytes every 100 ms, until the server has had enough...
    const std::string cut = "after taking its answer too slowly";
    while (ReadFile(log).find(cut) == std::string::npos && SecondsSince(start) < 30) {
        ssize_t n = recv(slow, buffer, 64, 0);
        if (n <= 0) break;
        got += (size_t)n;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(ReadFile(log).find(cut), std::string::npos) << "still sending after " << got << " bytes";
    // ...then at speed: what was on its way, and the end.
    auto cutAt = Clock::now();
    for (;;) {
        pollfd p = {slow, POLLIN, 0};
        if (SecondsSince(cutAt) > 10 || poll(&p, 1, 1000) <= 0) break;
        ssize_t n = recv(slow, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got += (size_t)n;
    }
    EXPECT_LT(SecondsSince(cutAt), 10.0) << "the connection stayed open";
    EXPECT_LT(got, kSize / 2);
    close(slow);
    EXPECT_EQ(server.Stop(), 0);
}
