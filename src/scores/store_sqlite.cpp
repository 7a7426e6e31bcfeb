// The embedded store: one SQLite file in WAL mode with one connection. SQLite
// writes one transaction at a time anyway, so the server commits the
// submissions that arrive together in one transaction, with a full sync
// before any of them is answered.
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "scores/store.h"

namespace {

// Schema steps, applied in order; the version is the number of steps done.
const std::string kMigrations[] = {
    std::string(kSchemaTables) +
        "CREATE TABLE submission_order (last INTEGER NOT NULL);"
        "INSERT INTO submission_order VALUES (0);",
};
const int kSchemaVersion = sizeof kMigrations / sizeof kMigrations[0];

// How often the switch to WAL is tried again where SQLite does not wait by
// itself.
const int kRetryMs = 10;
// The most submissions one transaction takes: a few milliseconds of work.
const int kMostPerCommit = 256;
// Checkpoints (copying the log's pages into the file, and syncing it) run on
// a thread of their own once the log holds this many pages, so commits do
// not wait for them; the committing connection checkpoints by itself only
// when the log grows far beyond, as when the checkpoint thread cannot keep up.
const int kCheckpointPages = 1000;
const int kCheckpointInlinePages = 20000;

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

class SqliteStore : public ScoreStore {
public:
    ~SqliteStore() override {
        if (m_checkpointer.joinable()) {
            {
                std::lock_guard<std::mutex> hold(m_checkpointLock);
                m_closing = true;
            }
            m_checkpointWanted.notify_one();
            m_checkpointer.join();
        }
        sqlite3_close(m_checkpointDb);
        for (sqlite3_stmt* statement : m_statements) sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    bool Open(const std::string& path, const StoreSettings& settings, std::string& error) {
        // A server that cannot write its file, or the journal beside it,
        // would say it listens and then refuse every submission: say so now.
        std::string folder = FolderOf(path);
        if (access(folder.c_str(), F_OK) == 0 && access(folder.c_str(), W_OK) != 0) {
            error = "cannot write in " + folder + " (SQLite keeps its journal beside " + path + "): " +
                    std::strerror(errno);
            return false;
        }
        if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return Fail(error, "cannot open " + path);
        // SQLite falls back to reading only where it may not write.
        if (sqlite3_db_readonly(m_db, "main") == 1) {
            error = "cannot write " + path + ": SQLite could open it for reading only";
            return false;
        }
        // Several servers may share the file: wait for each other's writes.
        m_busyMs = settings.timeoutMs;
        sqlite3_busy_timeout(m_db, m_busyMs);
        // The page cache holds the boards and the players submitting now;
        // SQLite's default of 2 MiB made every batch read pages back.
        if (!SwitchToWal(path, error) ||
            !Exec("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-32768;", error) ||
            !Migrate(error))
            return false;
        const char* const sql[] = {
            "SELECT last FROM submission_order",
            "UPDATE submission_order SET last = ?1",
            "INSERT INTO players (user_id, name, version) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (user_id) DO UPDATE SET name = excluded.name, version = excluded.version,"
            " last_seen = CURRENT_TIMESTAMP",
            "INSERT INTO scores (user_id, course, best, companion, achieved) VALUES (?1, ?2, ?3, ?4, ?5)"
            " ON CONFLICT (user_id, course) DO UPDATE SET best = excluded.best, companion = excluded.companion,"
            " achieved = excluded.achieved, achieved_at = CURRENT_TIMESTAMP WHERE excluded.best > scores.best",
            "SELECT p.name, s.best, s.companion FROM scores s JOIN players p USING (user_id)"
            " WHERE s.course = ?1 ORDER BY s.best DESC, s.achieved LIMIT 5",
            kReadPlayer,
            "PRAGMA data_version",
        };
        for (int i = 0; i < kStatements; ++i)
            if (sqlite3_prepare_v3(m_db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &m_statements[i], nullptr) != SQLITE_OK)
                return Fail(error, "cannot prepare a statement");
        if (sqlite3_open_v2(path.c_str(), &m_checkpointDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            error = "cannot open " + path + " a second time: " + sqlite3_errmsg(m_checkpointDb);
            return false;
        }
        sqlite3_wal_hook(m_db, &SqliteStore::Committed, this);
        m_checkpointer = std::thread(&SqliteStore::Checkpoint, this);
        return true;
    }

    int Connections() const override { return 1; }
    int MostPerCommit() const override { return kMostPerCommit; }

    bool Record(StoreCall& call, const scoremsg::Submission* const* submissions, int count,
                int& written) override {
        // The players are read inside the transaction: a player twice in
        // one batch sees its first submission.
        written = 0;
        long long order = 0;
        bool done = Exec("BEGIN IMMEDIATE", call.error) && Run(m_statements[kReadOrder], call.error, &order);
        for (int i = 0; done && i < count; ++i) {
            KeptPlayer kept;
            done = ReadPlayer(call, submissions[i]->userId, kept);
            if (!done || !Changes(*submissions[i], kept)) continue;
            done = RecordIn(*submissions[i], kept, ++order, call.error);
            ++written;
        }
        if (done && written > 0) {
            sqlite3_bind_int64(m_statements[kSaveOrder], 1, order);
            done = Run(m_statements[kSaveOrder], call.error);
        }
        // A transaction that changed nothing commits without writing.
        if (done && Exec("COMMIT", call.error)) {
            // Other connections' commits move SQLite's data version; this
            // connection's own are counted here.
            if (written > 0) ++m_commits;
            return true;
        }
        written = 0;
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return false;
    }

    bool ChangeMark(StoreCall& call, std::string& mark) override {
        long long version = 0;
        if (!Run(m_statements[kDataVersion], call.error, &version)) return false;
        mark = std::to_string(version) + "." + std::to_string(m_commits);
        return true;
    }

    bool ReadBoard(StoreCall& call, Board& board, std::string& mark) override {
        if (!ChangeMark(call, mark)) return false;
        sqlite3_stmt* read = m_statements[kReadCourse];
        for (int g = 0; g < scoremsg::kCourses; ++g) {
            sqlite3_reset(read);
            sqlite3_bind_int(read, 1, g + 1);
            int n = 0, rc;
            while ((rc = sqlite3_step(read)) == SQLITE_ROW && n < scoremsg::kPlaces) {
                scoremsg::BoardEntry& entry = board.entries[g][n++];
                entry.name = (const char*)sqlite3_column_text(read, 0);
                entry.score = sqlite3_column_int(read, 1);
                entry.companion = sqlite3_column_int(read, 2);
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                sqlite3_reset(read);
                return Fail(call.error, "cannot read the board");
            }
            board.count[g] = n;
        }
        sqlite3_reset(read);
        return true;
    }

private:
    enum {
        kReadOrder,
        kSaveOrder,
        kUpsertPlayer,
        kUpsertScore,
        kReadCourse,
        kReadPlayerRow,
        kDataVersion,
        kStatements
    };
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statements[kStatements] = {};
    int m_busyMs = 5000;
    long long m_commits = 0;

    sqlite3* m_checkpointDb = nullptr;
    std::thread m_checkpointer;
    std::mutex m_checkpointLock;
    std::condition_variable m_checkpointWanted;
    bool m_wanted = false, m_closing = false;

    // After every commit, with the pages the log now holds (this replaces
    // SQLite's own checkpoint after a commit).
    static int Committed(void* self, sqlite3* db, const char*, int pages) {
        SqliteStore& store = *(SqliteStore*)self;
        if (pages >= kCheckpointInlinePages) {
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        } else if (pages >= kCheckpointPages) {
            std::lock_guard<std::mutex> hold(store.m_checkpointLock);
            store.m_wanted = true;
            store.m_checkpointWanted.notify_one();
        }
        return SQLITE_OK;
    }

    // A passive checkpoint copies what no reader still needs and waits for
    // no one; a failed one is tried again after the next commit.
    void Checkpoint() {
        std::unique_lock<std::mutex> hold(m_checkpointLock);
        for (;;) {
            m_checkpointWanted.wait(hold, [this] { return m_wanted || m_closing; });
            if (m_closing) return;
            m_wanted = false;
            hold.unlock();
            sqlite3_wal_checkpoint_v2(m_checkpointDb, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            hold.lock();
        }
    }

    bool Fail(std::string& error, const std::string& what) {
        error = what + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
        return false;
    }

    // Two servers opening one new file at once may each hold a read lock
    // while wanting the exclusive one the switch takes; SQLite then answers
    // busy at once rather than wait in a deadlock, so the switch is tried
    // again until the busy timeout has passed. The pragma answers with the
    // mode it ended in, which is not WAL where the journal cannot be made.
    bool SwitchToWal(const std::string& path, std::string& error) {
        for (int waited = 0;; waited += kRetryMs) {
            sqlite3_stmt* pragma = nullptr;
            int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &pragma, nullptr);
            std::string mode;
            if (rc == SQLITE_OK) rc = sqlite3_step(pragma);
            if (rc == SQLITE_ROW) mode = (const char*)sqlite3_column_text(pragma, 0);
            sqlite3_finalize(pragma);
            if (rc == SQLITE_ROW) {
                if (sqlite3_stricmp(mode.c_str(), "wal") == 0) return true;
                error = "cannot switch " + path + " to WAL mode (it stays in " + mode + " mode)";
                return false;
            }
            if (rc != SQLITE_BUSY || waited >= m_busyMs) return Fail(error, "cannot switch " + path + " to WAL mode");
            sqlite3_sleep(kRetryMs);
        }
    }

    bool Exec(const char* sql, std::string& error) {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail(error, "SQLite");
    }

    // Runs a prepared statement to its end; the first row's first column
    // lands in value when asked for.
    bool Run(sqlite3_stmt* statement, std::string& error, long long* value = nullptr) {
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && value) *value = sqlite3_column_int64(statement, 0);
        while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE || Fail(error, "cannot store the scores");
    }

    bool ReadPlayer(StoreCall& call, const std::string& userId, KeptPlayer& kept) {
        sqlite3_stmt* read = m_statements[kReadPlayerRow];
        sqlite3_bind_text(read, 1, userId.c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            kept.found = true;
            kept.name = (const char*)sqlite3_column_text(read, 0);
            kept.version = sqlite3_column_int(read, 1);
            int g = sqlite3_column_int(read, 2) - 1;
            if (g >= 0 && g < scoremsg::kCourses) kept.best[g] = sqlite3_column_int(read, 3);
        }
        sqlite3_reset(read);
        return rc == SQLITE_DONE || Fail(call.error, "cannot read a player");
    }

    // Only the courses whose total beats the kept one are written.
    bool RecordIn(const scoremsg::Submission& s, const KeptPlayer& kept, long long order, std::string& error) {
        sqlite3_stmt* player = m_statements[kUpsertPlayer];
        sqlite3_bind_text(player, 1, s.userId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(player, 2, s.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(player, 3, s.version);
        if (!Run(player, error)) return false;
        sqlite3_stmt* score = m_statements[kUpsertScore];
        for (int g = 0; g < scoremsg::kCourses; ++g) {
            if (!Improves(s, kept, g)) continue;
            sqlite3_bind_text(score, 1, s.userId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(score, 2, g + 1);
            sqlite3_bind_int(score, 3, s.courses[g].best);
            sqlite3_bind_int(score, 4, s.courses[g].companion);
            sqlite3_bind_int64(score, 5, order);
            if (!Run(score, error)) return false;
        }
        return true;
    }

    bool Migrate(std::string& error) {
        if (!Exec("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);", error))
            return false;
        int version = 0;
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT COALESCE(MAX(version), 0) FROM schema_version", -1, &read, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(read) == SQLITE_ROW)
            version = sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
        std::string ignored;
        if (version > kSchemaVersion) {
            Exec("ROLLBACK", ignored);
            error = "the database has schema version " + std::to_string(version) + ", newer than this server's " +
                    std::to_string(kSchemaVersion);
            return false;
        }
        for (; version < kSchemaVersion; ++version) {
            std::string record = "INSERT INTO schema_version VALUES (" + std::to_string(version + 1) + ")";
            if (!Exec(kMigrations[version].c_str(), error) || !Exec(record.c_str(), error)) {
                Exec("ROLLBACK", ignored);
                return false;
            }
        }
        if (Exec("COMMIT", error)) return true;
        Exec("ROLLBACK", ignored);
        return false;
    }
};

}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, const StoreSettings& settings,
                                            std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    if (!store->Open(path, settings, error)) return nullptr;
    return store;
}
