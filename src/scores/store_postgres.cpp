// The shared store: PostgreSQL through libpq, with a few sessions used at
// once. A submission is one statement, so it is one transaction, and its
// upserts let any number of servers write the same players at once;
// PostgreSQL groups the commits of sessions that commit together.
// Every wait on the database has a deadline, so a frozen or unreachable
// database costs a submission its answer within the time-out, never a hang.
#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "scores/store.h"

namespace {

// Schema steps, applied in order; the version is the number of steps done.
const std::string kMigrations[] = {
    std::string(kSchemaTables) + "CREATE SEQUENCE submission_order;",
};
const int kSchemaVersion = sizeof kMigrations / sizeof kMigrations[0];

// Any server of a group may start first: they migrate one at a time, so the
// migration may wait for another's.
const char kMigrationLock[] = "SELECT pg_advisory_xact_lock(525252525)";
const int kMigrationMs = 30000;

// A connection that goes quiet is noticed by TCP within about a minute even
// when no statement is waiting; the store's URL may say otherwise.
const char* const kSessionKeys[] = {"keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count",
                                    "dbname", nullptr};

// Which commits the board saw: a snapshot lists the transactions committed
// so far in the whole database cluster, so it moves with any server's commit.
const char kChangeMark[] = "SELECT pg_current_snapshot()::text";

// $7: the submission's place in the order of arrival, or null for the next.
const char kRecord[] =
    "WITH player AS ("
    "  INSERT INTO players (user_id, name, version) VALUES ($1, $2, $3)"
    "  ON CONFLICT (user_id) DO UPDATE SET name = EXCLUDED.name, version = EXCLUDED.version,"
    "  last_seen = now()),"
    " submission AS (SELECT COALESCE($7::bigint, nextval('submission_order')) AS n)"
    " INSERT INTO scores (user_id, course, best, companion, achieved)"
    " SELECT $1, t.course, t.best, t.companion, submission.n"
    " FROM unnest($4::int[], $5::int[], $6::int[]) AS t (course, best, companion), submission"
    " ON CONFLICT (user_id, course) DO UPDATE SET best = EXCLUDED.best, companion = EXCLUDED.companion,"
    " achieved = EXCLUDED.achieved, achieved_at = now() WHERE EXCLUDED.best > scores.best";

// The board with the change mark on every row (one row of nulls beside the
// mark when the board is empty), both from the statement's one snapshot.
const char kReadBoard[] =
    "SELECT pg_current_snapshot()::text, b.course, b.name, b.best, b.companion"
    " FROM (SELECT 1) AS one LEFT JOIN ("
    "  SELECT c.course, p.name, s.best, s.companion, s.achieved"
    "  FROM generate_series(1, 9) AS c (course) CROSS JOIN LATERAL ("
    "   SELECT user_id, best, companion, achieved FROM scores"
    "   WHERE scores.course = c.course ORDER BY best DESC, achieved LIMIT 5) AS s"
    "  JOIN players p ON p.user_id = s.user_id) AS b ON true"
    " ORDER BY b.course, b.best DESC, b.achieved";

// Every session prepares the statements of a submission once: planning the
// board's query cost as much as running it.
struct Prepared {
    const char* name;
    const char* sql;
};
enum {
    kReadPlayerStatement,
    kRecordStatement,
    kTakeOrderStatement,
    kChangeMarkStatement,
    kReadBoardStatement,
    kPreparedCount
};
const Prepared kPrepared[kPreparedCount] = {
    {"read_player", kReadPlayer},
    {"record", kRecord},
    {"take_order", "SELECT nextval('submission_order') AS n FROM generate_series(1, $1::int) ORDER BY n"},
    {"change_mark", kChangeMark},
    {"read_board", kReadBoard},
};
const int kParameters[kPreparedCount] = {1, 7, 1, 0, 0};

// A session commits a few submissions at a time when many wait: each commit
// waits for its sync, and PostgreSQL syncs the commits that wait together.
const int kMostPerCommit = 8;

std::string Message(PGconn* connection) {
    std::string text = PQerrorMessage(connection);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

class PostgresStore : public ScoreStore {
public:
    ~PostgresStore() override {
        for (PGconn* session : m_sessions) PQfinish(session);
    }

    bool Open(const std::string& url, const StoreSettings& settings, std::string& error) {
        m_url = url;
        m_timeoutMs = settings.timeoutMs;
        m_sessions.assign((size_t)(settings.connections < 1 ? 1 : settings.connections), nullptr);
        // The schema first, on one session; then every session with the
        // statements prepared against it.
        StoreCall call;
        call.until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMigrationMs);
        bool done = Connect(call) && Migrate(call);
        m_migrated = true;
        for (size_t c = 0; done && c < m_sessions.size(); ++c) {
            call.connection = (int)c;
            call.until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
            done = Connect(call);
        }
        if (!done) error = call.error;
        return done;
    }

    int Connections() const override { return (int)m_sessions.size(); }
    int MostPerCommit() const override { return kMostPerCommit; }

    bool Record(StoreCall& call, const scoremsg::Submission* const* submissions, int count,
                int& written) override {
        written = 0;
        KeptPlayer kept[kMostPerCommit];
        if (count == 1) {
            // One submission is one statement, a transaction of its own.
            if (!ReadPlayer(call, submissions[0]->userId, kept[0], true)) return false;
            if (!Changes(*submissions[0], kept[0])) return true;
            if (!RecordOne(call, *submissions[0], kept[0], nullptr, true)) return false;
            written = 1;
            return true;
        }
        // Several: one transaction. Their places in the order of arrival are
        // taken first; the rows are then locked in the order of user ids,
        // as every server does, so that two never wait for each other.
        // Only its first statement may be tried again on a new session.
        Results ignored;
        if (!Run(call, "BEGIN", 0, nullptr, ignored, "cannot store the scores")) return false;
        int changing[kMostPerCommit];
        for (int i = 0; i < count; ++i) {
            if (!ReadPlayer(call, submissions[i]->userId, kept[i], false)) return Abandon(call, written);
            if (Changes(*submissions[i], kept[i])) changing[written++] = i;
        }
        Results orders;
        std::string wanted = std::to_string(written);
        const char* values[] = {wanted.c_str()};
        if (written > 0 &&
            (!Run(call, kTakeOrderStatement, values, orders, "cannot store the scores", false) ||
             PQntuples(orders.last) != written))
            return Abandon(call, written);
        int byId[kMostPerCommit];
        for (int k = 0; k < written; ++k) byId[k] = k;
        std::stable_sort(byId, byId + written, [&](int a, int b) {
            return submissions[changing[a]]->userId < submissions[changing[b]]->userId;
        });
        for (int k = 0; k < written; ++k) {
            int i = changing[byId[k]];
            if (!RecordOne(call, *submissions[i], kept[i], PQgetvalue(orders.last, byId[k], 0), false))
                return Abandon(call, written);
        }
        if (Run(call, "COMMIT", 0, nullptr, ignored, "cannot store the scores", false)) return true;
        return Abandon(call, written);
    }

    bool ChangeMark(StoreCall& call, std::string& mark) override {
        Results results;
        if (!Run(call, kChangeMarkStatement, nullptr, results, "cannot read the board")) return false;
        mark = PQgetvalue(results.last, 0, 0);
        return true;
    }

    bool ReadBoard(StoreCall& call, Board& board, std::string& mark) override {
        Results results;
        if (!Run(call, kReadBoardStatement, nullptr, results, "cannot read the board")) return false;
        PGresult* rows = results.last;
        if (PQntuples(rows) < 1) {
            call.error = "cannot read the board: no change mark";
            return false;
        }
        mark = PQgetvalue(rows, 0, 0);
        for (int& n : board.count) n = 0;
        for (int row = 0; row < PQntuples(rows); ++row) {
            if (PQgetisnull(rows, row, 1)) continue;
            int g = std::atoi(PQgetvalue(rows, row, 1)) - 1;
            if (g < 0 || g >= scoremsg::kCourses || board.count[g] >= scoremsg::kPlaces) continue;
            scoremsg::BoardEntry& entry = board.entries[g][board.count[g]++];
            entry.name = PQgetvalue(rows, row, 2);
            entry.score = std::atoi(PQgetvalue(rows, row, 3));
            entry.companion = std::atoi(PQgetvalue(rows, row, 4));
        }
        return true;
    }

private:
    std::string m_url;
    int m_timeoutMs = 5000;
    std::vector<PGconn*> m_sessions;  // null: to be connected at its next use
    bool m_migrated = false;           // the tables the statements name exist

    // The first and the last result of what was sent (one statement, or a
    // few without parameters).
    struct Results {
        PGresult* first = nullptr;
        PGresult* last = nullptr;
        ~Results() { Clear(); }
        void Clear() {
            if (last != first) PQclear(last);
            PQclear(first);
            first = last = nullptr;
        }
        void Keep(PGresult* result) {
            if (!first) {
                first = last = result;
                return;
            }
            if (last != first) PQclear(last);
            last = result;
        }
    };

    enum class Outcome { Done, Failed, Broken, Late };

    // Waits until the session's socket is ready, or until the deadline.
    static bool WaitFor(PGconn* session, short events, std::chrono::steady_clock::time_point until) {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p = {PQsocket(session), events, 0};
            int ready = poll(&p, 1, (int)left.count());
            if (ready > 0) return true;
            if (ready == 0 || errno != EINTR) return false;
        }
    }

    void Drop(int connection) {
        PQfinish(m_sessions[(size_t)connection]);
        m_sessions[(size_t)connection] = nullptr;
    }

    // A transaction given up half-way: closing the session rolls it back.
    bool Abandon(StoreCall& call, int& written) {
        Drop(call.connection);
        written = 0;
        return false;
    }

    bool Connect(StoreCall& call) {
        Drop(call.connection);
        const char* values[] = {"1", "30", "10", "3", m_url.c_str(), nullptr};
        PGconn* session = PQconnectStartParams(kSessionKeys, values, 1);
        if (!session) {
            call.error = "cannot connect to PostgreSQL: out of memory";
            return false;
        }
        m_sessions[(size_t)call.connection] = session;
        PostgresPollingStatusType state = PGRES_POLLING_WRITING;
        while (PQstatus(session) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
            if (!WaitFor(session, state == PGRES_POLLING_READING ? POLLIN : POLLOUT, call.until)) {
                call.error = "cannot connect to PostgreSQL: no answer within " + std::to_string(m_timeoutMs) + " ms";
                Drop(call.connection);
                return false;
            }
            state = PQconnectPoll(session);
        }
        if (PQstatus(session) != CONNECTION_OK) {
            call.error = "cannot connect to PostgreSQL: " + Message(session);
            Drop(call.connection);
            return false;
        }
        // An answer means committed: a database whose default is otherwise
        // must not make this session's commits return before they are on
        // disk. A statement the database itself holds up fails in time.
        std::string settings =
            "SET synchronous_commit = on; SET statement_timeout = " + std::to_string(m_timeoutMs);
        Results ignored;
        if (Attempt(call, settings.c_str(), -1, 0, nullptr, ignored, "cannot set up a PostgreSQL session") !=
            Outcome::Done)
            return false;
        for (const Prepared& p : kPrepared) {
            if (!m_migrated) break;
            if (!PQsendPrepare(session, p.name, p.sql, 0, nullptr) ||
                Finish(call, ignored, "cannot set up a PostgreSQL session") != Outcome::Done)
                return false;
        }
        return true;
    }

    // Sends a statement: prepared one number `prepared` with its values, or
    // the text sql (several statements when there are no values).
    Outcome Attempt(StoreCall& call, const char* sql, int prepared, int count, const char* const* values,
                    Results& results, const char* what) {
        PGconn* session = m_sessions[(size_t)call.connection];
        int sent = prepared >= 0 ? PQsendQueryPrepared(session, kPrepared[prepared].name, count, values, nullptr,
                                                       nullptr, 0)
                   : count       ? PQsendQueryParams(session, sql, count, nullptr, values, nullptr, nullptr, 0)
                                 : PQsendQuery(session, sql);
        if (!sent) {
            call.error = std::string(what) + ": " + Message(session);
            return PQstatus(session) == CONNECTION_OK ? Outcome::Failed : Outcome::Broken;
        }
        return Finish(call, results, what);
    }

    // Gathers the results of what was sent, until the deadline.
    Outcome Finish(StoreCall& call, Results& results, const char* what) {
        PGconn* session = m_sessions[(size_t)call.connection];
        bool failed = false;
        for (;;) {
            while (PQisBusy(session)) {
                if (!WaitFor(session, POLLIN, call.until)) {
                    call.error = std::string(what) + ": PostgreSQL did not answer within " +
                                 std::to_string(m_timeoutMs) + " ms";
                    Drop(call.connection);
                    return Outcome::Late;
                }
                if (!PQconsumeInput(session)) break;
            }
            PGresult* result = PQgetResult(session);
            if (!result) break;
            ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failed = true;
            results.Keep(result);
        }
        if (!failed && PQstatus(session) == CONNECTION_OK) return Outcome::Done;
        call.error = std::string(what) + ": " + Message(session);
        return PQstatus(session) == CONNECTION_OK ? Outcome::Failed : Outcome::Broken;
    }

    // Runs the statement on the call's session, connecting it first where it
    // is closed. A session broken since its last use (the database restarted,
    // a connection cut) is connected again and the statement tried once more,
    // which is safe: every statement here may run twice.
    bool Run(StoreCall& call, const char* sql, int count, const char* const* values, Results& results,
             const char* what, bool retry = true, int prepared = -1) {
        for (int attempt = 0;; ++attempt) {
            PGconn* session = m_sessions[(size_t)call.connection];
            if ((!session || PQstatus(session) != CONNECTION_OK) && !Connect(call)) return false;
            Outcome outcome = Attempt(call, sql, prepared, count, values, results, what);
            if (outcome == Outcome::Done) return true;
            if (outcome != Outcome::Broken || !retry || attempt > 0) return false;
            Drop(call.connection);
            results.Clear();
        }
    }

    bool Run(StoreCall& call, int prepared, const char* const* values, Results& results, const char* what,
             bool retry = true) {
        return Run(call, nullptr, kParameters[prepared], values, results, what, retry, prepared);
    }

    bool ReadPlayer(StoreCall& call, const std::string& userId, KeptPlayer& kept, bool retry) {
        Results results;
        const char* values[] = {userId.c_str()};
        if (!Run(call, kReadPlayerStatement, values, results, "cannot read a player", retry)) return false;
        PGresult* rows = results.last;
        for (int row = 0; row < PQntuples(rows); ++row) {
            kept.found = true;
            kept.name = PQgetvalue(rows, row, 0);
            kept.version = std::atoi(PQgetvalue(rows, row, 1));
            int g = std::atoi(PQgetvalue(rows, row, 2)) - 1;
            if (!PQgetisnull(rows, row, 2) && g >= 0 && g < scoremsg::kCourses)
                kept.best[g] = std::atoi(PQgetvalue(rows, row, 3));
        }
        return true;
    }

    // The courses whose total beats the kept one are sent; the statement
    // itself still keeps the better of the two, as another server may have
    // raised a total since the player was read.
    bool RecordOne(StoreCall& call, const scoremsg::Submission& s, const KeptPlayer& kept, const char* order,
                   bool retry) {
        std::string courses = "{", bests = "{", companions = "{";
        for (int g = 0; g < scoremsg::kCourses; ++g) {
            if (!Improves(s, kept, g)) continue;
            const char* comma = courses.size() > 1 ? "," : "";
            courses += comma + std::to_string(g + 1);
            bests += comma + std::to_string(s.courses[g].best);
            companions += comma + std::to_string(s.courses[g].companion);
        }
        courses += "}";
        bests += "}";
        companions += "}";
        std::string version = std::to_string(s.version);
        const char* values[] = {s.userId.c_str(), s.name.c_str(),       version.c_str(), courses.c_str(),
                                bests.c_str(),    companions.c_str(), order};
        Results ignored;
        return Run(call, kRecordStatement, values, ignored, "cannot store the scores", retry);
    }

    bool Exec(StoreCall& call, const std::string& sql, const char* what, int* value = nullptr) {
        Results results;
        if (!Run(call, sql.c_str(), 0, nullptr, results, what, false)) return false;
        if (value) *value = PQntuples(results.last) == 1 ? std::atoi(PQgetvalue(results.last, 0, 0)) : -1;
        return true;
    }

    // A failed step closes the session, which rolls the migration back.
    bool Migrate(StoreCall& call) {
        const char* what = "cannot set up the schema";
        int version = -1;
        if (!Exec(call, "BEGIN", what) || !Exec(call, kMigrationLock, what) ||
            !Exec(call, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", what) ||
            !Exec(call, "SELECT COALESCE(MAX(version), 0) FROM schema_version", "cannot read the schema version",
                  &version)) {
            Drop(call.connection);
            return false;
        }
        if (version < 0 || version > kSchemaVersion) {
            call.error = version < 0 ? "cannot read the schema version"
                                     : "the database has schema version " + std::to_string(version) +
                                           ", newer than this server's " + std::to_string(kSchemaVersion);
            Drop(call.connection);
            return false;
        }
        for (; version < kSchemaVersion; ++version) {
            if (!Exec(call, kMigrations[version], what) ||
                !Exec(call, "INSERT INTO schema_version VALUES (" + std::to_string(version + 1) + ")", what)) {
                Drop(call.connection);
                return false;
            }
        }
        return Exec(call, "COMMIT", what);
    }
};

}  // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& url, const StoreSettings& settings,
                                              std::string& error) {
    std::unique_ptr<PostgresStore> store(new PostgresStore());
    if (!store->Open(url, settings, error)) return nullptr;
    return store;
}
