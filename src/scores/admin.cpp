/*
 * Runs the operator's commands against a score store named by URL: remove-player deletes one
 * player together with its course totals, and every other command writes all players and totals to
 * standard output as CSV. OpenDatabase picks SqliteDatabase or PostgresDatabase from the URL's
 * scheme behind the Database interface, and RunCommand calls Remove or Export on it. The exit
 * status is 2 for a malformed user id, 1 for any store or output failure, and 0 otherwise.
 */
#include "scores/admin.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scoremsg/score_message.h"

namespace {

// Names the seven columns of kExportSqlite and kExportPostgres in their order, so a change to one
// of the three needs the other two.
const char kCsvHeader[] = "user_id,name,last_seen,course,best,companion,achieved_at";

// Every player, with one row per course total it holds (or one row without
// a course); times in UTC as ISO 8601.
const char kExportSqlite[] =
    "SELECT p.user_id, p.name, strftime('%Y-%m-%dT%H:%M:%SZ', p.last_seen), s.course, s.best, s.companion,"
    " strftime('%Y-%m-%dT%H:%M:%SZ', s.achieved_at)"
    " FROM players p LEFT JOIN scores s USING (user_id) ORDER BY p.user_id, s.course";
const char kExportPostgres[] =
    "SELECT p.user_id, p.name, to_char(p.last_seen AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'),"
    " s.course, s.best, s.companion, to_char(s.achieved_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')"
    " FROM players p LEFT JOIN scores s USING (user_id) ORDER BY p.user_id, s.course";
const int kExportColumns = 7;

// A player and its totals go in one statement (PostgreSQL checks the
// reference from scores at its end) or one transaction (SQLite).
const char kRemovePostgres[] =
    "WITH totals AS (DELETE FROM scores WHERE user_id = $1 RETURNING 1),"
    " player AS (DELETE FROM players WHERE user_id = $1 RETURNING 1)"
    " SELECT (SELECT count(*) FROM player), (SELECT count(*) FROM totals)";

using Row = std::vector<std::string>;

// What a command needs of a store, on SQLite or PostgreSQL.
class Database {
public:
    virtual ~Database() {}
    // removed: 1 when the player was there; totals: how many went with it.
    virtual bool Remove(const std::string& userId, int& removed, int& totals, std::string& error) = 0;
    // Calls write for every row, in one consistent read.
    virtual bool Export(const std::function<void(const Row&)>& write, std::string& error) = 0;
};

class SqliteDatabase : public Database {
public:
    ~SqliteDatabase() override { sqlite3_close(m_db); }
    bool Open(const std::string& path, std::string& error) {
        // An existing store only: a mistyped path must not make an empty one.
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return Fail("cannot open " + path, error);
        // Waits up to 5 seconds for a server holding the store's lock before a statement fails as
        // busy.
        sqlite3_busy_timeout(m_db, 5000);
        return true;
    }
    bool Remove(const std::string& userId, int& removed, int& totals, std::string& error) override {
        // BEGIN IMMEDIATE takes the write lock at once, so the two deletes commit together or not
        // at all; the totals go first, before the player row they refer to.
        if (!Exec("BEGIN IMMEDIATE", error)) return false;
        bool done = Delete("DELETE FROM scores WHERE user_id = ?1", userId, totals, error) &&
                    Delete("DELETE FROM players WHERE user_id = ?1", userId, removed, error) && Exec("COMMIT", error);
        // A failed step leaves the transaction open. The rollback's own result is not checked, and
        // error keeps the first failure.
        if (!done) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return done;
    }
    bool Export(const std::function<void(const Row&)>& write, std::string& error) override {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(m_db, kExportSqlite, -1, &read, nullptr) != SQLITE_OK)
            return Fail("cannot read the players", error);
        int rc;
        Row row(kExportColumns);
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            for (int c = 0; c < kExportColumns; ++c) {
                const unsigned char* text = sqlite3_column_text(read, c);
                // Null columns, such as the course fields of a player with no totals from the LEFT
                // JOIN, become empty fields.
                row[c] = text ? (const char*)text : "";
            }
            write(row);
        }
        sqlite3_finalize(read);
        // rc holds the last step's result: SQLITE_DONE means every row was read, and anything else
        // reports an error after the rows already written.
        return rc == SQLITE_DONE || Fail("cannot read the players", error);
    }

private:
    sqlite3* m_db = nullptr;
    bool Fail(const std::string& what, std::string& error) {
        // m_db stays null only when sqlite3_open_v2 could not allocate a handle.
        error = what + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
        return false;
    }
    bool Exec(const char* sql, std::string& error) {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail("SQLite", error);
    }
    bool Delete(const char* sql, const std::string& userId, int& count, std::string& error) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return Fail("cannot remove the player", error);
        sqlite3_bind_text(statement, 1, userId.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        // sqlite3_changes counts the rows changed by the last finished statement on this handle,
        // which is this delete.
        count = sqlite3_changes(m_db);
        return rc == SQLITE_DONE || Fail("cannot remove the player", error);
    }
};

class PostgresDatabase : public Database {
public:
    ~PostgresDatabase() override { PQfinish(m_connection); }
    bool Open(const std::string& url, std::string& error) {
        m_connection = PQconnectdb(url.c_str());
        return PQstatus(m_connection) == CONNECTION_OK || Fail("cannot connect to PostgreSQL", error);
    }
    bool Remove(const std::string& userId, int& removed, int& totals, std::string& error) override {
        const char* values[] = {userId.c_str()};
        // A single statement runs both deletes, so they share one snapshot and one commit. The two
        // counts come back as one row, with the player count first.
        PGresult* result = PQexecParams(m_connection, kRemovePostgres, 1, nullptr, values, nullptr, nullptr, 0);
        bool done = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        if (done) {
            removed = std::atoi(PQgetvalue(result, 0, 0));
            totals = std::atoi(PQgetvalue(result, 0, 1));
        }
        PQclear(result);
        return done || Fail("cannot remove the player", error);
    }
    bool Export(const std::function<void(const Row&)>& write, std::string& error) override {
        // PQexec holds the whole result before any row is written. PQgetvalue gives an empty
        // string for a null column, as the SQLite export does.
        PGresult* result = PQexec(m_connection, kExportPostgres);
        bool done = PQresultStatus(result) == PGRES_TUPLES_OK;
        Row row(kExportColumns);
        for (int r = 0; done && r < PQntuples(result); ++r) {
            for (int c = 0; c < kExportColumns; ++c) row[c] = PQgetvalue(result, r, c);
            write(row);
        }
        PQclear(result);
        return done || Fail("cannot read the players", error);
    }

private:
    PGconn* m_connection = nullptr;
    bool Fail(const std::string& what, std::string& error) {
        // PQerrorMessage ends in a newline and may span several lines. Trailing spaces and
        // newlines are cut and the remaining newlines turned into spaces, so the error fits on one
        // log line.
        std::string message = PQerrorMessage(m_connection);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        for (char& c : message)
            if (c == '\n') c = ' ';
        error = what + ": " + message;
        return false;
    }
};

std::unique_ptr<Database> OpenDatabase(const std::string& url, std::string& error) {
    const std::string sqlite = "sqlite:";
    // "sqlite:" needs a path after it: "sqlite:scores.db" opens scores.db, while "sqlite:" alone
    // falls through to the unknown-store error.
    if (url.compare(0, sqlite.size(), sqlite) == 0 && url.size() > sqlite.size()) {
        std::unique_ptr<SqliteDatabase> database(new SqliteDatabase());
        if (database->Open(url.substr(sqlite.size()), error)) return database;
    } else if (url.compare(0, 13, "postgresql://") == 0 || url.compare(0, 11, "postgres://") == 0) {
        std::unique_ptr<PostgresDatabase> database(new PostgresDatabase());
        // The whole URL goes to PQconnectdb, which reads URIs itself. When Open fails, null is
        // returned and the unique_ptr's destructor finishes the connection.
        if (database->Open(url, error)) return database;
    } else {
        error = "unknown store \"" + url + "\": use sqlite:PATH or postgresql://...";
    }
    return nullptr;
}

// A CSV field (RFC 4180): quoted when it holds a comma, a quote, a line
// break or white space at either end, as padded names do.
std::string Field(const std::string& text) {
    // A padded name such as "Ann  " is written as "\"Ann  \"" so that readers keep its spaces, and
    // a"b becomes "a""b" inside quotes.
    bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? "\"\"" : std::string(1, c);
    return out + "\"";
}

bool IsUserId(const std::string& text) {
    // Exactly kUserIdDigits characters, each one 0..9; a sign, a space or an 18th digit fails the
    // check.
    if (text.size() != (size_t)scoremsg::kUserIdDigits) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int Fail(const std::string& error) {
    std::fprintf(stderr, "bramblewick-scores: %s\n", error.c_str());
    return 1;
}

}  // namespace

int RunCommand(const Options& options) {
    // The id is checked before the store is opened, so a malformed one exits with 2 and makes no
    // connection.
    if (options.command == "remove-player" && !IsUserId(options.argument)) {
        std::fprintf(stderr, "bramblewick-scores: a user id is %d digits, not \"%s\"\n", scoremsg::kUserIdDigits,
                     options.argument.c_str());
        return 2;
    }
    std::string error;
    std::unique_ptr<Database> database = OpenDatabase(options.store, error);
    if (!database) return Fail(error);

    if (options.command == "remove-player") {
        int removed = 0, totals = 0;
        if (!database->Remove(options.argument, removed, totals, error)) return Fail(error);
        // A user id with no player row gives removed 0, which is reported as a failure with status
        // 1 even though nothing changed.
        if (!removed) return Fail("no player " + options.argument + " in the store");
        std::printf("removed player %s and its %d course total%s\n", options.argument.c_str(), totals,
                    totals == 1 ? "" : "s");
        return 0;
    }
    // The header goes out before Export runs. On a failure, the header and any rows already
    // written stay on standard output and the status is 1.
    std::printf("%s\n", kCsvHeader);
    bool exported = database->Export(
        [](const Row& row) {
            std::string line;
            for (size_t c = 0; c < row.size(); ++c) line += (c ? "," : "") + Field(row[c]);
            std::printf("%s\n", line.c_str());
        },
        error);
    if (!exported) return Fail(error);
    // printf errors from buffered rows, such as a full disk or a closed pipe, only show up here,
    // after the flush.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail("cannot write the export");
    return 0;
}
