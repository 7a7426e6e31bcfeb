/*
 * Runs the score server binary as a forked child and learns its port from its log file, drives a
 * throwaway PostgreSQL cluster through shell commands in a scratch folder, and talks raw HTTP over
 * loopback sockets. A ScoreServerProcess holds its child's pid, or -1 once none is left to reap,
 * so Stop, Kill and the destructor can follow one another. PostgresScratch must be started before
 * NewDatabase is called. An HttpConnection keeps unread bytes in m_pending, so one answer's
 * leftovers carry into the next read.
 */
#include "support/score_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Tool names are appended straight to it, so it keeps its trailing slash.
const char kPostgresBin[] = "/usr/lib/postgresql/15/bin/";

// Checks every 10 ms: a limit of 20000 gives up to 2001 checks, about 20 s. Returning true means
// the child was reaped and status filled.
bool WaitForExit(pid_t pid, int ms, int* status) {
    for (int waited = 0; waited <= ms; waited += 10) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// For sh: an embedded quote ends the quoted text, adds an escaped quote and reopens it, so it's
// becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

ScratchFolder::ScratchFolder() {
    char name[] = "/tmp/bramblewick-scores-XXXXXX";
    // mkdtemp fills in the Xs in place; on failure m_path stays empty, which the destructor and
    // PostgresScratch::Start test.
    if (mkdtemp(name)) m_path = name;
}

ScratchFolder::~ScratchFolder() {
    if (!m_path.empty()) std::system(("rm -rf " + Quote(m_path)).c_str());
}

bool ScoreServerProcess::Start(const std::vector<std::string>& options, const std::string& logFile) {
    // Port 0 lets the system pick a free port; the one it picked is read back from the log.
    std::vector<std::string> args = {"./bramblewick-scores", "--listen", "127.0.0.1:0"};
    args.insert(args.end(), options.begin(), options.end());
    m_pid = fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
        int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both streams go to the log, where the parent looks for the listening line.
        dup2(log, 1);
        dup2(log, 2);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio flushing the
        // child inherited from the test.
        _exit(127);
    }
    // The server says where it listens once it does.
    const std::string mark = "listening at 127.0.0.1:";
    // About 20 s in 10 ms rounds, reopening the log and reading it from the start each time.
    for (int waited = 0; waited < 20000; waited += 10) {
        std::ifstream in(logFile);
        std::string line;
        while (std::getline(in, line)) {
            size_t at = line.find(mark);
            if (at != std::string::npos) {
                m_port = std::atoi(line.c_str() + at + mark.size());
                return m_port > 0;
            }
        }
        int status;
        // A child that exited before listening is reaped here, and m_pid is cleared so Kill and
        // the destructor leave it alone.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
    return false;
}

std::string ScoreServerProcess::Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

void ScoreServerProcess::Terminate() {
    if (m_pid >= 0) kill(m_pid, SIGTERM);
}

int ScoreServerProcess::Stop() {
    if (m_pid < 0) return -1;
    Terminate();
    int status = 0;
    if (!WaitForExit(m_pid, 20000, &status)) {
        Kill();
        return -1;
    }
    m_pid = -1;
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ScoreServerProcess::Kill() {
    if (m_pid < 0) return;
    // SIGKILL cannot be caught, so a blocking wait ends.
    kill(m_pid, SIGKILL);
    int status;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

std::string PostgresScratch::Run(const std::string& command, std::string& error) {
    std::string output = m_folder.Path() + "/command.log";
    // PostgreSQL will not run as root: hand the folder to nobody and run as nobody.
    std::string line = command;
    if (geteuid() == 0) line = "runuser -u nobody -- " + command;
    // The shell redirection overwrites the same log on every call.
    int rc = std::system((line + " > " + Quote(output) + " 2>&1").c_str());
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    // error is only ever written, never cleared, so callers pass it empty and test it afterwards.
    if (rc != 0) error = command + " failed: " + text.str();
    return text.str();
}

bool PostgresScratch::Start(std::string& error) {
    const std::string& dir = m_folder.Path();
    if (dir.empty()) {
        error = "no scratch folder";
        return false;
    }
    if (geteuid() == 0) {
        passwd* nobody = getpwnam("nobody");
        // Only the folder itself is handed over; initdb, running as nobody, creates everything
        // inside it.
        if (!nobody || chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            error = "cannot hand the scratch folder to nobody";
            return false;
        }
    }
    std::string bin = kPostgresBin;
    // trust lets the scores user in without a password; --no-sync skips flushing to disk.
    Run(bin + "initdb -D " + Quote(dir + "/data") + " -A trust -U scores -E UTF8 --no-sync", error);
    if (!error.empty()) return false;
    // Unix socket only, in the scratch folder: no port is taken from anyone.
    Run(bin + "pg_ctl -D " + Quote(dir + "/data") + " -l " + Quote(dir + "/server.log") + " -w -o " +
            Quote("-k " + dir + " -c listen_addresses=''") + " start",
        error);
    // Stop does nothing unless this was reached with pg_ctl succeeding.
    m_running = error.empty();
    return m_running;
}

std::string PostgresScratch::NewDatabase(std::string& error) {
    // scores1, scores2, …: a new name for each call on this server.
    std::string name = "scores" + std::to_string(++m_databases);
    Run(std::string(kPostgresBin) + "psql -h " + Quote(m_folder.Path()) + " -U scores -d postgres -c " +
            Quote("CREATE DATABASE " + name),
        error);
    // The URL is returned even when CREATE failed; the caller checks error. host= names the socket
    // folder.
    return "postgresql:///" + name + "?host=" + m_folder.Path() + "&user=scores";
}

void PostgresScratch::Stop() {
    if (!m_running) return;
    std::string ignored;
    Run(std::string(kPostgresBin) + "pg_ctl -D " + Quote(m_folder.Path() + "/data") + " -m immediate -w stop", ignored);
    m_running = false;
}

HttpConnection::HttpConnection(int port, const char* from) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    // Binding first picks the source address; if that fails, m_fd is -1 and no connect is tried.
    if (from && m_fd >= 0) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        if (bind(m_fd, (sockaddr*)&source, sizeof source) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_fd >= 0 && connect(m_fd, (sockaddr*)&address, sizeof address) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

HttpConnection::~HttpConnection() {
    if (m_fd >= 0) close(m_fd);
}

void HttpConnection::Send(const std::string& bytes) {
    // MSG_NOSIGNAL makes writing to a closed peer return an error instead of raising SIGPIPE in
    // the test process.
    if (m_fd >= 0) send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

bool HttpConnection::ReadMore(std::chrono::steady_clock::time_point until) {
    if (m_fd < 0) return false;
    // Recomputed on every call, so all reads share one deadline.
    int left =
        (int)std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd p = {m_fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) return false;
    char buffer[16384];
    ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
    // 0 means the server closed the connection.
    if (n <= 0) return false;
    m_pending.append(buffer, (size_t)n);
    return true;
}

std::string HttpConnection::ReadAll(int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ReadMore(until)) {}
    std::string answer;
    answer.swap(m_pending);
    return answer;
}

std::string HttpConnection::ReadAnswer(int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t end = m_pending.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t length = 0;
            size_t field = m_pending.find("\r\nContent-Length:");
            // 17 is the length of "\r\nContent-Length:"; strtoul skips the space after it. With
            // the blank line at 100 and a length of 5, whole is 100 + 4 + 5 = 109.
            if (field != std::string::npos && field < end)
                length = std::strtoul(m_pending.c_str() + field + 17, nullptr, 10);
            size_t whole = end + 4 + length;
            if (m_pending.size() >= whole) {
                std::string answer = m_pending.substr(0, whole);
                // Bytes past this answer stay for the next call.
                m_pending.erase(0, whole);
                return answer;
            }
        }
        if (!ReadMore(until)) break;
    }
    std::string answer;
    answer.swap(m_pending);
    return answer;
}

std::string HttpExchange(int port, const std::string& request, int timeoutMs) {
    // A failed connect makes Send and ReadAll do nothing, so the result is empty.
    HttpConnection connection(port);
    connection.Send(request);
    return connection.ReadAll(timeoutMs);
}

std::string HttpGet(int port, const std::string& target) {
    // HTTP/1.0, so the server closes after answering, which ReadAll waits for.
    return HttpExchange(port, "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

int HttpStatus(const std::string& answer) {
    if (answer.compare(0, 5, "HTTP/") != 0) return 0;
    size_t space = answer.find(' ');
    // "HTTP/1.1 404 Not Found" gives 404.
    return space == std::string::npos ? 0 : std::atoi(answer.c_str() + space + 1);
}

std::string HttpBody(const std::string& answer) {
    size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}
