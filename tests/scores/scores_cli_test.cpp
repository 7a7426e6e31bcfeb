// bramblewick-scores' command line and environment: what it accepts, and
// the one line on standard error with which it refuses to start.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/score_server.h"

namespace {

// Runs the server with a shell command line; its exit status and all it printed.
int RunShell(const std::string& command, std::string& output) {
    // Each single quote becomes '\'' so that the command survives being wrapped in sh -c '…'.
    std::string quoted;
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // timeout bounds a server that hangs, and 2>&1 merges standard error into the captured text,
    // so the refusal line is read the same as output.
    FILE* pipe = popen(("timeout 20 sh -c '" + quoted + "' 2>&1").c_str(), "r");
    if (!pipe) return -1;
    output.clear();
    char line[512];
    while (fgets(line, sizeof line, pipe)) output += line;
    int status = pclose(pipe);
    // A server ended by a signal gives −1, which matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// In the table, errors in the options or arguments exit with 2. Failures to open, listen or serve
// exit with 1.
TEST(ScoreServerCommandLine, RefusesBadSettingsWithOneLine) {
    ScratchFolder folder;
    const std::string db = folder.Path() + "/scores.db";
    const struct {
        std::string command;
        int status;
        std::string says;
    } cases[] = {
        {"./bramblewick-scores --version", 0, "bramblewick-scores 1.0\n"},
        {"./bramblewick-scores --bogus", 2, "bramblewick-scores: --bogus is not an option (try --help)\n"},
        {"./bramblewick-scores --threads", 2, "bramblewick-scores: --threads needs a value (try --help)\n"},
        {"./bramblewick-scores --threads 0", 2,
         "bramblewick-scores: --threads wants a whole number from 1, not \"0\"\n"},
        {"BRAMBLEWICK_SCORES_TIMEOUT=soon ./bramblewick-scores", 2,
         "bramblewick-scores: BRAMBLEWICK_SCORES_TIMEOUT wants a whole number from 1, not \"soon\"\n"},
        {"./bramblewick-scores stray", 2, "bramblewick-scores: unexpected argument \"stray\" (try --help)\n"},
        {"./bramblewick-scores --store mysql://x", 1,
         "bramblewick-scores: unknown store \"mysql://x\": use sqlite:PATH or postgresql://...\n"},
        {"./bramblewick-scores --store sqlite:", 1,
         "bramblewick-scores: the store sqlite: needs a file name, e.g. sqlite:bramblewick-scores.db\n"},
        {"./bramblewick-scores --store sqlite:/nonexistent/folder/x.db", 1,
         "bramblewick-scores: cannot open /nonexistent/folder/x.db: unable to open database file\n"},
        {"./bramblewick-scores --store sqlite:" + db + " --listen nowhere", 1,
         "bramblewick-scores: --listen wants HOST:PORT, not \"nowhere\"\n"},
        {"./bramblewick-scores --store sqlite:" + db + " --listen 203.0.113.9:8525", 1,
         "bramblewick-scores: cannot listen at 203.0.113.9:8525 (address in use, or not this machine's?)\n"},
        {"./bramblewick-scores --store sqlite:" + db + " --web /nonexistent/site", 1,
         "bramblewick-scores: cannot serve the site from /nonexistent/site: No such file or directory\n"},
        {"./bramblewick-scores --store sqlite:" + db + " --web " + db, 1,
         "bramblewick-scores: cannot serve the site from " + db + ": not a folder this server can read\n"},
        {"./bramblewick-scores --trusted-proxy 10.0.0.0/33", 2,
         "bramblewick-scores: --trusted-proxy wants an address or ADDRESS/BITS, not \"10.0.0.0/33\"\n"},
        {"BRAMBLEWICK_SCORES_TRUSTED_PROXY='127.0.0.1, proxy.example' ./bramblewick-scores", 2,
         "bramblewick-scores: --trusted-proxy wants an address or ADDRESS/BITS, not \"proxy.example\"\n"},
        {"./bramblewick-scores remove-player", 2, "bramblewick-scores: remove-player needs a user id (try --help)\n"},
        {"./bramblewick-scores remove-player 1234 --store sqlite:" + db, 2,
         "bramblewick-scores: a user id is 17 digits, not \"1234\"\n"},
        {"./bramblewick-scores export now", 2, "bramblewick-scores: unexpected argument \"now\" (try --help)\n"},
        // The operator's commands never make a store where there was none.
        {"./bramblewick-scores export --store sqlite:" + folder.Path() + "/none.db", 1,
         "bramblewick-scores: cannot open " + folder.Path() + "/none.db: unable to open database file\n"},
        // A database a newer server has migrated is left alone.
        {"sqlite3 " + db + " 'INSERT INTO schema_version VALUES (99)' && ./bramblewick-scores --store sqlite:" + db, 1,
         "bramblewick-scores: the database has schema version 99, newer than this server's 1\n"},
    };
    // The cases run in order against the same db. The schema-version case relies on db already
    // holding a schema_version table from the earlier runs, because its INSERT needs one.
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(RunShell(c.command, output), c.status) << c.command;
        EXPECT_EQ(output, c.says) << c.command;
    }

    // The environment gives the settings, and the command line overrides it.
    std::string output;
    // The store from the environment names a fresh file, db with "2" appended. The environment's
    // unusable listen address is overridden by --listen, and port 0 lets the system pick one. The
    // shell's status is that of wait, which is the server's own exit status after the kill, and 0
    // is expected.
    EXPECT_EQ(RunShell("BRAMBLEWICK_SCORES_STORE=sqlite:" + db +
                           "2 BRAMBLEWICK_SCORES_LISTEN=nowhere"
                           " ./bramblewick-scores --listen 127.0.0.1:0 & pid=$!;"
                           " sleep 1; kill $pid; wait $pid",
                       output),
              0);
    EXPECT_NE(output.find("listening at 127.0.0.1:"), std::string::npos) << output;
    EXPECT_NE(output.find("stopping"), std::string::npos) << output;

    // The help must name each option and variable listed below.
    EXPECT_EQ(RunShell("./bramblewick-scores --help", output), 0);
    for (const char* name :
         {"--listen HOST:PORT", "BRAMBLEWICK_SCORES_LISTEN", "--store URL", "BRAMBLEWICK_SCORES_STORE",
          "--rate-limit N", "--timeout SECONDS", "--max-connections N", "--web DIR", "BRAMBLEWICK_SCORES_WEB",
          "--head-timeout SECONDS", "--trusted-proxy ADDR", "remove-player USERID", "export"})
        EXPECT_NE(output.find(name), std::string::npos) << name;
}

// A store the server could open but not write would have it say it listens
// and then refuse every submission: it refuses to start instead.
TEST(ScoreServerCommandLine, RefusesAnSqliteStoreItCannotWrite) {
    ScratchFolder folder;
    const std::string& root = folder.Path();
    // Root may write anything, so the server runs as an ordinary user then.
    std::string as;
    // Without root, the server runs as the test's own user, and chown to that user leaves the
    // files as they are.
    uid_t user = geteuid();
    gid_t group = getegid();
    if (user == 0) {
        passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        user = nobody->pw_uid;
        group = nobody->pw_gid;
        as = "runuser -u nobody -- ";
    }
    const std::string locked = root + "/locked", open = root + "/open";
    // Lets the server's user pass through the scratch folder to the folders beneath it.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    // The open folder belongs to the server's user, so it can write there. Only the file modes
    // then decide whether a store there is writable.
    ASSERT_EQ(chown(open.c_str(), user, group), 0);
    std::string output;
    // Valid stores, each then made unwritable one way.
    for (const std::string& db : {locked + "/scores.db", open + "/readonly.db", open + "/foreign.db"})
        ASSERT_EQ(RunShell("sqlite3 " + db + " 'PRAGMA user_version = 1'", output), 0) << output;
    // The file itself belongs to the server's user. Only the read-only folder then stops SQLite
    // writing its journal.
    ASSERT_EQ(chown((locked + "/scores.db").c_str(), user, group), 0);
    ASSERT_EQ(chown((open + "/readonly.db").c_str(), user, group), 0);
    ASSERT_EQ(chmod((open + "/readonly.db").c_str(), 0444), 0);
    // This comes after the databases were created in locked, because making a file there needs
    // write permission on the folder.
    ASSERT_EQ(chmod((locked).c_str(), 0555), 0);
    struct Case {
        std::string store;
        std::string says;
    };
    std::vector<Case> cases = {
        {locked + "/new.db", "cannot write in " + locked + " (SQLite keeps its journal beside " + locked +
                                 "/new.db): Permission denied"},
        {locked + "/scores.db", "cannot write in " + locked + " (SQLite keeps its journal beside " + locked +
                                    "/scores.db): Permission denied"},
        {open + "/readonly.db", "cannot write " + open + "/readonly.db: Permission denied"},
    };
    // A file of another owner takes root to make.
    if (!as.empty()) cases.push_back({open + "/foreign.db", "cannot write " + open + "/foreign.db: Permission denied"});
    for (const auto& c : cases) {
        // The listen address is valid, so the only thing refused is the store.
        std::string command = as + "./bramblewick-scores --listen 127.0.0.1:0 --store sqlite:" + c.store;
        EXPECT_EQ(RunShell(command, output), 1) << command;
        EXPECT_EQ(output, "bramblewick-scores: " + c.says + "\n") << command;
    }
    // A store SQLite cannot keep a write-ahead log for.
    EXPECT_EQ(RunShell("./bramblewick-scores --listen 127.0.0.1:0 --store sqlite::memory:", output), 1);
    EXPECT_EQ(output, "bramblewick-scores: cannot switch :memory: to WAL mode (it stays in memory mode)\n");
    // Left as found, so the folder can be removed.
    chmod(locked.c_str(), 0755);
}
