// Where the score server keeps players and their best totals: SQLite in one
// file for a single host, PostgreSQL for several servers sharing one database.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "scoremsg/score_message.h"

// The five best players of every course, best first; equal totals keep the
// one reached first ahead.
struct Board {
    scoremsg::BoardEntry entries[scoremsg::kCourses][scoremsg::kPlaces];
    int count[scoremsg::kCourses];
};

// What the store keeps of one player, as far as a submission could change it.
struct KeptPlayer {
    bool found = false;
    std::string name;
    int version = 0;
    int best[scoremsg::kCourses] = {};  // 0: no total kept
};

// True when storing the submission would change what is kept: a new player,
// a new name or version, or a course total above the one kept.
bool Changes(const scoremsg::Submission& submission, const KeptPlayer& kept);
// Whether course g's total in the submission beats the one kept.
bool Improves(const scoremsg::Submission& submission, const KeptPlayer& kept, int g);

// One use of the store: which of its connections, until when it may take,
// and why it failed.
struct StoreCall {
    int connection = 0;
    std::chrono::steady_clock::time_point until;
    std::string error;
};

// Each connection is used by one thread at a time; different connections may
// be used at once. Every call returns false with call.error set on failure.
class ScoreStore {
public:
    virtual ~ScoreStore() {}
    // How many connections the store holds.
    virtual int Connections() const = 0;
    // How many submissions one transaction may take: SQLite writes one
    // transaction at a time, so it commits many together; PostgreSQL groups
    // the commits of its concurrent sessions by itself.
    virtual int MostPerCommit() const = 0;
    // Stores the submissions that change anything (see Changes), all in one
    // transaction, in the order given: of equal totals the earlier stays
    // ahead. Each player is kept under its user id with the name it sent (a
    // new name renames it) and every course total above 0 that beats the one
    // kept. Returns once the change is committed to disk; written: how many
    // of the submissions changed something (none written, nothing synced).
    virtual bool Record(StoreCall& call, const scoremsg::Submission* const* submissions, int count,
                        int& written) = 0;
    // A mark that differs whenever anything has been committed to the store
    // since, by this server or any other sharing it.
    virtual bool ChangeMark(StoreCall& call, std::string& mark) = 0;
    // The board, and the change mark taken no later than the board was read.
    virtual bool ReadBoard(StoreCall& call, Board& board, std::string& mark) = 0;
};

// The tables both stores start from, in SQL both understand. Each store adds
// its own way of numbering submissions (ties go to the earlier one).
extern const char kSchemaTables[];
// A player and its kept totals, one row per course (or one row of nulls);
// $1 is the user id.
extern const char kReadPlayer[];

struct StoreSettings {
    int connections = 1;  // PostgreSQL: how many sessions at once
    int timeoutMs = 5000;  // longest wait for the store before a call fails
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."): opens the store
// and creates or migrates its schema. Null with error set when that fails.
std::unique_ptr<ScoreStore> OpenStore(const std::string& url, const StoreSettings& settings, std::string& error);

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, const StoreSettings& settings,
                                            std::string& error);
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& url, const StoreSettings& settings,
                                              std::string& error);
