// Where the score server keeps players and their best totals: SQLite in one
// file for a single host, PostgreSQL for several servers sharing one database.
#pragma once

#include <memory>
#include <string>

#include "scoremsg/score_message.h"

// The five best players of every course, best first; equal totals keep the
// one reached first ahead.
struct Board {
    scoremsg::BoardEntry entries[scoremsg::kCourses][scoremsg::kPlaces];
    int count[scoremsg::kCourses];
};

class ScoreStore {
public:
    virtual ~ScoreStore() {}
    // Stores the player under its user id with the name it sent (a new name
    // renames it) and every course total above 0 that beats the one kept.
    // Returns once the change is committed to disk, or false with error set.
    virtual bool Record(const scoremsg::Submission& submission, std::string& error) = 0;
    virtual bool ReadBoard(Board& board, std::string& error) = 0;
    // True while the store answers, for health checks: a read of the board.
    bool Ping(std::string& error) {
        Board board;
        return ReadBoard(board, error);
    }
};

// The tables both stores start from, in SQL both understand. Each store adds
// its own way of numbering submissions (ties go to the earlier one).
extern const char kSchemaTables[];

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."): opens the store
// and creates or migrates its schema. Null with error set when that fails.
// connections: how many requests may use the store at once.
std::unique_ptr<ScoreStore> OpenStore(const std::string& url, int connections, std::string& error);

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, std::string& error);
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& url, int connections, std::string& error);
