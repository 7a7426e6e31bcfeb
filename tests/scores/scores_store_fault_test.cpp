// The score server over a PostgreSQL that hangs (every process stopped with
// SIGSTOP) and one restarted under it: requests that need no database are
// answered as ever, submissions are refused with 503 within the store's
// time-out, and once the database is back every submission is stored again,
// the sessions it broke being connected anew. A request waiting for the store
// is held aside, not taken for a slow client.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "scoremsg/score_message.h"
#include "support/score_server.h"

namespace {

// The request target of a game's submission: player n with one total on
// the first course.
std::string Submission(int n, int total) {
    int table[scoremsg::kScrambleSize];
    scoremsg::BuildScrambleTable(scoremsg::kGolfKeyword, scoremsg::kGolfGameNumber, table);
    std::string id = std::to_string(60000000000000000LL + n);
    std::string name = "Frozen " + std::to_string(n);
    name.resize(scoremsg::kNameLength, ' ');
    scoremsg::CourseBest courses[scoremsg::kCourses] = {{total, 0}};
    std::u16string message =
        scoremsg::BuildMessage(std::u16string(id.begin(), id.end()), std::u16string(name.begin(), name.end()),
                               scoremsg::kGolfGameNumber, 1, 0, courses, scoremsg::kCourses);
    std::u16string sent = scoremsg::Escape(scoremsg::Scramble(table, message));
    return "//Scores.php?Game=0525&Score=" + std::string(sent.begin(), sent.end());
}

// The statuses of submissions sent all at once, each waiting at most
// timeoutMs for its answer (0: none came).
std::vector<int> SubmitTogether(int port, int first, int count, int timeoutMs) {
    std::vector<int> statuses((size_t)count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            std::string request = "GET " + Submission(first + i, 100 + first + i) +
                                  " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
            statuses[(size_t)i] = HttpStatus(HttpExchange(port, request, timeoutMs));
        });
    for (std::thread& t : threads) t.join();
    return statuses;
}

}  // namespace

TEST(ScoreServerStoreFaults, AFrozenThenRestartedPostgresqlCostsOnlySubmissionsAndOnlyWhileItLasts) {
    PostgresScratch postgres;
    std::string error;
    ASSERT_TRUE(postgres.Start(error)) << error;
    std::string url = postgres.NewDatabase(error);
    ASSERT_TRUE(error.empty()) << error;
    ScratchFolder folder;
    ScoreServerProcess server;
    // The store gets longer than a head may take and than an answer may
    // stand still, so a waiting request the connection guard mistook for a
    // slow client would get 408 or be cut, not 503.
    ASSERT_TRUE(server.Start({"--store", url, "--rate-limit", "0", "--store-timeout", "3", "--store-connections", "2",
                              "--head-timeout", "1"},
                             folder.Path() + "/server.log"));
    EXPECT_EQ(SubmitTogether(server.Port(), 1, 1, 10000), std::vector<int>{200});
    auto health = [&] { return HttpExchange(server.Port(), "GET /health HTTP/1.0\r\n\r\n", 10000); };
    EXPECT_EQ(HttpStatus(health()), 200);

    ASSERT_TRUE(postgres.Freeze());
    // Nothing here waits for the database: these come back while it hangs.
    EXPECT_EQ(HttpStatus(HttpGet(server.Port(), "/index.html")), 404);
    EXPECT_EQ(HttpStatus(HttpGet(server.Port(), "/Scores.php?Game=0525&Score=garbled")), 400);
    EXPECT_EQ(HttpStatus(HttpExchange(server.Port(), "POST /Scores.php HTTP/1.0\r\nContent-Length: 0\r\n\r\n")), 405);
    // Every submission is refused within the three seconds the store gets,
    // and a few more for a loaded machine: none goes unanswered. Health says
    // the store is down.
    EXPECT_EQ(SubmitTogether(server.Port(), 10, 6, 9000), std::vector<int>(6, 503));
    std::string answer = health();
    EXPECT_EQ(HttpStatus(answer), 503) << answer;
    EXPECT_EQ(HttpBody(answer), "the store does not answer\n");
    postgres.Thaw();

    // The sessions given up while it hung are connected again.
    EXPECT_EQ(SubmitTogether(server.Port(), 20, 4, 10000), std::vector<int>(4, 200));
    EXPECT_EQ(HttpStatus(health()), 200);

    // A restart ends every session: the first statement on each fails, is
    // retried on a new session and stored.
    ASSERT_TRUE(postgres.Restart(error)) << error;
    EXPECT_EQ(SubmitTogether(server.Port(), 30, 8, 10000), std::vector<int>(8, 200));

    std::string stored = postgres.Query(url, "SELECT count(*) FROM players WHERE user_id >= '60000000000000020'", error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(stored, "12\n");
    EXPECT_EQ(server.Stop(), 0);
}
