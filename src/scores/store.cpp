/*
 * Chooses the score store backend from a URL and keeps the SQL text and comparisons that decide
 * whether a submission alters what is stored. Changes asks Improves about each course against the
 * player's kept record.
 */
#include "scores/store.h"

// One players row per user and one scores row per user and course; scores_board orders a course's
// rows by best descending, then achieved ascending.
const char kSchemaTables[] =
    "CREATE TABLE players ("
    "  user_id TEXT PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  version INTEGER NOT NULL,"
    "  last_seen TIMESTAMPTZ NOT NULL DEFAULT CURRENT_TIMESTAMP);"
    "CREATE TABLE scores ("
    "  user_id TEXT NOT NULL REFERENCES players (user_id),"
    "  course INTEGER NOT NULL,"
    "  best INTEGER NOT NULL,"
    "  companion INTEGER NOT NULL,"
    "  achieved BIGINT NOT NULL,"
    "  achieved_at TIMESTAMPTZ NOT NULL DEFAULT CURRENT_TIMESTAMP,"
    "  PRIMARY KEY (user_id, course));"
    "CREATE INDEX scores_board ON scores (course, best DESC, achieved);";

// The LEFT JOIN still yields a row, with null course and best, for a player holding no scores.
const char kReadPlayer[] =
    "SELECT p.name, p.version, s.course, s.best FROM players p LEFT JOIN scores s ON s.user_id = p.user_id"
    " WHERE p.user_id = $1";

// Strictly greater, so a resent equal total, say 120 against a kept 120, is no improvement.
bool Improves(const scoremsg::Submission& submission, const KeptPlayer& kept, int g) {
    // The game sends 0 for a course it holds no total for.
    return submission.courses[g].best > 0 && submission.courses[g].best > kept.best[g];
}

bool Changes(const scoremsg::Submission& submission, const KeptPlayer& kept) {
    // A player not yet kept, or a changed name or version, counts as a change even with no better
    // score.
    if (!kept.found || kept.name != submission.name || kept.version != submission.version) return true;
    for (int g = 0; g < scoremsg::kCourses; ++g)
        if (Improves(submission, kept, g)) return true;
    return false;
}

std::unique_ptr<ScoreStore> OpenStore(const std::string& url, const StoreSettings& settings, std::string& error) {
    const std::string sqlite = "sqlite:";
    if (url.compare(0, sqlite.size(), sqlite) == 0) {
        std::string path = url.substr(sqlite.size());
        if (path.empty()) {
            error = "the store sqlite: needs a file name, e.g. sqlite:bramblewick-scores.db";
            return nullptr;
        }
        return OpenSqliteStore(path, settings, error);
    }
    if (url.compare(0, 13, "postgresql://") == 0 || url.compare(0, 11, "postgres://") == 0)
        return OpenPostgresStore(url, settings, error);
    // Any other scheme is refused here rather than guessed at.
    error = "unknown store \"" + url + "\": use sqlite:PATH or postgresql://...";
    return nullptr;
}
