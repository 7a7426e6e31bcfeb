// The embedded store: one SQLite file in WAL mode. Requests share one
// connection in turn; SQLite writes one transaction at a time anyway, and
// every submission is committed with a full sync before it is answered.
#include <sqlite3.h>

#include <mutex>

#include "scores/store.h"

namespace {

// Schema steps, applied in order; the version is the number of steps done.
const std::string kMigrations[] = {
    std::string(kSchemaTables) +
        "CREATE TABLE submission_order (last INTEGER NOT NULL);"
        "INSERT INTO submission_order VALUES (0);",
};
const int kSchemaVersion = sizeof kMigrations / sizeof kMigrations[0];

// How long a server waits for another's lock on the file, and how often it
// tries again where SQLite does not wait by itself.
const int kBusyMs = 5000;
const int kRetryMs = 10;

class SqliteStore : public ScoreStore {
public:
    ~SqliteStore() override {
        for (sqlite3_stmt* statement : m_statements) sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    bool Open(const std::string& path, std::string& error) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return Fail(error, "cannot open " + path);
        // Several servers may share the file: wait for each other's writes.
        sqlite3_busy_timeout(m_db, kBusyMs);
        if (!SwitchToWal(error) || !Exec("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", error) || !Migrate(error))
            return false;
        const char* const sql[] = {
            "UPDATE submission_order SET last = last + 1 RETURNING last",
            "INSERT INTO players (user_id, name, version) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (user_id) DO UPDATE SET name = excluded.name, version = excluded.version,"
            " last_seen = CURRENT_TIMESTAMP",
            "INSERT INTO scores (user_id, course, best, companion, achieved) VALUES (?1, ?2, ?3, ?4, ?5)"
            " ON CONFLICT (user_id, course) DO UPDATE SET best = excluded.best, companion = excluded.companion,"
            " achieved = excluded.achieved, achieved_at = CURRENT_TIMESTAMP WHERE excluded.best > scores.best",
            "SELECT p.name, s.best, s.companion FROM scores s JOIN players p USING (user_id)"
            " WHERE s.course = ?1 ORDER BY s.best DESC, s.achieved LIMIT 5",
        };
        for (int i = 0; i < kStatements; ++i)
            if (sqlite3_prepare_v3(m_db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &m_statements[i], nullptr) != SQLITE_OK)
                return Fail(error, "cannot prepare a statement");
        return true;
    }

    bool Record(const scoremsg::Submission& s, std::string& error) override {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!Exec("BEGIN IMMEDIATE", error)) return false;
        bool done = RecordIn(s, error);
        if (done && Exec("COMMIT", error)) return true;
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return false;
    }

    bool ReadBoard(Board& board, std::string& error) override {
        std::lock_guard<std::mutex> hold(m_lock);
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
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(error, "cannot read the board");
            board.count[g] = n;
        }
        sqlite3_reset(read);
        return true;
    }

private:
    enum { kNextOrder, kUpsertPlayer, kUpsertScore, kReadCourse, kStatements };
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statements[kStatements] = {};
    std::mutex m_lock;

    bool Fail(std::string& error, const std::string& what) {
        error = what + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
        return false;
    }

    // Two servers opening one new file at once may each hold a read lock
    // while wanting the exclusive one the switch takes; SQLite then answers
    // busy at once rather than wait in a deadlock, so the switch is tried
    // again until the busy timeout has passed.
    bool SwitchToWal(std::string& error) {
        for (int waited = 0;; waited += kRetryMs) {
            int rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return true;
            if (rc != SQLITE_BUSY || waited >= kBusyMs) return Fail(error, "SQLite");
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

    bool RecordIn(const scoremsg::Submission& s, std::string& error) {
        long long order = 0;
        if (!Run(m_statements[kNextOrder], error, &order)) return false;
        sqlite3_stmt* player = m_statements[kUpsertPlayer];
        sqlite3_bind_text(player, 1, s.userId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(player, 2, s.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(player, 3, s.version);
        if (!Run(player, error)) return false;
        sqlite3_stmt* score = m_statements[kUpsertScore];
        for (int g = 0; g < scoremsg::kCourses; ++g) {
            // The game sends 0 for a course it holds no total for.
            if (s.courses[g].best <= 0) continue;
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

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    if (!store->Open(path, error)) return nullptr;
    return store;
}
