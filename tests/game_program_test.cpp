// The game program itself, played on an X display of its own from the
// keyboard to the main menu and out through its "Quit" entry: it ends with
// exit code 0 (in a sanitized build, with nothing found at exit either), and
// says on standard error exactly what a player needs to hear of, once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kNoSoundLine[] = "bramblewick-run: no sound device, playing without sound";

class PlayedGame : public ::testing::Test {
protected:
    fs::path dir, home;
    std::string out, err;

    void SetUp() override {
        char name[] = "/tmp/bramblewick-played-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        home = dir / "home";
        fs::create_directory(home);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Plays the program in the home folder until it quits; its exit code.
    // The leak check, in a sanitized build, runs with no suppressions at all.
    int Play(const fs::path& game) {
        fs::path here = fs::absolute(__FILE__).parent_path();
        std::string command = "cd '" + home.string() + "' && env -u LSAN_OPTIONS sh '" +
                              (here / "support" / "play_to_quit.sh").string() + "' '" + game.string() + "' '" +
                              (dir / "out").string() + "' '" + (dir / "err").string() + "'";
        int status = std::system(command.c_str());
        out = Read(dir / "out");
        err = Read(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The lines on standard error, without the one about a missing sound
    // device (which a machine with a sound card does not print).
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        std::istringstream text(err);
        for (std::string line; std::getline(text, line);)
            if (line != kNoSoundLine) lines.push_back(line);
        return lines;
    }
};

TEST_F(PlayedGame, QuitsFromTheMenuWithExitCode0AndSaysNothingElse) {
    ASSERT_EQ(Play(fs::current_path() / "bramblewick-run"), 0) << err;
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{}) << err;
}

// A data folder with the font gone, two sounds damaged, and a profile cut
// short: one line for each, and the game still works from the keys.
TEST_F(PlayedGame, NamesEachMissingFileAndTheDamagedProfileOnce) {
    fs::path game = dir / "bramblewick-run", data = dir / "data";
    fs::copy_file(fs::current_path() / "bramblewick-run", game);
    fs::copy(fs::current_path() / "data", data, fs::copy_options::recursive);
    fs::remove(data / "common" / "bandwidth.png");
    std::ofstream(data / "525" / "sfx" / "005.wav", std::ios::trunc).close();
    std::ofstream(data / "common" / "099.wav", std::ios::trunc) << "RIFF, but nothing of a wave";
    std::ofstream(home / ".tarvikstate") << "ZUMP_v2.0|7|7|0|";

    ASSERT_EQ(Play(game), 0) << err;
    std::vector<std::string> lines = ErrorLines();
    const std::string expected[] = {
        "Cannot open the image " + (data / "common" / "bandwidth.png").string() + ": No such file or directory",
        "Cannot decode the sound " + (data / "common" / "099.wav").string() + ": not a PCM WAVE file",
        "Cannot decode the sound " + (data / "525" / "sfx" / "005.wav").string() + ": not a PCM WAVE file",
        "The profile ./.tarvikstate did not load whole (it is cut short); its old text is kept in "
        "./.tarvikstate.damaged-",
    };
    for (const std::string& line : expected)
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& said) { return said.rfind(line, 0) == 0; }),
                  1)
            << line << "\n"
            << err;
    EXPECT_EQ(lines.size(), 4u) << err;
}

}  // namespace
