// The score server, run as its own process on 127.0.0.1 over each of its
// stores: the game's own scoreboard code submitting to it as several players,
// the boards surviving restarts and kill -9, and requests it must refuse.
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/mygame.h"
#include "scoremsg/score_message.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_scoreboard.h"
#include "shell/zump_screen.h"
#include "shell/zump_text.h"
#include "support/http_test_server.h"
#include "support/score_server.h"
#include "support/scoreboard_support.h"
#include "support/shell_test_host.h"

using namespace scoreboard_test;

namespace {

enum class Store { Sqlite, Postgres };

struct Player {
    int idA, idB;
    const char* name;  // 13 characters
    int best[scoremsg::kCourses];
};

const Player kAce = {11111111, 111111111, "Ace          ", {100, 50}};
const Player kBea = {22222222, 222222222, "Birdie Bea   ", {120, 50}};
const Player kChip = {33333333, 333333333, "Chip {Cobb}  ", {90, 0, 30}};
const Player kAceAgain = {11111111, 111111111, "Ace Renamed  ", {95, 0, 0, 10}};
// Someone with no totals yet: a submission that reads the board and stores
// nothing on it.
const Player kWatcher = {99999999, 999999999, "Watcher      ", {}};

// The escaped, scrambled query value of a plain message, as the game sends
// it (the fixture sets the shell up as the golf game does).
std::string Encode(const std::string& plain) {
    return bbStringToUtf8(scoremsg::Escape(bb_zump_Scramble(bbStringFromUtf8(plain))));
}

std::string Submission(const std::string& score) { return "/Scores.php?Game=0525&Score=" + score; }

PostgresScratch* g_postgres = nullptr;

}  // namespace

class ScoreServer : public ShellTest, public ::testing::WithParamInterface<Store> {
protected:
    ScratchFolder folder;
    ScoreServerProcess server;
    std::string store;
    int logs = 0;
    c_MyGame game;

    static void TearDownTestSuite() {
        delete g_postgres;
        g_postgres = nullptr;
    }

    void SetUp() override {
        ShellTest::SetUp();
        ConfigureAsGolf();
        ASSERT_FALSE(folder.Path().empty());
        std::string error;
        if (GetParam() == Store::Sqlite) {
            store = "sqlite:" + folder.Path() + "/scores.db";
        } else {
            if (!g_postgres) {
                g_postgres = new PostgresScratch();
                ASSERT_TRUE(g_postgres->Start(error)) << error;
            }
            store = g_postgres->NewDatabase(error);
            ASSERT_TRUE(error.empty()) << error;
        }
        ASSERT_TRUE(Start());
        // Boards as the main menu draws them, course 1 selected.
        PutImage(99, 128, 64);
        bb_zump_ZUMP_Font = 99;
        PutImage(82, 1, 256);
        PutImage(74, 16, 32);
        bb_zump_ZUMP_MenuPos[MENU_COURSE] = 0;
        bb_zump_ZUMP_MenuPos[MENU_LIST_COUNT] = 9;
    }

    bool Start() {
        std::string log = folder.Path() + "/server" + std::to_string(++logs) + ".log";
        if (!server.Start({"--store", store, "--rate-limit", "0"}, log)) return false;
        bb_zump_ZUMP_ScoreServer = bbStringFromUtf8(server.Url());
        return true;
    }

    // The game's own submission, pumped until its answer is in.
    void Submit(const Player& p) {
        NamePlayer(p.name);
        bb_zump_ZUMP_UserIDA = p.idA;
        bb_zump_ZUMP_UserIDB = p.idB;
        for (int g = 0; g < scoremsg::kCourses; ++g) bb_zump_ZUMP_Score[20 * (g + 1)] = p.best[g];
        bb_zump_ZUMP_OnlineBoard = 0;
        bb_zump_ZUMP_CanSend = 1;
        game.p_SendScores(0);
        ASSERT_TRUE(PumpUntil([] { return bb_zump_ZUMP_CanSend == 1; }, 10000)) << p.name;
        ASSERT_EQ(bb_zump_ZUMP_OnlineBoard, 1) << p.name;
    }

    // Course g's online board as names and scores, "name:score" per place.
    static std::string Board(int g) {
        std::string text;
        for (int k = 0; k < scoremsg::kPlaces; ++k)
            text += bbStringToUtf8(bb_zump_ZUMP_OnName[20 * g + k]) + ":" +
                    std::to_string(bb_zump_ZUMP_OnScore[20 * g + k]) + ";";
        return text;
    }

    static std::string AllBoards() {
        std::string text;
        for (int g = 1; g <= scoremsg::kCourses; ++g) text += Board(g) + "\n";
        return text;
    }

    // The user ids of every player in the store, read by the database's own
    // client.
    std::set<std::string> StoredPlayers() {
        const std::string sql = "SELECT user_id FROM players";
        std::string rows, error;
        if (GetParam() == Store::Postgres) {
            rows = g_postgres->Query(store, sql, error);
        } else {
            FILE* pipe = popen(("sqlite3 '" + store.substr(7) + "' '" + sql + "'").c_str(), "r");
            char line[256];
            while (pipe && fgets(line, sizeof line, pipe)) rows += line;
            if (!pipe || pclose(pipe) != 0) error = "sqlite3 failed";
        }
        EXPECT_TRUE(error.empty()) << error;
        std::set<std::string> ids;
        std::istringstream lines(rows);
        for (std::string id; std::getline(lines, id);) ids.insert(id);
        return ids;
    }

    // The text of the online board as queued for drawing.
    std::string DrawnOnlineBoard() {
        bb_zump_Sprtup = 0;
        bb_zump_Draw_Scoreboard(400, 400, 0, 1);
        std::string text;
        for (int n = 0; n < bb_zump_Sprtup; ++n)
            if (Record(n)[9] == 1 && Record(n)[10] == 99) text += (char)(Record(n)[13] + 32);
        return text;
    }
};

TEST_P(ScoreServer, PlayersSeeEachOthersBestsOnTheBoardTheGameDraws) {
    Submit(kAce);
    EXPECT_EQ(Board(1), "Ace          :100;:0;:0;:0;:0;");
    Submit(kBea);
    EXPECT_EQ(Board(1), "Birdie Bea   :120;Ace          :100;:0;:0;:0;");
    // Equal totals: the one reached first stays ahead.
    EXPECT_EQ(Board(2), "Ace          :50;Birdie Bea   :50;:0;:0;:0;");
    Submit(kChip);
    EXPECT_EQ(Board(1), "Birdie Bea   :120;Ace          :100;Chip  Cobb   :90;:0;:0;");
    EXPECT_EQ(Board(3), "Chip  Cobb   :30;:0;:0;:0;:0;");

    // A later submission renames the player; a lower total keeps the best.
    Submit(kAceAgain);
    EXPECT_EQ(Board(1), "Birdie Bea   :120;Ace Renamed  :100;Chip  Cobb   :90;:0;:0;");
    EXPECT_EQ(Board(2), "Ace Renamed  :50;Birdie Bea   :50;:0;:0;:0;");
    EXPECT_EQ(Board(4), "Ace Renamed  :10;:0;:0;:0;:0;");
    EXPECT_EQ(Board(9), ":0;:0;:0;:0;:0;");
    EXPECT_EQ(DrawnOnlineBoard(), "OnlineBirdieBea120AceRenamed100ChipCobb9000");

    // Six players on one course: the board holds the best five.
    for (int i = 0; i < 6; ++i) {
        Player p = {40000000 + i, 1, "Crowd        ", {200 + i}};
        Submit(p);
    }
    EXPECT_EQ(Board(1), "Crowd        :205;Crowd        :204;Crowd        :203;Crowd        :202;Crowd        :201;");
    EXPECT_EQ(server.Stop(), 0);
}

TEST_P(ScoreServer, BoardsSurviveRestartsAndKill) {
    Submit(kAce);
    Submit(kBea);
    std::string before = AllBoards();

    // A clean stop and a new server on the same store.
    ASSERT_EQ(server.Stop(), 0);
    ASSERT_TRUE(Start());
    Submit(kWatcher);
    EXPECT_EQ(AllBoards(), before);

    // kill -9 the moment the answer is in: what was acknowledged stays.
    std::string answer = HttpGet(
        server.Port(),
        Submission(
            Encode("33333333333333333{Chip Cobb    {0525{0001{0000{130{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{ZUMP{")));
    ASSERT_EQ(HttpStatus(answer), 200) << answer;
    server.Kill();
    ASSERT_TRUE(Start());
    Submit(kWatcher);
    EXPECT_EQ(Board(1), "Chip Cobb    :130;Birdie Bea   :120;Ace          :100;:0;:0;");
    EXPECT_EQ(server.Stop(), 0);
}

// Two servers started together on one fresh store, as behind a load
// balancer, taking submissions for the same players at once.
TEST_P(ScoreServer, ServersSharingAStoreKeepOneBoard) {
    ASSERT_EQ(server.Stop(), 0);
    if (GetParam() == Store::Postgres) {
        std::string error;
        store = g_postgres->NewDatabase(error);
        ASSERT_TRUE(error.empty()) << error;
    } else {
        store = "sqlite:" + folder.Path() + "/shared.db";
    }
    ScoreServerProcess servers[2];
    bool started[2] = {};
    std::thread other([&] {
        started[1] = servers[1].Start({"--store", store, "--rate-limit", "0"}, folder.Path() + "/b.log");
    });
    started[0] = servers[0].Start({"--store", store, "--rate-limit", "0"}, folder.Path() + "/a.log");
    other.join();
    ASSERT_TRUE(started[0] && started[1]);

    // Four players climbing on course 1 through both servers in turn, and
    // all four also sending totals for one shared player.
    auto message = [](const char* id, const char* name, int total) {
        return Encode(std::string(id) + "{" + name + "{0525{0001{0000{" + std::to_string(total) +
                      "{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{ZUMP{");
    };
    std::vector<std::thread> players;
    std::atomic<int> refused{0};
    for (int t = 0; t < 4; ++t) {
        players.emplace_back([&, t] {
            std::string id = "7000000000000000" + std::to_string(t);
            std::string name = "Climber " + std::to_string(t) + "    ";
            for (int k = 0; k < 10; ++k) {
                ScoreServerProcess& via = servers[k % 2];
                std::string own = HttpGet(via.Port(), Submission(message(id.c_str(), name.c_str(), 100 + 10 * t + k)));
                std::string shared = HttpGet(servers[1 - k % 2].Port(),
                                             Submission(message("70000000000000099", "Shared Sam   ", 50 + k + t)));
                if (HttpStatus(own) != 200 || HttpStatus(shared) != 200) ++refused;
            }
        });
    }
    for (std::thread& p : players) p.join();
    EXPECT_EQ(refused.load(), 0);

    const std::string expected =
        "Climber 3    :139;Climber 2    :129;Climber 1    :119;Climber 0    :109;"
        "Shared Sam   :62;";
    for (ScoreServerProcess& each : servers) {
        bb_zump_ZUMP_ScoreServer = bbStringFromUtf8(each.Url());
        Submit(kWatcher);
        EXPECT_EQ(Board(1), expected);
    }
    EXPECT_EQ(servers[0].Stop(), 0);
    EXPECT_EQ(servers[1].Stop(), 0);
}

// Many games submitting at once, the server killed among their commits:
// every submission answered 200 is in the store afterwards.
TEST_P(ScoreServer, EverySubmissionAcknowledgedBeforeAKillIsKept) {
    const int kClients = 16, kEach = 60;
    std::vector<std::string> ids, targets;
    for (int i = 0; i < kClients * kEach; ++i) {
        ids.push_back(std::to_string(80000000000000000LL + i));
        targets.push_back(Submission(Encode(ids.back() + "{Crowd        {0525{0001{0000{" + std::to_string(1 + i % 225) +
                                            "{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{ZUMP{")));
    }
    std::mutex lock;
    std::vector<std::string> acknowledged;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            for (int k = 0; k < kEach; ++k) {
                int i = c * kEach + k;
                int status = HttpStatus(HttpGet(server.Port(), targets[(size_t)i]));
                if (status == 0) return;  // the server is gone
                std::lock_guard<std::mutex> hold(lock);
                if (status == 200) acknowledged.push_back(ids[(size_t)i]);
            }
        });
    }
    // Killed once a good part has been acknowledged, with more under way.
    for (int waited = 0; waited < 60000; waited += 5) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (acknowledged.size() >= kClients * kEach / 3) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    server.Kill();
    for (std::thread& c : clients) c.join();
    ASSERT_GE(acknowledged.size(), (size_t)(kClients * kEach / 3));

    std::set<std::string> stored = StoredPlayers();
    int lost = 0;
    for (const std::string& id : acknowledged) lost += stored.count(id) == 0;
    EXPECT_EQ(lost, 0) << "of " << acknowledged.size() << " acknowledged";
}

// A server answers a submission that changes nothing from the board it
// keeps; a score another server stored in the meantime must be on it.
TEST_P(ScoreServer, ABoardKeptByOneServerShowsWhatAnotherServerStored) {
    Submit(kWatcher);
    Submit(kWatcher);
    ScoreServerProcess other;
    ASSERT_TRUE(other.Start({"--store", store, "--rate-limit", "0"}, folder.Path() + "/other.log"));
    bb_zump_ZUMP_ScoreServer = bbStringFromUtf8(other.Url());
    Submit(kBea);
    bb_zump_ZUMP_ScoreServer = bbStringFromUtf8(server.Url());
    Submit(kWatcher);
    EXPECT_EQ(Board(1), "Birdie Bea   :120;:0;:0;:0;:0;");
    EXPECT_EQ(other.Stop(), 0);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_P(ScoreServer, StopsOnSigtermOnlyOnceTheRequestArrivingHasItsAnswer) {
    std::string request =
        "GET " +
        Submission(
            Encode("44444444444444444{Late Larry   {0525{0001{0000{140{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{ZUMP{")) +
        " HTTP/1.0\r\n";
    HttpConnection arriving(server.Port());
    ASSERT_TRUE(arriving.Open());
    arriving.Send(request);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Terminate();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // No one new is let in...
    EXPECT_EQ(HttpGet(server.Port(), "/Scores.php"), "");
    // ...but the request under way is finished and stored.
    arriving.Send("Host: 127.0.0.1\r\n\r\n");
    std::string answer = arriving.ReadAll();
    EXPECT_EQ(HttpStatus(answer), 200) << answer;
    EXPECT_NE(HttpBody(answer).find("{Late Larry   {140{"), std::string::npos) << answer;
    EXPECT_EQ(server.Stop(), 0);
}

TEST_P(ScoreServer, AnAddressOverItsRateWaits) {
    ASSERT_EQ(server.Stop(), 0);
    ScoreServerProcess limited;
    ASSERT_TRUE(
        limited.Start({"--store", store, "--rate-limit", "1", "--rate-burst", "3"}, folder.Path() + "/rate.log"));
    std::string target =
        Submission(Encode("55555555555555555{Quick Quinn  {0525{0001{0000{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{0{ZUMP{"));
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) statuses.push_back(HttpStatus(HttpGet(limited.Port(), target)));
    // Three at once, then one a minute.
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
    EXPECT_EQ(limited.Stop(), 0);
}

TEST_P(ScoreServer, RefusesWhatIsNotAWellFormedSubmissionAndStoresNothing) {
    const std::string head = "12345678901234567{Mallory      {";
    std::string courses;
    for (int g = 0; g < scoremsg::kCourses; ++g) courses += "200{0{";
    const std::string valid = head + "0525{0001{0000{" + courses + "ZUMP{";
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        return text.replace(text.find(from), from.size(), to);
    };
    std::string encoded = Encode(valid);
    auto rawAt = [&](size_t at, const std::string& raw) {
        std::string text = encoded;
        return text.replace(at, 1, raw);
    };

    // Two readings of one text: a space's token followed by the same five
    // units sent literally. Look for a spot in the name where both readings
    // leave a name that name entry could have spelt.
    std::string ambiguous;
    const std::string scrambled = bbStringToUtf8(bb_zump_Scramble(bbStringFromUtf8(valid)));
    for (size_t at = 18; at + 6 <= 31 && ambiguous.empty(); ++at) {
        std::string one = scrambled, other = scrambled;
        one = Unscramble(one.replace(at, 6, " *!U!*"));
        other = Unscramble(other.replace(at, 6, "*!U!* "));
        if (one.substr(18, 13).find('{') == std::string::npos && other.substr(18, 13).find('{') == std::string::npos) {
            ambiguous = Encode(one);
            ASSERT_EQ(ambiguous, Encode(other));
        }
    }
    ASSERT_FALSE(ambiguous.empty());

    auto get = [](const std::string& target, const std::string& headers = "") {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Connection: close\r\n\r\n";
    };
    auto submit = [&](const std::string& score) { return get(Submission(score)); };
    std::string manyHeaders;
    for (int i = 0; i < 40; ++i) manyHeaders += "X-Line-" + std::to_string(i) + ": 1\r\n";

    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"another game in the query", get("/Scores.php?Game=0524&Score=" + encoded), 400},
        {"no game in the query", get("/Scores.php?Score=" + encoded), 400},
        {"no message", get("/Scores.php?Game=0525"), 400},
        {"empty message", submit(""), 400},
        {"another game in the message", submit(Encode(replaced("{0525{", "{0524{"))), 400},
        {"another mode", submit(Encode(replaced("{0000{", "{0001{"))), 400},
        {"a course missing", submit(Encode(replaced("200{0{ZUMP{", "ZUMP{"))), 400},
        {"a course too many", submit(Encode(replaced("ZUMP{", "200{0{ZUMP{"))), 400},
        {"no trailer", submit(Encode(replaced("ZUMP{", ""))), 400},
        {"trailer misspelt", submit(Encode(replaced("ZUMP{", "ZUMQ{"))), 400},
        {"score not a number", submit(Encode(replaced("{200{0{ZUMP{", "{2x0{0{ZUMP{"))), 400},
        {"empty score", submit(Encode(replaced("{200{0{ZUMP{", "{{0{ZUMP{"))), 400},
        {"score above what nine holes give", submit(Encode(replaced("{200{0{ZUMP{", "{226{0{ZUMP{"))), 400},
        {"score below what nine holes give", submit(Encode(replaced("{200{0{ZUMP{", "{-46{0{ZUMP{"))), 400},
        {"companion beyond an int", submit(Encode(replaced("{200{0{ZUMP{", "{200{2147483648{ZUMP{"))), 400},
        {"user id of 16 digits", submit(Encode(replaced("1234567{", "123456{"))), 400},
        {"user id with a letter", submit(Encode(replaced("1234567{", "123456x{"))), 400},
        {"name of 12 units", submit(Encode(replaced("Mallory      {", "Mallory     {"))), 400},
        {"name of 14 units", submit(Encode(replaced("Mallory      {", "Mallory       {"))), 400},
        {"a unit neither the scramble nor name entry gives", submit(rawAt(20, "\xC3\xA9")), 400},
        {"a unit with a token sent bare", submit(rawAt(20, ",")), 400},
        {"percent-encoded unit", submit(rawAt(20, "%41")), 400},
        {"two readings", submit(ambiguous), 400},
        {"message longer than any", submit(std::string(2000, 'A')), 400},
        {"another page", get("/index.html"), 404},
        {"a POST", "POST " + Submission(encoded) + " HTTP/1.0\r\nContent-Length: 0\r\n\r\n", 405},
        {"too many header lines", get(Submission(encoded), manyHeaders), 431},
        {"request longer than allowed", submit(encoded + std::string(20000, 'A')), 414},
    };
    for (const auto& c : cases) {
        std::string answer = HttpExchange(server.Port(), c.request);
        EXPECT_EQ(HttpStatus(answer), c.status) << c.what << "\n" << answer;
        EXPECT_EQ(HttpBody(answer).find(scoremsg::kAnswerTag), std::string::npos) << c.what;
    }

    // Nothing of Mallory's is on any board...
    Submit(kAce);
    std::string only = "Ace          :100;:0;:0;:0;:0;\nAce          :50;:0;:0;:0;:0;\n";
    for (int g = 3; g <= scoremsg::kCourses; ++g) only += ":0;:0;:0;:0;:0;\n";
    EXPECT_EQ(AllBoards(), only);
    // ...though the message every case spoiled is itself accepted (here over
    // HTTP/1.1; the game's HTTP/1.0 is used everywhere else).
    std::string answer = HttpExchange(server.Port(), get(Submission(encoded)));
    EXPECT_EQ(HttpStatus(answer), 200) << answer;

    // A token's five units from the scramble itself, with one reading only
    // (no other token in the name to trade places with), are read as sent.
    std::string literal;
    for (size_t at = 18; at + 5 <= 31 && literal.empty(); ++at) {
        std::string text = scrambled;
        text.replace(18, 13, std::string(13, 'A')).replace(at, 5, "*!U!*");
        text = Unscramble(text);
        if (text.substr(18, 13).find('{') == std::string::npos) literal = text;
    }
    ASSERT_FALSE(literal.empty());
    ASSERT_NE(Encode(literal).find("*!U!*"), std::string::npos);
    answer = HttpGet(server.Port(), Submission(Encode(literal)));
    EXPECT_EQ(HttpStatus(answer), 200) << answer;
    EXPECT_NE(HttpBody(answer).find("{" + literal.substr(18, 13) + "{200{"), std::string::npos) << answer;
    EXPECT_EQ(server.Stop(), 0);
}

namespace {

// A command of the server's own beside a running one; its exit status and
// what it printed on standard output (standard error into error).
int RunCommand(const std::string& arguments, std::string& output, std::string& error, const std::string& folder) {
    std::string errors = folder + "/command.err";
    FILE* pipe = popen(("timeout 20 ./bramblewick-scores " + arguments + " 2>'" + errors + "'").c_str(), "r");
    if (!pipe) return -1;
    output.clear();
    char line[512];
    while (fgets(line, sizeof line, pipe)) output += line;
    int status = pclose(pipe);
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    error = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_P(ScoreServer, OperatorTakesAPlayerOffAndExportsEveryTotal) {
    Submit(kAce);
    Submit(kChip);
    const std::string quoted = "'" + store + "'";
    std::string csv, error;
    ASSERT_EQ(RunCommand("export --store " + quoted, csv, error, folder.Path()), 0) << error;
    // One row per course total, a player with none would have one empty row;
    // padded names are quoted so their spaces survive a spreadsheet.
    std::vector<std::string> rows;
    std::stringstream lines(csv);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 5u) << csv;
    EXPECT_EQ(rows[0], "user_id,name,last_seen,course,best,companion,achieved_at");
    const char* expected[] = {"11111111111111111,\"Ace          \",", "11111111111111111,\"Ace          \",",
                              "33333333333333333,\"Chip  Cobb   \",", "33333333333333333,\"Chip  Cobb   \","};
    const char* courses[] = {",1,100,0,", ",2,50,0,", ",1,90,0,", ",3,30,0,"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i + 1].rfind(expected[i], 0), 0u) << rows[i + 1];
        EXPECT_NE(rows[i + 1].find(courses[i]), std::string::npos) << rows[i + 1];
        // Times in UTC, as ISO 8601.
        EXPECT_EQ(std::count(rows[i + 1].begin(), rows[i + 1].end(), 'Z'), 2) << rows[i + 1];
    }

    // Taken off while the server runs: the next answer no longer has them.
    std::string said;
    ASSERT_EQ(RunCommand("remove-player 11111111111111111 --store " + quoted, said, error, folder.Path()), 0) << error;
    EXPECT_EQ(said, "removed player 11111111111111111 and its 2 course totals\n");
    Submit(kWatcher);
    EXPECT_EQ(Board(1), "Chip  Cobb   :90;:0;:0;:0;:0;");
    EXPECT_EQ(Board(2), ":0;:0;:0;:0;:0;");
    EXPECT_EQ(RunCommand("remove-player 11111111111111111 --store " + quoted, said, error, folder.Path()), 1);
    EXPECT_EQ(error, "bramblewick-scores: no player 11111111111111111 in the store\n");
    ASSERT_EQ(RunCommand("export --store " + quoted, csv, error, folder.Path()), 0) << error;
    EXPECT_EQ(csv.find("11111111111111111"), std::string::npos) << csv;
    // The watcher has no totals: one row with its name alone.
    EXPECT_NE(csv.find("99999999999999999,\"Watcher      \","), std::string::npos) << csv;
    EXPECT_EQ(server.Stop(), 0);
}

TEST_P(ScoreServer, HealthSaysWhetherTheStoreAnswers) {
    auto health = [&](const char* method) {
        return HttpExchange(server.Port(), std::string(method) + " /health HTTP/1.0\r\n\r\n");
    };
    std::string answer = health("GET");
    EXPECT_EQ(HttpStatus(answer), 200) << answer;
    EXPECT_EQ(HttpBody(answer), "ok\n");
    answer = health("HEAD");
    EXPECT_EQ(HttpStatus(answer), 200) << answer;
    EXPECT_EQ(HttpBody(answer), "");
    EXPECT_EQ(HttpStatus(health("POST")), 405);
    // Monitors ask often: health never counts against the submission rate.
    ASSERT_EQ(server.Stop(), 0);
    ScoreServerProcess limited;
    ASSERT_TRUE(limited.Start({"--store", store, "--rate-limit", "1", "--rate-burst", "1"}, folder.Path() + "/h.log"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(HttpStatus(HttpExchange(limited.Port(), "GET /health HTTP/1.0\r\n\r\n")), 200) << i;
    if (GetParam() == Store::Postgres) {
        // The database goes away under the server: health says so at once.
        g_postgres->Stop();
        auto asked = std::chrono::steady_clock::now();
        answer = HttpExchange(limited.Port(), "GET /health HTTP/1.0\r\n\r\n");
        EXPECT_EQ(HttpStatus(answer), 503) << answer;
        EXPECT_EQ(HttpBody(answer), "the store does not answer\n");
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 5.0);
        // Later tests in this process get a database of their own.
        delete g_postgres;
        g_postgres = nullptr;
    }
    EXPECT_EQ(limited.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServer, ::testing::Values(Store::Sqlite, Store::Postgres),
                         [](const ::testing::TestParamInfo<Store>& info) {
                             return info.param == Store::Sqlite ? "SQLite" : "PostgreSQL";
                         });
