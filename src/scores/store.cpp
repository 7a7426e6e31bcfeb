#include "scores/store.h"

std::unique_ptr<ScoreStore> OpenStore(const std::string& url, int connections, std::string& error) {
    const std::string sqlite = "sqlite:";
    if (url.compare(0, sqlite.size(), sqlite) == 0) {
        std::string path = url.substr(sqlite.size());
        if (path.empty()) {
            error = "the store sqlite: needs a file name, e.g. sqlite:bramblewick-scores.db";
            return nullptr;
        }
        return OpenSqliteStore(path, error);
    }
    if (url.compare(0, 13, "postgresql://") == 0 || url.compare(0, 11, "postgres://") == 0)
        return OpenPostgresStore(url, connections, error);
    error = "unknown store \"" + url + "\": use sqlite:PATH or postgresql://...";
    return nullptr;
}
