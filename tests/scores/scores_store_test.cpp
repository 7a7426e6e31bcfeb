// The score server's store side, in process: submissions that arrive while a
// commit runs are committed together by the next one, in the order they
// arrived; a failed or late commit refuses all it holds; a submission that
// changes nothing writes nothing; the board is read again only when the
// store's change mark moves, whichever server moved it. The stores run as
// SQLite files and in a scratch PostgreSQL.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "scores/committer.h"
#include "scores/store.h"
#include "support/score_server.h"

namespace {

scoremsg::Submission Player(const std::string& id, const std::string& name, std::vector<int> bests) {
    scoremsg::Submission s;
    s.userId = std::string(17 - id.size(), '0') + id;
    s.name = name + std::string(13 - name.size(), ' ');
    s.version = 1;
    for (int g = 0; g < scoremsg::kCourses; ++g) s.courses[g] = {g < (int)bests.size() ? bests[g] : 0, 0};
    return s;
}

// A job whose end a test can wait for.
struct Job : StoreJob {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    explicit Job(const scoremsg::Submission& s) { submission = s; }
    void Done() override {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        ended.notify_all();
    }
    bool Wait(int ms = 20000) {
        std::unique_lock<std::mutex> hold(lock);
        return ended.wait_for(hold, std::chrono::milliseconds(ms), [this] { return done; });
    }
};

// A store that records what each commit was given and can be held inside
// one, or made to fail.
class FakeStore : public ScoreStore {
public:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<std::string>> commits;  // user ids per commit
    bool hold = false, holding = false, fail = false;
    int boardReads = 0;
    std::string mark = "1";

    int Connections() const override { return 1; }
    int MostPerCommit() const override { return 256; }
    bool Record(StoreCall& call, const scoremsg::Submission* const* submissions, int count, int& written) override {
        std::unique_lock<std::mutex> guard(lock);
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) ids.push_back(submissions[i]->userId);
        commits.push_back(ids);
        holding = true;
        changed.notify_all();
        changed.wait(guard, [this] { return !hold; });
        holding = false;
        written = fail ? 0 : count;
        if (fail) call.error = "the disk is full";
        return !fail;
    }
    bool ChangeMark(StoreCall&, std::string& m) override {
        std::lock_guard<std::mutex> guard(lock);
        m = mark;
        return true;
    }
    bool ReadBoard(StoreCall&, Board& board, std::string& m) override {
        std::lock_guard<std::mutex> guard(lock);
        ++boardReads;
        m = mark;
        for (int& n : board.count) n = 0;
        return true;
    }
    // Holds the next commit until Release.
    void Hold() {
        std::lock_guard<std::mutex> guard(lock);
        hold = true;
    }
    bool WaitUntilHolding() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), [this] { return holding; });
    }
    void Fail(bool failing) {
        std::lock_guard<std::mutex> guard(lock);
        fail = failing;
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock);
        hold = false;
        changed.notify_all();
    }
};

// Holds the store inside the commit of `first`, then queues players
// from..to behind it.
std::vector<std::unique_ptr<Job>> QueueBehind(Committer& committer, FakeStore& store, Job& first, int from, int to,
                                              const char* name) {
    store.Hold();
    committer.Submit(&first);
    EXPECT_TRUE(store.WaitUntilHolding());
    std::vector<std::unique_ptr<Job>> queued;
    for (int i = from; i <= to; ++i) {
        queued.emplace_back(new Job(Player(std::to_string(i), name, {10})));
        committer.Submit(queued.back().get());
    }
    return queued;
}

}  // namespace

TEST(ScoreCommitter, SubmissionsArrivingDuringACommitShareTheNextInArrivalOrder) {
    FakeStore store;
    Committer committer(store, 60000);
    committer.Start();
    // Five arrive while the first commit runs; none is answered before its
    // own commit has returned.
    Job first(Player("1", "First", {10}));
    std::vector<std::unique_ptr<Job>> waiting = QueueBehind(committer, store, first, 2, 6, "Next");
    EXPECT_FALSE(first.done);
    for (auto& job : waiting) EXPECT_FALSE(job->done);
    store.Release();
    ASSERT_TRUE(first.Wait());
    for (auto& job : waiting) ASSERT_TRUE(job->Wait());

    ASSERT_EQ(store.commits.size(), 2u);
    EXPECT_EQ(store.commits[0], std::vector<std::string>{Player("1", "", {}).userId});
    std::vector<std::string> order;
    for (int i = 2; i <= 6; ++i) order.push_back(Player(std::to_string(i), "", {}).userId);
    EXPECT_EQ(store.commits[1], order);
    for (auto& job : waiting) {
        EXPECT_TRUE(job->stored);
        ASSERT_TRUE(job->answer);
        EXPECT_EQ(job->answer->compare(0, 13, "OnlineScores{"), 0) << *job->answer;
    }
    committer.Stop();
}

TEST(ScoreCommitter, AFailedOrLateCommitRefusesEverySubmissionInIt) {
    FakeStore store;
    // A failed commit: every submission of its batch is refused, and the
    // committer goes on with the next.
    {
        Committer committer(store, 60000);
        committer.Start();
        Job opener(Player("1", "Opener", {10}));
        std::vector<std::unique_ptr<Job>> batch = QueueBehind(committer, store, opener, 2, 4, "Doomed");
        store.Fail(true);
        store.Release();
        for (auto& job : batch) {
            ASSERT_TRUE(job->Wait());
            EXPECT_FALSE(job->stored);
            EXPECT_FALSE(job->answer);
        }
        EXPECT_FALSE(opener.stored);
        store.Fail(false);
        Job later(Player("5", "Later", {10}));
        committer.Submit(&later);
        ASSERT_TRUE(later.Wait());
        EXPECT_TRUE(later.stored);
    }
    // A store that does not come back: the submissions queued behind the
    // stuck commit are refused once their time is up, while it still hangs.
    {
        Committer committer(store, 300);
        committer.Start();
        Job stuck(Player("6", "Stuck", {10}));
        std::vector<std::unique_ptr<Job>> queued = QueueBehind(committer, store, stuck, 7, 7, "Queued");
        ASSERT_TRUE(queued[0]->Wait());
        EXPECT_FALSE(queued[0]->stored);
        EXPECT_FALSE(stuck.done);
        store.Release();
        ASSERT_TRUE(stuck.Wait());
        EXPECT_TRUE(stuck.stored);
    }
    // A probe asks only whether the store answers: it waits for a store
    // that hangs as a submission does, and stores nothing.
    {
        Committer committer(store, 300);
        committer.Start();
        size_t commits = store.commits.size();
        Job probe(Player("0", "", {}));
        probe.probe = true;
        committer.Submit(&probe);
        ASSERT_TRUE(probe.Wait());
        EXPECT_TRUE(probe.stored);
        Job stuck(Player("9", "Stuck", {10}));
        QueueBehind(committer, store, stuck, 1, 0, "");
        Job late(Player("0", "", {}));
        late.probe = true;
        committer.Submit(&late);
        ASSERT_TRUE(late.Wait());
        EXPECT_FALSE(late.stored);
        store.Release();
        ASSERT_TRUE(stuck.Wait());
        EXPECT_EQ(store.commits.size(), commits + 1);
    }
    // After the committer has stopped, a submission is refused at once.
    Committer stopped(store, 60000);
    Job late(Player("8", "Late", {10}));
    stopped.Submit(&late);
    EXPECT_TRUE(late.done);
    EXPECT_FALSE(late.stored);
}

TEST(ScoreCommitter, TheBoardIsReadAgainOnlyWhenTheStoreChanged) {
    FakeStore store;
    Committer committer(store, 60000);
    committer.Start();
    auto submit = [&](int id) {
        Job job(Player(std::to_string(id), "Reader", {}));
        committer.Submit(&job);
        EXPECT_TRUE(job.Wait());
        return job.answer;
    };
    // The fake store reports every submission as written, so each reads
    // the board again...
    std::shared_ptr<const std::string> a = submit(1);
    std::shared_ptr<const std::string> b = submit(2);
    EXPECT_EQ(store.boardReads, 2);
    committer.Stop();

    // ...while a store where nothing changed answers from the board kept,
    // until its change mark moves.
    class Unchanged : public FakeStore {
        bool Record(StoreCall&, const scoremsg::Submission* const*, int, int& written) override {
            written = 0;
            return true;
        }
    } quiet;
    Committer reader(quiet, 60000);
    reader.Start();
    auto read = [&] {
        Job job(Player("9", "Reader", {}));
        reader.Submit(&job);
        EXPECT_TRUE(job.Wait());
        return job.answer;
    };
    std::shared_ptr<const std::string> kept = read();
    EXPECT_EQ(read(), kept);
    EXPECT_EQ(quiet.boardReads, 1);
    {
        std::lock_guard<std::mutex> guard(quiet.lock);
        quiet.mark = "2";
    }
    EXPECT_NE(read(), kept);
    EXPECT_EQ(quiet.boardReads, 2);
    reader.Stop();
}

enum class Kind { Sqlite, Postgres };
PostgresScratch* g_postgres = nullptr;

// Each store as two servers would open it.
class StoreTest : public ::testing::TestWithParam<Kind> {
protected:
    ScratchFolder folder;
    std::string url;
    std::unique_ptr<ScoreStore> store, other;
    StoreCall call;

    static void TearDownTestSuite() {
        delete g_postgres;
        g_postgres = nullptr;
    }

    void SetUp() override {
        std::string error;
        if (GetParam() == Kind::Sqlite) {
            url = "sqlite:" + folder.Path() + "/scores.db";
        } else {
            if (!g_postgres) {
                g_postgres = new PostgresScratch();
                ASSERT_TRUE(g_postgres->Start(error)) << error;
            }
            url = g_postgres->NewDatabase(error);
            ASSERT_TRUE(error.empty()) << error;
        }
        StoreSettings settings;
        settings.connections = 1;
        store = OpenStore(url, settings, error);
        ASSERT_TRUE(store) << error;
        other = OpenStore(url, settings, error);
        ASSERT_TRUE(other) << error;
        call.until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    }

    int Record(std::vector<scoremsg::Submission> batch, ScoreStore* via = nullptr) {
        std::vector<const scoremsg::Submission*> pointers;
        for (const auto& s : batch) pointers.push_back(&s);
        int written = -1;
        EXPECT_TRUE((via ? via : store.get())->Record(call, pointers.data(), (int)pointers.size(), written))
            << call.error;
        return written;
    }

    // The change mark as the other server sees it.
    std::string OtherMark() {
        std::string mark;
        EXPECT_TRUE(other->ChangeMark(call, mark)) << call.error;
        return mark;
    }

    std::string Course(int g) {
        Board board;
        std::string mark;
        EXPECT_TRUE(store->ReadBoard(call, board, mark)) << call.error;
        std::string text;
        for (int k = 0; k < board.count[g]; ++k)
            text += board.entries[g][k].name.substr(0, board.entries[g][k].name.find(' ')) + ":" +
                    std::to_string(board.entries[g][k].score) + ";";
        return text;
    }
};

TEST_P(StoreTest, OneBatchKeepsArrivalOrderForTiesAndSeesItsOwnEarlierSubmissions) {
    EXPECT_EQ(Record({Player("1", "Old", {100})}), 1);
    // Within one commit: a tie with the older entry, two new ties in their
    // order (the later one with the lower user id), and one player twice
    // (its second submission raising its total).
    EXPECT_EQ(Record({Player("3", "Bea", {100}), Player("2", "Cid", {100}), Player("4", "Dot", {90}),
                      Player("4", "Dot", {110})}),
              4);
    EXPECT_EQ(Course(0), "Dot:110;Old:100;Bea:100;Cid:100;");
    EXPECT_EQ(Record({Player("5", "Eve", {100}), Player("2", "Cid", {100})}), 1);
    EXPECT_EQ(Course(0), "Dot:110;Old:100;Bea:100;Cid:100;Eve:100;");
}

TEST_P(StoreTest, WritesOnlyWhatChangesSomething) {
    ASSERT_EQ(Record({Player("1", "Ace", {100, 50})}), 1);
    const struct {
        const char* what;
        std::vector<scoremsg::Submission> batch;
        int written;
    } cases[] = {
        {"the same again", {Player("1", "Ace", {100, 50})}, 0},
        {"lower totals", {Player("1", "Ace", {90, 40})}, 0},
        {"no totals", {Player("1", "Ace", {})}, 0},
        {"a batch of nothing new", {Player("1", "Ace", {}), Player("1", "Ace", {99})}, 0},
        {"a raised total", {Player("1", "Ace", {100, 51})}, 1},
        {"a new course", {Player("1", "Ace", {0, 0, 7})}, 1},
        {"a new name", {Player("1", "Ace Renamed", {})}, 1},
        {"the new name again", {Player("1", "Ace Renamed", {1})}, 0},
        {"a new player with no totals", {Player("2", "Watcher", {})}, 1},
        {"a batch with one change", {Player("2", "Watcher", {}), Player("1", "Ace Renamed", {101})}, 1},
    };
    for (const auto& c : cases) {
        // Another server sees the store's change mark move with a commit
        // that wrote, and only then.
        std::string before = OtherMark();
        EXPECT_EQ(Record(c.batch), c.written) << c.what;
        EXPECT_EQ(OtherMark() != before, c.written > 0) << c.what;
    }
    EXPECT_EQ(Course(0), "Ace:101;");
    EXPECT_EQ(Course(1), "Ace:51;");
    EXPECT_EQ(Course(2), "Ace:7;");
}

TEST_P(StoreTest, TheChangeMarkMovesWithEveryCommitOfAnyServer) {
    std::string first, second;
    ASSERT_TRUE(store->ChangeMark(call, first));
    ASSERT_TRUE(store->ChangeMark(call, second));
    EXPECT_EQ(first, second);
    Record({Player("1", "Own", {100})});
    ASSERT_TRUE(store->ChangeMark(call, second));
    EXPECT_NE(first, second);

    std::string before, after;
    ASSERT_TRUE(store->ChangeMark(call, before));
    EXPECT_EQ(Record({Player("2", "Theirs", {120})}, other.get()), 1);
    ASSERT_TRUE(store->ChangeMark(call, after));
    EXPECT_NE(before, after);
    EXPECT_EQ(Course(0), "Theirs:120;Own:100;");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Sqlite ? "SQLite" : "PostgreSQL";
                         });
