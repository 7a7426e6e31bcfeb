// The command line and the start-up checks: what each argument list asks
// for, which score server a start uses, and the game program's own answers
// (help, version, usage errors, a missing data folder) as a player sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/bb_runtime.h"
#include "shell/zump_scoreboard.h"
#include "startup.h"

namespace {

using Action = bb_startup_Options::Action;

struct ParseCase {
    std::vector<const char*> args;  // after the program name
    const char* env;
    Action action;
    const char* server;     // chosen server when running
    const char* errorPart;  // part of the error line
    bool showUsage;
};

TEST(StartupParse, OptionsEnvironmentAndErrors) {
    const ParseCase cases[] = {
        {{}, nullptr, Action::RUN, "", nullptr, true},
        {{}, "", Action::RUN, "", nullptr, true},
        {{"--help"}, nullptr, Action::HELP, "", nullptr, true},
        {{"--version"}, nullptr, Action::VERSION, "", nullptr, true},
        {{"-h"}, nullptr, Action::HELP, "", nullptr, true},
        {{"-v"}, nullptr, Action::VERSION, "", nullptr, true},
        {{"--score-server", "http://a:1", "-v"}, nullptr, Action::VERSION, "", nullptr, true},
        {{"-x"}, nullptr, Action::USAGE_ERROR, "", "unknown option '-x'", true},
        // Help wins even over a bad environment: it never starts the game.
        {{"--help"}, "ftp://nowhere", Action::HELP, "", nullptr, true},
        {{"--score-server", "http://scores.example.org:8080"},
         nullptr,
         Action::RUN,
         "http://scores.example.org:8080",
         nullptr,
         true},
        {{"--score-server=http://127.0.0.1"}, nullptr, Action::RUN, "http://127.0.0.1", nullptr, true},
        {{}, "http://env.example.org:81", Action::RUN, "http://env.example.org:81", nullptr, true},
        // The option beats the environment, even a malformed one.
        {{"--score-server", "http://opt:1"}, "http://env:2", Action::RUN, "http://opt:1", nullptr, true},
        {{"--score-server", "http://opt:1"}, "bogus", Action::RUN, "http://opt:1", nullptr, true},
        {{"--fullscreen"}, nullptr, Action::USAGE_ERROR, "", "unknown option '--fullscreen'", true},
        {{"course1"}, nullptr, Action::USAGE_ERROR, "", "unknown option 'course1'", true},
        {{"--score-server"}, nullptr, Action::USAGE_ERROR, "", "--score-server needs an address", true},
        {{"--score-server", "scores.example.org"},
         nullptr,
         Action::USAGE_ERROR,
         "",
         "bad score server 'scores.example.org'",
         false},
        {{}, "http://env:0", Action::USAGE_ERROR, "", "BRAMBLEWICK_SCORE_SERVER 'http://env:0'", false},
    };
    for (const ParseCase& c : cases) {
        std::vector<const char*> argv = {"bramblewick-run"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string trace;
        for (const char* a : argv) trace += std::string(a) + " ";
        SCOPED_TRACE(trace + "env=" + (c.env ? c.env : "(unset)"));
        bb_startup_Options o = bb_startup_Parse((int)argv.size(), argv.data(), c.env);
        EXPECT_EQ(o.action, c.action);
        EXPECT_EQ(o.scoreServer, c.server);
        if (c.errorPart) {
            EXPECT_NE(o.error.find(c.errorPart), std::string::npos) << o.error;
            EXPECT_EQ(o.error.find('\n'), std::string::npos) << "one line";
            EXPECT_EQ(o.showUsage, c.showUsage);
        }
    }
}

TEST(StartupParse, ServerAddressForm) {
    for (const char* good : {"http://a", "http://scores.example.org", "http://127.0.0.1:1", "http://x-y.z:65535"})
        EXPECT_TRUE(bb_startup_ValidServer(good)) << good;
    for (const char* bad : {"", "http://", "https://a", "http://a:", "http://a:0", "http://a:65536", "http://a:1234567",
                            "http://a/path", "http://a:80/", "http://user@a", "HTTP://a", "http://a b", "http://a:8x"})
        EXPECT_FALSE(bb_startup_ValidServer(bad)) << bad;
}

// A page's server: its own origin, or the one its query names, as long as
// the browser could reach it from there.
TEST(StartupParse, PageScoreServer) {
    struct Case {
        const char* origin;
        const char* query;
        const char* server;
        const char* errorPart;  // null: no line
    };
    const Case cases[] = {
        {"http://127.0.0.1:8525", "", "http://127.0.0.1:8525", nullptr},
        {"https://golf.example.org", "", "https://golf.example.org", nullptr},
        {"https://golf.example.org", "?x=1", "https://golf.example.org", nullptr},
        // A page opened from a file has no origin to send to.
        {"null", "", "", nullptr},
        {"file://", "?score-server=http://a:1", "http://a:1", nullptr},
        {"http://a", "?score-server=https%3A%2F%2Fb.example.org%3A8443%2F", "https://b.example.org:8443", nullptr},
        {"http://a", "?lang=en&score-server=http://b:9&x", "http://b:9", nullptr},
        {"https://a", "?score-server=https://b", "https://b", nullptr},
        // Browsers block plain http from an https page: refused, the origin stays.
        {"https://a", "?score-server=http://b:9", "https://a", "a page served over https cannot reach"},
        {"http://a", "?score-server=ftp://b", "http://a", "bad score server 'ftp://b'"},
        {"http://a", "?score-server=", "http://a", "bad score server ''"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(bb_startup_PageScoreServer(c.origin, c.query, &error), c.server) << c.origin << c.query;
        if (c.errorPart) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "") << c.origin << c.query;
        }
    }
    // The desktop's own check still takes plain http only.
    EXPECT_FALSE(bb_startup_ValidServer("https://a"));
    EXPECT_TRUE(bb_startup_ValidServer("https://a:443", true));
}

TEST(StartupParse, ChosenServerOutlastsTheShellStartUpValues) {
    bbInit();
    String built = bb_zump_ZUMP_ScoreServer;
    bb_startup_ApplyScoreServer("");
    EXPECT_EQ(bb_zump_ZUMP_ScoreServer, built) << "no choice keeps the built-in address";
    bb_startup_ApplyScoreServer("http://127.0.0.1:8099");
    EXPECT_EQ(bb_zump_ZUMP_ScoreServer, u"http://127.0.0.1:8099");
    bbInit();
}

// The game program run as a player would, its output kept in files.
class GameProgram : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string out, err;

    void SetUp() override {
        char name[] = "/tmp/bramblewick-startup-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs the program with the arguments (already quoted for the shell) and
    // returns its exit code. No display: the game itself must never start.
    int Run(const std::string& program, const std::string& args, const std::string& env = "") {
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " + program + " " + args + " >" +
                          (dir / "out").string() + " 2>" + (dir / "err").string() + " </dev/null";
        int status = std::system(cmd.c_str());
        out = Read(dir / "out");
        err = Read(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST_F(GameProgram, HelpVersionAndUsageErrors) {
    const std::string game = (std::filesystem::current_path() / "bramblewick-run").string();
    EXPECT_EQ(Run(game, "--help"), 0);
    EXPECT_EQ(out, bb_startup_Usage());
    EXPECT_EQ(err, "");

    EXPECT_EQ(Run(game, "-h"), 0);
    EXPECT_EQ(out, bb_startup_Usage());
    // Where the profile lives, both ways the game is started.
    EXPECT_NE(out.find(".tarvikstate of the folder it starts in"), std::string::npos);
    EXPECT_NE(out.find("$XDG_DATA_HOME/bramblewick-run"), std::string::npos);

    for (const char* option : {"--version", "-v"}) {
        EXPECT_EQ(Run(game, option), 0);
        EXPECT_EQ(out.rfind("bramblewick-run ", 0), 0u) << out;
        EXPECT_EQ(Lines(out), 1);
        EXPECT_EQ(err, "");
    }

    EXPECT_EQ(Run(game, "--no-such-option"), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "bramblewick-run: unknown option '--no-such-option'\n" + bb_startup_Usage());

    EXPECT_EQ(Run(game, "--score-server http://a:99999"), 2);
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find("http://a:99999"), std::string::npos);

    EXPECT_EQ(Run(game, "", "BRAMBLEWICK_SCORE_SERVER=nonsense"), 2);
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find("BRAMBLEWICK_SCORE_SERVER"), std::string::npos);
}

TEST_F(GameProgram, NoDisplayStopsWithOnePlainLine) {
    const std::string game = (std::filesystem::current_path() / "bramblewick-run").string();
    EXPECT_EQ(Run(game, ""), 255);
    EXPECT_EQ(err, "bramblewick-run: no display to open the game's window on\n");
    // Standard output keeps its own lines: GLFW's error and the failed start.
    EXPECT_NE(out.find("glfwInit failed\n"), std::string::npos) << out;
}

TEST_F(GameProgram, MissingDataFolderStopsWithOneLineNamingIt) {
    std::filesystem::path copy = dir / "bramblewick-run";
    std::filesystem::copy_file(std::filesystem::current_path() / "bramblewick-run", copy);
    EXPECT_EQ(Run(copy.string(), ""), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "bramblewick-run: cannot find the game's data folder " + (dir / "data").string() + "\n");

    // A data link that leads nowhere (a half-removed install) is missing too.
    std::filesystem::create_directory_symlink(dir / "gone", dir / "data");
    EXPECT_EQ(Run(copy.string(), ""), 1);
    EXPECT_EQ(Lines(err), 1) << err;

    // So is a folder holding none of the game's files, empty or not; one of
    // them is enough for the game to start and name the others it misses.
    std::filesystem::remove(dir / "data");
    std::filesystem::create_directories(dir / "data" / "525");
    EXPECT_EQ(Run(copy.string(), ""), 1);
    EXPECT_EQ(err, "bramblewick-run: cannot find the game's data folder " + (dir / "data").string() + "\n");
    std::ofstream(dir / "data" / "README") << "not the game's\n";
    std::ofstream(dir / "data" / "525" / "gfx.jpg") << "not the game's\n";
    EXPECT_EQ(Run(copy.string(), ""), 1);
    EXPECT_EQ(Lines(err), 1) << err;
    std::ofstream(dir / "data" / "525" / "gfx.png") << "the game's, damaged\n";
    EXPECT_NE(Run(copy.string(), ""), 1) << "starts, and finds no display";
    EXPECT_EQ(err.find("data folder"), std::string::npos) << err;
}

}  // namespace
