// The real score server as a child process for tests, a scratch PostgreSQL
// server for it to use, and a raw HTTP client to talk to it with.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A folder under /tmp removed with everything in it when done.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// ./bramblewick-scores (the tests run in the build folder) listening at a
// free port of 127.0.0.1, its log in a file of its own.
class ScoreServerProcess {
public:
    ~ScoreServerProcess() { Kill(); }
    // Starts it with these options and waits (bounded) until it listens.
    bool Start(const std::vector<std::string>& options, const std::string& logFile);
    int Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }
    // "http://127.0.0.1:<port>"
    std::string Url() const;
    // SIGTERM, then waits for it: its exit status, or -1 when it had to be killed.
    int Stop();
    // Sends SIGTERM only; Stop then waits.
    void Terminate();
    // SIGKILL, then waits for it.
    void Kill();

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

// A PostgreSQL server of its own in a scratch folder, reached through a unix
// socket there, run as an unprivileged user when the tests run as root.
class PostgresScratch {
public:
    ~PostgresScratch() { Stop(); }
    // initdb and pg_ctl start; false with error set when that fails.
    bool Start(std::string& error);
    // A fresh, empty database and its connection URL.
    std::string NewDatabase(std::string& error);
    void Stop();

private:
    ScratchFolder m_folder;
    bool m_running = false;
    int m_databases = 0;
    std::string Run(const std::string& command, std::string& error);
};

// One connection to 127.0.0.1:port, for requests sent in pieces; from
// another loopback address (127.x.y.z) when one is given.
class HttpConnection {
public:
    explicit HttpConnection(int port, const char* from = nullptr);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;
    bool Open() const { return m_fd >= 0; }
    void Send(const std::string& bytes);
    // Everything until the server closes, or until the time is up.
    std::string ReadAll(int timeoutMs = 10000);
    // One whole answer (head and the body its Content-Length gives), with
    // the connection left open; what came so far when the time is up or the
    // server closes.
    std::string ReadAnswer(int timeoutMs = 10000);
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    std::string m_pending;  // read past the last answer
    // Reads more into m_pending; false once the server has closed or the time is up.
    bool ReadMore(std::chrono::steady_clock::time_point until);
};

// Sends the bytes to 127.0.0.1:port and reads until the server closes; empty
// when no connection could be made or nothing came back in time.
std::string HttpExchange(int port, const std::string& request, int timeoutMs = 10000);
// A GET of the path over HTTP/1.0, as the game sends it.
std::string HttpGet(int port, const std::string& target);
// The status code of a raw answer (0 when there is none) and its body.
int HttpStatus(const std::string& answer);
std::string HttpBody(const std::string& answer);
