// Submissions wait here for the store, off the request threads, so a slow or
// frozen store never holds up a request that needs none. While a commit runs,
// the submissions arriving queue up and the next commit takes them all.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scores/store.h"

// A submission waiting for the store, and what came of it.
struct StoreJob {
    virtual ~StoreJob() {}
    // A probe stores nothing: it only asks whether the store answers (for a
    // health check), and is done with stored set when it does.
    bool probe = false;
    scoremsg::Submission submission;
    // Set by Done: whether it is stored (or changed nothing), and the answer
    // with every course's board.
    bool stored = false;
    std::shared_ptr<const std::string> answer;
    // Called once, on a committer thread, and the last the committer does
    // with the job.
    virtual void Done() = 0;

private:
    friend class Committer;
    std::chrono::steady_clock::time_point until;
};

// The answer text of a board: the tag, then every course's five places.
std::string EncodeBoard(const Board& board);

class Committer {
public:
    // timeoutMs: how long a submission may wait for the store in all.
    Committer(ScoreStore& store, int timeoutMs);
    ~Committer() { Stop(); }
    Committer(const Committer&) = delete;
    Committer& operator=(const Committer&) = delete;

    // One thread per store connection, and one that answers the submissions
    // the store has not taken in time.
    void Start();
    // Queues the job; Done follows within about the time-out, at once when
    // the committer has stopped.
    void Submit(StoreJob* job);
    // Lets the queued jobs finish, then ends the threads.
    void Stop();

private:
    void Work(int connection);
    void Watch();
    void Process(int connection, StoreJob* const* jobs, int count,
                 std::vector<const scoremsg::Submission*>& submissions);
    // The encoded board: the one kept while the store's change mark is the
    // same, else one read after the caller's commit. Null when the store
    // fails.
    std::shared_ptr<const std::string> BoardAnswer(StoreCall& call, bool wrote);

    ScoreStore& m_store;
    const std::chrono::milliseconds m_timeout;
    std::mutex m_lock;
    std::condition_variable m_arrived;  // a job for a worker, or the stop
    std::condition_variable m_changed;  // the oldest job is another, or the stop
    std::deque<StoreJob*> m_queue;
    bool m_running = false;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;

    std::mutex m_boardLock;
    std::condition_variable m_boardReady;
    bool m_reading = false;
    unsigned long long m_readsStarted = 0;
    unsigned long long m_boardRead = 0;  // the read m_board came from
    std::string m_mark;                  // the store's change mark for m_board
    std::shared_ptr<const std::string> m_board;
    std::string m_boardError;
};
