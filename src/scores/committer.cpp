/*
 * Writes queued submissions to the store on one worker thread per store connection and answers
 * each one with the encoded board. Submit stamps a deadline on a StoreJob and queues it; Work
 * takes batches from the shared queue, and Process records them and asks BoardAnswer for the
 * board. Meanwhile Watch refuses jobs whose deadline passes while they are still queued. Start
 * must run before Submit accepts jobs, and Stop lets the workers drain the queue before it joins
 * them.
 */
#include "scores/committer.h"

#include <algorithm>
#include <cstdio>

std::string EncodeBoard(const Board& board) {
    // The tag and its separator come first, then nine blocks numbered 1 to 9, taken from
    // board.entries[0..8].
    std::string answer = std::string(scoremsg::kAnswerTag) + (char)scoremsg::kSeparator;
    for (int g = 0; g < scoremsg::kCourses; ++g)
        scoremsg::AppendAnswerCourse(answer, g + 1, board.entries[g], board.count[g]);
    return answer;
}

Committer::Committer(ScoreStore& store, int timeoutMs) : m_store(store), m_timeout(timeoutMs) {}

void Committer::Start() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_running) return;
    m_running = true;
    m_stopping = false;
    for (int c = 0; c < m_store.Connections(); ++c) m_threads.emplace_back(&Committer::Work, this, c);
    m_threads.emplace_back(&Committer::Watch, this);
}

void Committer::Submit(StoreJob* job) {
    job->until = std::chrono::steady_clock::now() + m_timeout;
    std::unique_lock<std::mutex> hold(m_lock);
    // Outside Start..Stop a job is refused at once, with Done called after the lock is released.
    if (!m_running || m_stopping) {
        hold.unlock();
        job->stored = false;
        job->Done();
        return;
    }
    m_queue.push_back(job);
    // Watch sleeps until the front job's deadline, or indefinitely on an empty queue. Only a job
    // that becomes the front changes when Watch must wake, since every job waits as long and later
    // jobs have later deadlines.
    if (m_queue.size() == 1) m_changed.notify_one();
    m_arrived.notify_one();
}

void Committer::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_running) return;
        m_stopping = true;
    }
    m_arrived.notify_all();
    m_changed.notify_all();
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
    std::lock_guard<std::mutex> hold(m_lock);
    m_running = false;
}

void Committer::Work(int connection) {
    const int most = std::max(1, m_store.MostPerCommit());
    std::vector<StoreJob*> batch;
    std::vector<const scoremsg::Submission*> submissions;
    batch.reserve((size_t)most);
    submissions.reserve((size_t)most);
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_arrived.wait(hold, [this] { return !m_queue.empty() || m_stopping; });
        // The queue is empty here only when stopping, so workers finish every queued job before
        // they return.
        if (m_queue.empty()) return;
        // A probe goes alone; submissions go together up to the store's most.
        batch.clear();
        // With most 3 and a queue S S P S, this pass takes S S, a later pass takes P alone, and
        // the next takes the last S.
        while (!m_queue.empty() && (int)batch.size() < most && !(m_queue.front()->probe && !batch.empty())) {
            batch.push_back(m_queue.front());
            m_queue.pop_front();
            if (batch.back()->probe) break;
        }
        bool more = !m_queue.empty();
        // The front has changed, so Watch re-reads its deadline. Another worker is woken while
        // jobs remain, because Submit's notify_one wakes only one worker.
        m_changed.notify_one();
        hold.unlock();
        if (more) m_arrived.notify_one();
        Process(connection, batch.data(), (int)batch.size(), submissions);
        hold.lock();
    }
}

void Committer::Watch() {
    std::vector<StoreJob*> late;
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        if (m_queue.empty()) {
            if (m_stopping) return;
            m_changed.wait(hold);
            continue;
        }
        auto now = std::chrono::steady_clock::now();
        // Every job waits as long, so the oldest is the first to be late. The
        // wait reads its deadline again on waking, when a worker may already
        // have taken and answered that job, so it waits on a copy.
        const auto until = m_queue.front()->until;
        if (until > now) {
            m_changed.wait_until(hold, until);
            continue;
        }
        while (!m_queue.empty() && m_queue.front()->until <= now) {
            late.push_back(m_queue.front());
            m_queue.pop_front();
        }
        hold.unlock();
        std::fprintf(stderr, "bramblewick-scores: the store took no submission for %lld ms; %zu refused\n",
                     (long long)m_timeout.count(), late.size());
        for (StoreJob* job : late) {
            job->stored = false;
            job->Done();
        }
        late.clear();
        hold.lock();
    }
}

void Committer::Process(int connection, StoreJob* const* jobs, int count,
                        std::vector<const scoremsg::Submission*>& submissions) {
    StoreCall call;
    call.connection = connection;
    call.until = jobs[0]->until;
    if (jobs[0]->probe) {
        std::string mark;
        // A probe checks health by reading the change mark; stored says whether the store
        // answered.
        jobs[0]->stored = m_store.ChangeMark(call, mark);
        if (!jobs[0]->stored) std::fprintf(stderr, "bramblewick-scores: health: %s\n", call.error.c_str());
        jobs[0]->Done();
        return;
    }
    submissions.clear();
    for (int i = 0; i < count; ++i) submissions.push_back(&jobs[i]->submission);
    int written = 0;
    std::shared_ptr<const std::string> answer;
    // Every job in the batch shares one answer and one outcome: all are stored, or none are when
    // either the record or the board read fails.
    if (m_store.Record(call, submissions.data(), count, written)) answer = BoardAnswer(call, written > 0);
    if (!answer) std::fprintf(stderr, "bramblewick-scores: %s\n", call.error.c_str());
    for (int i = 0; i < count; ++i) {
        jobs[i]->stored = answer != nullptr;
        jobs[i]->answer = answer;
        jobs[i]->Done();
    }
}

std::shared_ptr<const std::string> Committer::BoardAnswer(StoreCall& call, bool wrote) {
    // With nothing written, the cached board is reused as long as the store's change mark equals
    // the mark it was read at.
    if (!wrote) {
        std::string mark;
        if (!m_store.ChangeMark(call, mark)) return nullptr;
        std::lock_guard<std::mutex> hold(m_boardLock);
        if (m_board && mark == m_mark) return m_board;
    }
    // Any read that starts from now on sees this caller's commit. One read
    // runs at a time, and serves every caller waiting when it started.
    std::unique_lock<std::mutex> hold(m_boardLock);
    // needed is the number of the next read to start. A read already running may have begun before
    // this caller's commit, so it does not count: with reads 1..4 started and read 4 running,
    // needed is 5, and when read 4 ends this caller either starts read 5 or waits for whoever did.
    const unsigned long long needed = m_readsStarted + 1;
    while (m_boardRead < needed) {
        if (!m_reading) {
            m_reading = true;
            unsigned long long mine = ++m_readsStarted;
            hold.unlock();
            Board board;
            std::string mark;
            std::shared_ptr<const std::string> answer;
            if (m_store.ReadBoard(call, board, mark)) answer = std::make_shared<const std::string>(EncodeBoard(board));
            hold.lock();
            m_reading = false;
            m_boardRead = mine;
            m_board = answer;
            m_mark = answer ? mark : std::string();
            m_boardError = answer ? std::string() : call.error;
            m_boardReady.notify_all();
            break;
        }
        m_boardReady.wait(hold);
    }
    // Callers served by another caller's read take its error text here, since call.error was set
    // only for the caller that did the read.
    if (!m_board) call.error = m_boardError;
    return m_board;
}
