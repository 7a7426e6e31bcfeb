// The yardstick of the score server's SQLite side: one connection with the
// server's settings (WAL, full sync), and CLIENTS threads taking turns to
// commit one INSERT per transaction, as many commits in all as asked.
// Reports in bramblewick-scoreload's words: commits per second as rps, and
// the time each thread waited for its commit, queue included.
//   bare-sqlite FILE CLIENTS COMMITS
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare-sqlite FILE CLIENTS COMMITS\n");
        return 2;
    }
    int clients = std::max(1, std::atoi(argv[2]));
    int commits = std::max(1, std::atoi(argv[3]));
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     " CREATE TABLE IF NOT EXISTS scores (user_id TEXT PRIMARY KEY, course INTEGER, best INTEGER)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare-sqlite: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO scores VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    std::mutex turn;
    std::atomic<int> next{0}, failed{0};
    std::vector<std::vector<double>> waits((size_t)clients);
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            for (int i; (i = next++) < commits;) {
                auto asked = std::chrono::steady_clock::now();
                std::lock_guard<std::mutex> hold(turn);
                std::string id = std::to_string(100000000 + i);
                bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
                sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 2, 1 + i % 9);
                sqlite3_bind_int(insert, 3, i % 226);
                ok = ok && sqlite3_step(insert) == SQLITE_DONE;
                sqlite3_reset(insert);
                ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
                if (!ok) ++failed;
                waits[(size_t)c].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
            }
        });
    }
    for (std::thread& t : threads) t.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> all;
    for (const auto& w : waits) all.insert(all.end(), w.begin(), w.end());
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all[std::min(all.size() - 1, (size_t)(q * all.size()))]; };
    std::printf("requests %zu failed %d seconds %.2f rps %.0f p50_ms %.2f p99_ms %.2f max_ms %.2f\n", all.size(),
                failed.load(), seconds, all.size() / seconds, at(0.5), at(0.99), all.back());
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return failed.load() == 0 ? 0 : 1;
}
