// The score server serving the browser game's files beside the score
// exchange (--web): which paths reach a file and which never leave the
// site's folder, the types and encodings the browser is told, the copies it
// may keep, and the board's own rules left as they were.
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/score_server.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The value of the named header in a raw answer; empty when it is absent.
std::string Header(const std::string& answer, const std::string& name) {
    size_t end = answer.find("\r\n\r\n");
    size_t at = answer.find("\r\n");
    while (at != std::string::npos && at < end) {
        size_t next = answer.find("\r\n", at + 2);
        std::string line = answer.substr(at + 2, next - at - 2);
        size_t colon = line.find(':');
        if (colon != std::string::npos && strcasecmp(line.substr(0, colon).c_str(), name.c_str()) == 0)
            return line.substr(line.find_first_not_of(' ', colon + 1));
        at = next;
    }
    return "";
}

std::string Get(int port, const std::string& target, const std::string& headers = "") {
    return HttpExchange(port,
                        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Connection: close\r\n\r\n");
}

}  // namespace

class ScoreServerWeb : public ::testing::Test {
protected:
    ScratchFolder folder;
    ScoreServerProcess server;
    std::string site;

    // A site as the browser build writes it, a secret beside it, and links
    // both into and out of the folder.
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        site = folder.Path() + "/site";
        ASSERT_EQ(mkdir(site.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((site + "/docs").c_str(), 0755), 0);
        Write(site + "/index.html", "<!doctype html><title>Bramblewick Run</title>");
        Write(site + "/bramblewick-run.js", "var Module = {};");
        Write(site + "/bramblewick-run.js.gz", "packed script");
        Write(site + "/bramblewick-run.wasm", std::string("\0asm\1\0\0\0", 8));
        Write(site + "/bramblewick-run.data", "packed data");
        Write(site + "/tune.ogg", "OggS");
        Write(site + "/logo.png", "\x89PNG");
        Write(site + "/docs/index.html", "docs");
        Write(site + "/notes", "no extension");
        Write(folder.Path() + "/secret.txt", "secret");
        ASSERT_EQ(symlink("bramblewick-run.js", (site + "/alias.js").c_str()), 0);
        ASSERT_EQ(symlink("../secret.txt", (site + "/leak.txt").c_str()), 0);
        ASSERT_EQ(symlink(folder.Path().c_str(), (site + "/up").c_str()), 0);
        ASSERT_EQ(symlink("/etc", (site + "/etc").c_str()), 0);
        ASSERT_TRUE(server.Start({"--store", "sqlite:" + folder.Path() + "/scores.db", "--web", site, "--rate-limit",
                                  "1", "--rate-burst", "2"},
                                 folder.Path() + "/server.log"));
    }
};

TEST_F(ScoreServerWeb, ServesOnlyTheSitesFilesWithTheirTypes) {
    const struct {
        const char* target;
        int status;
        const char* type;  // for a 200
        std::string body;
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8", "<!doctype html><title>Bramblewick Run</title>"},
        {"/index.html", 200, "text/html; charset=utf-8", "<!doctype html><title>Bramblewick Run</title>"},
        {"/index.html?score-server=http://x", 200, "text/html; charset=utf-8",
         "<!doctype html><title>Bramblewick Run</title>"},
        {"/bramblewick-run.js", 200, "text/javascript; charset=utf-8", "var Module = {};"},
        {"/bramblewick-run.wasm", 200, "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/bramblewick-run.data", 200, "application/octet-stream", "packed data"},
        {"/tune.ogg", 200, "audio/ogg", "OggS"},
        {"/logo.png", 200, "image/png", "\x89PNG"},
        {"/notes", 200, "application/octet-stream", "no extension"},
        {"/docs/", 200, "text/html; charset=utf-8", "docs"},
        {"/docs", 200, "text/html; charset=utf-8", "docs"},
        {"/%6cogo.png", 200, "image/png", "\x89PNG"},
        // A link that stays inside the folder is followed, and typed by its own name.
        {"/alias.js", 200, "text/javascript; charset=utf-8", "var Module = {};"},
        {"/missing.js", 404, nullptr, ""},
        {"/../secret.txt", 404, nullptr, ""},
        {"/docs/../../secret.txt", 404, nullptr, ""},
        {"/%2e%2e/secret.txt", 404, nullptr, ""},
        {"/%2E%2e%2fsecret.txt", 404, nullptr, ""},
        {"/docs/%2e%2e/index.html", 404, nullptr, ""},
        {"/./index.html", 404, nullptr, ""},
        {"/index.html%00.png", 404, nullptr, ""},
        {"/index%zz.html", 404, nullptr, ""},
        {"/leak.txt", 404, nullptr, ""},
        {"/up/secret.txt", 404, nullptr, ""},
        {"/etc/passwd", 404, nullptr, ""},
        {"/etc/", 404, nullptr, ""},
    };
    for (const auto& c : cases) {
        std::string answer = Get(server.Port(), c.target);
        EXPECT_EQ(HttpStatus(answer), c.status) << c.target << "\n" << answer;
        if (c.status == 200) {
            EXPECT_EQ(HttpBody(answer), c.body) << c.target;
            EXPECT_EQ(Header(answer, "Content-Type"), c.type) << c.target;
            EXPECT_EQ(Header(answer, "X-Content-Type-Options"), "nosniff") << c.target;
        } else {
            EXPECT_EQ(HttpBody(answer), "no such page\n") << c.target;
        }
    }

    // Only reading methods; HEAD tells the size without the body.
    std::string head = HttpExchange(server.Port(), "HEAD /bramblewick-run.js HTTP/1.0\r\n\r\n");
    EXPECT_EQ(HttpStatus(head), 200) << head;
    EXPECT_EQ(Header(head, "Content-Length"), "16");
    EXPECT_EQ(HttpBody(head), "");
    std::string post = HttpExchange(server.Port(), "POST /index.html HTTP/1.0\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(HttpStatus(post), 405) << post;
    EXPECT_EQ(Header(post, "Allow"), "GET, HEAD");
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ScoreServerWeb, SendsThePackedCopyOnlyToBrowsersThatTakeGzip) {
    const struct {
        const char* target;
        const char* accept;
        std::string body;
        const char* encoding;
    } cases[] = {
        {"/bramblewick-run.js", "", "var Module = {};", ""},
        {"/bramblewick-run.js", "Accept-Encoding: gzip, deflate, br\r\n", "packed script", "gzip"},
        {"/bramblewick-run.js", "Accept-Encoding: br;q=1.0, GZIP;q=0.5\r\n", "packed script", "gzip"},
        {"/bramblewick-run.js", "Accept-Encoding: gzip;q=0, deflate\r\n", "var Module = {};", ""},
        {"/bramblewick-run.js", "Accept-Encoding: *\r\n", "packed script", "gzip"},
        {"/bramblewick-run.js", "Accept-Encoding: identity\r\n", "var Module = {};", ""},
        // No packed copy: the file as it is.
        {"/bramblewick-run.wasm", "Accept-Encoding: gzip\r\n", std::string("\0asm\1\0\0\0", 8), ""},
    };
    for (const auto& c : cases) {
        std::string answer = Get(server.Port(), c.target, c.accept);
        EXPECT_EQ(HttpStatus(answer), 200) << c.accept << answer;
        EXPECT_EQ(HttpBody(answer), c.body) << c.accept;
        EXPECT_EQ(Header(answer, "Content-Encoding"), c.encoding) << c.accept;
        EXPECT_EQ(Header(answer, "Vary"), "Accept-Encoding") << c.accept;
        // The packed copy keeps the type of what it packs.
        EXPECT_NE(Header(answer, "Content-Type"), "application/gzip") << c.accept;
    }
    // The two copies are told apart by their validators.
    std::string plain = Get(server.Port(), "/bramblewick-run.js");
    std::string packed = Get(server.Port(), "/bramblewick-run.js", "Accept-Encoding: gzip\r\n");
    EXPECT_NE(Header(plain, "ETag"), Header(packed, "ETag"));
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ScoreServerWeb, LetsTheBrowserKeepACopyItAsksAboutEachTime) {
    std::string first = Get(server.Port(), "/bramblewick-run.wasm");
    ASSERT_EQ(HttpStatus(first), 200) << first;
    std::string tag = Header(first, "ETag");
    std::string modified = Header(first, "Last-Modified");
    ASSERT_FALSE(tag.empty());
    ASSERT_FALSE(modified.empty());
    EXPECT_EQ(Header(first, "Cache-Control"), "no-cache");

    const struct {
        std::string headers;
        int status;
    } cases[] = {
        {"If-None-Match: " + tag + "\r\n", 304},
        {"If-None-Match: \"other\", W/" + tag + "\r\n", 304},
        {"If-None-Match: \"other\"\r\n", 200},
        {"If-Modified-Since: " + modified + "\r\n", 304},
        {"If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT\r\n", 200},
        {"If-Modified-Since: yesterday\r\n", 200},
        // The tag wins over the date.
        {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + modified + "\r\n", 200},
    };
    for (const auto& c : cases) {
        std::string answer = Get(server.Port(), "/bramblewick-run.wasm", c.headers);
        EXPECT_EQ(HttpStatus(answer), c.status) << c.headers << answer;
        EXPECT_EQ(HttpBody(answer).size(), c.status == 200 ? 8u : 0u) << c.headers;
    }

    // A new build of the file is a new copy.
    Write(site + "/bramblewick-run.wasm", "rebuilt");
    std::string again = Get(server.Port(), "/bramblewick-run.wasm", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(HttpStatus(again), 200) << again;
    EXPECT_EQ(HttpBody(again), "rebuilt");
    EXPECT_EQ(server.Stop(), 0);
}

// A page load fetches many files; none of them may use up the address's
// share of submissions (two at once here), and a page from elsewhere may
// read the board.
TEST_F(ScoreServerWeb, FilesLeaveTheSubmissionRateAloneAndTheBoardIsOpenToOtherOrigins) {
    for (int i = 0; i < 10; ++i) EXPECT_EQ(HttpStatus(Get(server.Port(), "/bramblewick-run.data")), 200) << i;
    std::string board = Get(server.Port(), "/Scores.php?Game=0525&Score=x", "Origin: https://elsewhere.example\r\n");
    EXPECT_EQ(HttpStatus(board), 400) << board;
    EXPECT_EQ(Header(board, "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(HttpStatus(Get(server.Port(), "/Scores.php?Game=0525&Score=x")), 400);
    // The exchange itself is still limited.
    EXPECT_EQ(HttpStatus(Get(server.Port(), "/Scores.php?Game=0525&Score=x")), 429);
    EXPECT_EQ(server.Stop(), 0);
}
