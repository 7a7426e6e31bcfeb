// The profile on disk across one run of the game (load, then two saves),
// whatever the folder held before: what is on disk afterwards, byte for
// byte, and what was said on standard error.
//
// Each run happens in a child process. Run as root, the child gives up its
// privileges first (to the user "nobody"), so that unreadable files and
// read-only folders bind it as they bind a player.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "host/bbgame.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "startup.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

const uid_t kNobody = 65534;

// The real file operations, with a fixed date and clock so that a new
// identity is the same in the child and in the test.
class FileHost : public BBGame {
public:
    void GetDate(Array<int>& out) override {
        static const int kDate[7] = {2026, 12, 9, 18, 30, 45, 0};
        for (size_t i = 0; i < out.size() && i < 7; ++i) out[i] = kDate[i];
    }
    int Millisecs() override { return 4242; }
};

// A named player with scores in a few groups, as the game would save it.
std::string GoodProfile() {
    bbInit();
    bb_zump_ZUMP_GameNum = 525;
    bb_zump_SetDefaults();
    const char* name = "Ada Lovelace";
    for (int i = 0; name[i]; ++i) bb_zump_ZUMP_Username[i] = name[i] - 32;
    bb_zump_ZUMP_UserIDA = 20240131;
    bb_zump_ZUMP_UserIDB = 123456789;
    for (int m = 0; m < 200; ++m) bb_zump_ZUMP_Score[m] = 1000 - 3 * m;
    return bbStringToUtf8(bb_zump_ProfileText());
}

// The same profile with one field replaced.
std::string WithField(const std::string& text, int position, const std::string& value) {
    size_t from = 0;
    for (int i = 0; i < position; ++i) from = text.find('|', from) + 1;
    size_t to = text.find('|', from);
    return text.substr(0, from) + value + text.substr(to);
}

// What the game saves after loading the given file.
std::string SavedAfterLoading(const std::string& bytes) {
    bbInit();
    bb_zump_ZUMP_GameNum = 525;
    bb_zump_LoadProfileText(bbStringFromUtf8(bytes));
    return bbStringToUtf8(bb_zump_ProfileText());
}

std::string Stamp(time_t when) {
    struct tm local;
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// ".tarvikstate.damaged-yyyymmdd-hhmmss", perhaps with "-<n>" after it.
bool IsCopyName(const std::string& name) {
    const std::string prefix = ".tarvikstate.damaged-";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 15) return false;
    std::string stamp = name.substr(prefix.size(), 15);
    for (size_t i = 0; i < stamp.size(); ++i)
        if (i == 8 ? stamp[i] != '-' : !std::isdigit((unsigned char)stamp[i])) return false;
    std::string rest = name.substr(prefix.size() + 15);
    return rest.empty() ||
           (rest.size() > 1 && rest[0] == '-' && rest.find_first_not_of("0123456789", 1) == std::string::npos);
}

void OwnAll(const fs::path& root, uid_t user) {
    lchown(root.c_str(), user, user);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (lchown(entry.path().c_str(), user, user) != 0) ADD_FAILURE() << entry.path();
}

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        oldCwd = fs::current_path();
        char pattern[] = "/tmp/bramblewick-profile-XXXXXX";
        root = mkdtemp(pattern);
        game = root / "game";
        elsewhere = root / "elsewhere";
        fs::create_directory(game);
        fs::create_directory(elsewhere);
    }
    void TearDown() override {
        fs::current_path(oldCwd);
        fs::permissions(game, fs::perms::owner_all);
        if (fs::exists(game / ".tarvikstate", ec)) fs::permissions(game / ".tarvikstate", fs::perms::owner_all, ec);
        fs::remove_all(root);
    }

    // One run of the game in the game folder; returns what it printed on
    // standard error.
    std::string RunGame() {
        bool root_ = geteuid() == 0;
        if (root_) OwnAll(root, kNobody);
        fs::current_path(game);
        int out[2];
        if (pipe(out) != 0) return "no pipe";
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            dup2(out[1], 2);
            close(out[0]);
            if (root_ && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
            bbInit();
            bb_zump_ZUMP_GameNum = 525;
            bb_zump_Load();
            bb_zump_Save();
            bb_zump_Save();
            _exit(0);
        }
        close(out[1]);
        std::string said;
        char chunk[256];
        ssize_t n;
        while ((n = read(out[0], chunk, sizeof chunk)) > 0) said.append(chunk, (size_t)n);
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        fs::current_path(oldCwd);
        return said;
    }

    // Every entry below a folder with its bytes ("<folder>" for a folder,
    // "<link to X>" for a link, which is not followed).
    static std::map<std::string, std::string> Contents(const fs::path& folder) {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            std::string name = entry.path().lexically_relative(folder).string();
            if (entry.is_symlink())
                found[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
            else if (entry.is_directory())
                found[name] = "<folder>";
            else
                found[name] = ReadBytes(entry.path());
        }
        return found;
    }

    static std::vector<std::string> Names(const std::map<std::string, std::string>& contents) {
        std::vector<std::string> names;
        for (const auto& entry : contents) names.push_back(entry.first);
        return names;
    }

    FileHost host;  // in this process and in the child
    fs::path oldCwd, root, game, elsewhere;
    std::error_code ec;
};

}  // namespace

TEST_F(ProfileFile, WhatADiskHoldsAfterARun) {
    const std::string good = GoodProfile();
    const std::string saved = SavedAfterLoading(good);
    ASSERT_EQ(saved, good);
    const std::string foreignTag = "ZUMP_v2.1" + good.substr(good.find('|'));
    const std::string foreignGame = WithField(good, 7, "526");
    const std::string damagedGroup = WithField(good, 222 + 33 + 5, "7");  // a score of the second group
    const std::string earlierCopy = "an earlier copy";
    const std::string halfProfile = good.substr(0, good.size() / 2);
    // Links into the other folder, whose name changes from case to case.
    const std::string precious = "<elsewhere>/precious";

    struct Case {
        const char* what;
        std::function<void()> prepare;
        // The game folder afterwards; "<copy>" stands for the one new copy
        // of a damaged profile, whose name carries the time of the save.
        std::map<std::string, std::string> game;
        std::string copy;       // what the new copy holds
        std::string elsewhere;  // the file outside the game folder, if any
        const char* said;       // the one line on standard error, in part; "" for silence
    };
    std::string older1, older2;  // names an earlier copy may share with the new one
    Case cases[] = {
        {"no profile yet", [] {}, {{".tarvikstate", SavedAfterLoading("")}}, "", "", ""},
        {"a good profile", [&] { WriteBytes(game / ".tarvikstate", good); }, {{".tarvikstate", saved}}, "", "", ""},
        {"a temporary file left by a cut-short save",
         [&] {
             WriteBytes(game / ".tarvikstate", good);
             WriteBytes(game / ".tarvikstate.tmp", good.substr(0, 100));
         },
         {{".tarvikstate", saved}},
         "",
         "",
         ""},
        {"the temporary file is a link to a file elsewhere",
         [&] {
             WriteBytes(game / ".tarvikstate", good);
             WriteBytes(elsewhere / "precious", "the player's own file");
             fs::create_symlink(elsewhere / "precious", game / ".tarvikstate.tmp");
         },
         {{".tarvikstate", saved}},
         "",
         "the player's own file",
         ""},
        {"the temporary file is a link to nothing",
         [&] {
             WriteBytes(game / ".tarvikstate", good);
             fs::create_symlink(elsewhere / "precious", game / ".tarvikstate.tmp");
         },
         {{".tarvikstate", saved}},
         "",
         "",
         ""},
        {"the profile cannot be read",
         [&] {
             WriteBytes(game / ".tarvikstate", good);
             fs::permissions(game / ".tarvikstate", fs::perms::none);
         },
         {{".tarvikstate", good}},
         "",
         "",
         "Cannot read the profile ./.tarvikstate: Permission denied"},
        {"a foreign tag",
         [&] { WriteBytes(game / ".tarvikstate", foreignTag); },
         {{".tarvikstate", SavedAfterLoading(foreignTag)}, {"<copy>", ""}},
         foreignTag,
         "",
         "did not load whole"},
        {"a foreign game number",
         [&] { WriteBytes(game / ".tarvikstate", foreignGame); },
         {{".tarvikstate", SavedAfterLoading(foreignGame)}, {"<copy>", ""}},
         foreignGame,
         "",
         "did not load whole"},
        {"a damaged group, with earlier copies of the same second",
         [&] {
             WriteBytes(game / ".tarvikstate", damagedGroup);
             time_t now = time(nullptr);
             older1 = ".tarvikstate.damaged-" + Stamp(now);
             older2 = ".tarvikstate.damaged-" + Stamp(now + 1);
             WriteBytes(game / older1, earlierCopy);
             WriteBytes(game / older2, earlierCopy);
         },
         {{".tarvikstate", SavedAfterLoading(damagedGroup)}, {"<copy>", ""}},
         damagedGroup,
         "",
         "did not load whole"},
        {"a profile cut to half its size",
         [&] { WriteBytes(game / ".tarvikstate", halfProfile); },
         {{".tarvikstate", SavedAfterLoading(halfProfile)}, {"<copy>", ""}},
         halfProfile,
         "",
         "did not load whole (it is cut short)"},
        // A profile kept in a synced folder through a link: saved where the
        // link leads, and the link stays.
        {"the profile is a link to a file elsewhere",
         [&] {
             WriteBytes(elsewhere / "precious", good);
             fs::create_symlink(elsewhere / "precious", game / ".tarvikstate");
         },
         {{".tarvikstate", "<link to " + precious + ">"}},
         "",
         saved,
         ""},
        {"the profile is a relative link through a linked folder",
         [&] {
             WriteBytes(elsewhere / "precious", good);
             fs::create_directory_symlink(elsewhere, game / "synced");
             fs::create_symlink("synced/precious", game / ".tarvikstate");
         },
         {{".tarvikstate", "<link to synced/precious>"}, {"synced", "<link to <elsewhere>>"}},
         "",
         saved,
         ""},
        {"the profile is a link to nothing",
         [&] { fs::create_symlink(elsewhere / "precious", game / ".tarvikstate"); },
         {{".tarvikstate", "<link to " + precious + ">"}},
         "",
         "",
         "The profile ./.tarvikstate is a link to /"},
        {"the profile is a link to a damaged file elsewhere",
         [&] {
             WriteBytes(elsewhere / "precious", damagedGroup);
             fs::create_symlink(elsewhere / "precious", game / ".tarvikstate");
         },
         {{".tarvikstate", "<link to " + precious + ">"}, {"<copy>", ""}},
         damagedGroup,
         SavedAfterLoading(damagedGroup),
         "did not load whole (a check value does not match)"},
        {"a folder in the profile's place",
         [&] {
             fs::create_directory(game / ".tarvikstate");
             WriteBytes(game / ".tarvikstate" / "keep", "kept");
         },
         {{".tarvikstate", "<folder>"}, {".tarvikstate/keep", "kept"}},
         "",
         "",
         "Cannot save the profile to ./.tarvikstate: Is a directory"},
        {"a folder in the temporary file's place",
         [&] {
             WriteBytes(game / ".tarvikstate", good);
             fs::create_directory(game / ".tarvikstate.tmp");
         },
         {{".tarvikstate", good}, {".tarvikstate.tmp", "<folder>"}},
         "",
         "",
         "Cannot save the profile to ./.tarvikstate.tmp: Is a directory"},
        {"a read-only folder",
         [&] {
             WriteBytes(game / ".tarvikstate", good);
             fs::permissions(game, fs::perms::owner_read | fs::perms::owner_exec);
         },
         {{".tarvikstate", good}},
         "",
         "",
         "Cannot save the profile to ./.tarvikstate.tmp: Permission denied"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        older1.clear();
        older2.clear();
        c.prepare();
        std::string said = RunGame();
        fs::permissions(game, fs::perms::owner_all);
        if (fs::is_regular_file(game / ".tarvikstate")) fs::permissions(game / ".tarvikstate", fs::perms::owner_all);

        std::map<std::string, std::string> found = Contents(game);
        for (auto& entry : found) {
            size_t at = entry.second.find(elsewhere.string());
            if (entry.second.rfind("<link to ", 0) == 0 && at != std::string::npos)
                entry.second.replace(at, elsewhere.string().size(), "<elsewhere>");
        }
        std::map<std::string, std::string> expected = c.game;
        if (expected.erase("<copy>")) {
            // Exactly one new copy, named by the time, holding the old bytes.
            std::string copy;
            for (const auto& entry : found)
                if (IsCopyName(entry.first) && entry.first != older1 && entry.first != older2) copy = entry.first;
            ASSERT_FALSE(copy.empty());
            EXPECT_EQ(found[copy], c.copy);
            expected[copy] = c.copy;
            EXPECT_NE(said.find(copy), std::string::npos) << said;
        }
        if (!older1.empty()) expected[older1] = expected[older2] = earlierCopy;
        EXPECT_EQ(Names(found), Names(expected));
        for (const auto& entry : expected)
            EXPECT_TRUE(found[entry.first] == entry.second)
                << entry.first << " holds " << found[entry.first].size() << " bytes, not the expected "
                << entry.second.size() << ": " << found[entry.first].substr(0, 80);
        if (!c.elsewhere.empty())
            EXPECT_EQ(Contents(elsewhere), (std::map<std::string, std::string>{{"precious", c.elsewhere}}));
        else
            EXPECT_TRUE(fs::is_empty(elsewhere));

        // One line at most, however many saves failed.
        if (*c.said) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}
