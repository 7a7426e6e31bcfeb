// The shared store: PostgreSQL through libpq. Each request borrows one of a
// few connections. A submission is one statement, so it is one transaction,
// and its upserts let any number of servers write the same players at once.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "scores/store.h"

namespace {

// Schema steps, applied in order; the version is the number of steps done.
const std::string kMigrations[] = {
    std::string(kSchemaTables) + "CREATE SEQUENCE submission_order;",
};
const int kSchemaVersion = sizeof kMigrations / sizeof kMigrations[0];

// Any server of a group may start first: they migrate one at a time.
const char kMigrationLock[] = "SELECT pg_advisory_xact_lock(525252525)";

const char kRecord[] =
    "WITH player AS ("
    "  INSERT INTO players (user_id, name, version) VALUES ($1, $2, $3)"
    "  ON CONFLICT (user_id) DO UPDATE SET name = EXCLUDED.name, version = EXCLUDED.version,"
    "  last_seen = now()),"
    " submission AS (SELECT nextval('submission_order') AS n)"
    " INSERT INTO scores (user_id, course, best, companion, achieved)"
    " SELECT $1, t.course, t.best, t.companion, submission.n"
    " FROM unnest($4::int[], $5::int[], $6::int[]) AS t (course, best, companion), submission"
    " ON CONFLICT (user_id, course) DO UPDATE SET best = EXCLUDED.best, companion = EXCLUDED.companion,"
    " achieved = EXCLUDED.achieved, achieved_at = now() WHERE EXCLUDED.best > scores.best";

const char kReadBoard[] =
    "SELECT c.course, p.name, s.best, s.companion"
    " FROM generate_series(1, 9) AS c (course) CROSS JOIN LATERAL ("
    "  SELECT user_id, best, companion, achieved FROM scores"
    "  WHERE scores.course = c.course ORDER BY best DESC, achieved LIMIT 5) AS s"
    " JOIN players p ON p.user_id = s.user_id"
    " ORDER BY c.course, s.best DESC, s.achieved";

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
        for (PGconn* connection : m_all) PQfinish(connection);
    }

    bool Open(const std::string& url, int connections, std::string& error) {
        for (int i = 0; i < connections; ++i) {
            PGconn* connection = PQconnectdb(url.c_str());
            m_all.push_back(connection);
            if (PQstatus(connection) != CONNECTION_OK) {
                error = "cannot connect to PostgreSQL: " + Message(connection);
                return false;
            }
            m_idle.push_back(connection);
        }
        return Migrate(m_all[0], error);
    }

    bool Record(const scoremsg::Submission& s, std::string& error) override {
        std::string courses = "{", bests = "{", companions = "{";
        for (int g = 0; g < scoremsg::kCourses; ++g) {
            // The game sends 0 for a course it holds no total for.
            if (s.courses[g].best <= 0) continue;
            const char* comma = courses.size() > 1 ? "," : "";
            courses += comma + std::to_string(g + 1);
            bests += comma + std::to_string(s.courses[g].best);
            companions += comma + std::to_string(s.courses[g].companion);
        }
        courses += "}";
        bests += "}";
        companions += "}";
        std::string version = std::to_string(s.version);
        const char* values[] = {s.userId.c_str(), s.name.c_str(), version.c_str(),
                                courses.c_str(),  bests.c_str(),  companions.c_str()};
        Lease lease(*this);
        PGresult* result = PQexecParams(lease.connection, kRecord, 6, nullptr, values, nullptr, nullptr, 0);
        bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!done) error = "cannot store the scores: " + Message(lease.connection);
        PQclear(result);
        return done;
    }

    bool ReadBoard(Board& board, std::string& error) override {
        for (int& n : board.count) n = 0;
        Lease lease(*this);
        PGresult* result = PQexecParams(lease.connection, kReadBoard, 0, nullptr, nullptr, nullptr, nullptr, 0);
        bool done = PQresultStatus(result) == PGRES_TUPLES_OK;
        if (!done) error = "cannot read the board: " + Message(lease.connection);
        for (int row = 0; done && row < PQntuples(result); ++row) {
            int g = std::stoi(PQgetvalue(result, row, 0)) - 1;
            if (g < 0 || g >= scoremsg::kCourses || board.count[g] >= scoremsg::kPlaces) continue;
            scoremsg::BoardEntry& entry = board.entries[g][board.count[g]++];
            entry.name = PQgetvalue(result, row, 1);
            entry.score = std::stoi(PQgetvalue(result, row, 2));
            entry.companion = std::stoi(PQgetvalue(result, row, 3));
        }
        PQclear(result);
        return done;
    }

private:
    std::vector<PGconn*> m_all;
    std::vector<PGconn*> m_idle;
    std::mutex m_lock;
    std::condition_variable m_returned;

    // One connection for the length of a request; a broken one is reset
    // before it is lent out again, so a restarted database is picked up.
    struct Lease {
        PostgresStore& store;
        PGconn* connection;
        explicit Lease(PostgresStore& s) : store(s) {
            std::unique_lock<std::mutex> hold(store.m_lock);
            store.m_returned.wait(hold, [this] { return !store.m_idle.empty(); });
            connection = store.m_idle.back();
            store.m_idle.pop_back();
            hold.unlock();
            if (PQstatus(connection) != CONNECTION_OK) PQreset(connection);
        }
        ~Lease() {
            std::lock_guard<std::mutex> hold(store.m_lock);
            store.m_idle.push_back(connection);
            store.m_returned.notify_one();
        }
    };

    static bool Exec(PGconn* connection, const std::string& sql, std::string& error) {
        PGresult* result = PQexec(connection, sql.c_str());
        ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
        error = "cannot set up the schema: " + Message(connection);
        return false;
    }

    bool Migrate(PGconn* connection, std::string& error) {
        std::string ignored;
        if (!Exec(connection, "BEGIN", error)) return false;
        if (!Exec(connection, kMigrationLock, error) ||
            !Exec(connection, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", error)) {
            Exec(connection, "ROLLBACK", ignored);
            return false;
        }
        PGresult* result = PQexec(connection, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        int version = PQresultStatus(result) == PGRES_TUPLES_OK ? std::stoi(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        if (version < 0 || version > kSchemaVersion) {
            error = version < 0 ? "cannot read the schema version: " + Message(connection)
                                : "the database has schema version " + std::to_string(version) +
                                      ", newer than this server's " + std::to_string(kSchemaVersion);
            Exec(connection, "ROLLBACK", ignored);
            return false;
        }
        for (; version < kSchemaVersion; ++version) {
            if (!Exec(connection, kMigrations[version], error) ||
                !Exec(connection, "INSERT INTO schema_version VALUES (" + std::to_string(version + 1) + ")", error)) {
                Exec(connection, "ROLLBACK", ignored);
                return false;
            }
        }
        return Exec(connection, "COMMIT", error);
    }
};

}  // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& url, int connections, std::string& error) {
    std::unique_ptr<PostgresStore> store(new PostgresStore());
    if (!store->Open(url, connections < 1 ? 1 : connections, error)) return nullptr;
    return store;
}
