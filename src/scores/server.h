// The HTTP side of the score server, on libmicrohttpd: a few threads poll
// every connection with epoll, so idle and slow clients cost a socket and a
// little memory each, never a thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "scores/address.h"
#include "scores/guard.h"
#include "scores/options.h"
#include "scores/site.h"
#include "scores/store.h"

struct MHD_Daemon;
struct MHD_Connection;
struct RequestNote;

// Requests per address, as token buckets in a fixed table: an address gets
// `burst` requests at once and one more every 60 / perMinute seconds.
// Addresses whose slots collide share a bucket until one goes quiet.
class RateLimiter {
public:
    RateLimiter(int perMinute, int burst) : m_perMinute(perMinute), m_burst(burst) {}
    // False when the address has used its share; now in seconds.
    bool Allow(const unsigned char* address, size_t length, double now);

private:
    enum { kSlots = 4096 };
    struct Bucket {
        unsigned char address[16];
        double tokens;
        double last;
        bool used;
    };
    int m_perMinute, m_burst;
    Bucket m_buckets[kSlots] = {};
    std::mutex m_lock;
};

class ScoreServer {
public:
    ScoreServer(const Options& options, ScoreStore& store);
    ~ScoreServer();
    // Starts listening; false with error set when it cannot.
    bool Start(std::string& error);
    // The address it listens at, with the port chosen when 0 was asked for.
    std::string Address() const;
    // Stops accepting, lets the open connections finish (for at most the
    // grace period) and closes the rest.
    void Stop();

    // The library's callbacks: a request line has been read; a request has
    // arrived (or more of it); its answer has gone (completed: without an
    // error); a connection has opened or closed; one wants in.
    void* NoteRequest(const char* uri);
    int HandleRequest(MHD_Connection* connection, const char* url, const char* method, size_t* uploadSize,
                      void** state);
    void FinishRequest(MHD_Connection* connection, void** state, bool completed);
    void Connection(MHD_Connection* connection, void** context, bool opened);
    bool Admit(const sockaddr* address) { return m_guard.Admit(address); }

private:
    // The client a request speaks for: its peer, or the address a trusted
    // proxy forwarded it from.
    ClientAddress Client(MHD_Connection* connection) const;
    int Serve(MHD_Connection* connection, const char* url, const char* method, RequestNote& request);
    // A file of the browser site, or why there is none.
    int ServeSite(MHD_Connection* connection, const char* url, const char* method, std::string& note);
    // 200 while the store answers, 503 otherwise.
    int ServeHealth(MHD_Connection* connection, const char* method, std::string& note);
    int Answer(MHD_Connection* connection, int status, const std::string& body, const char* allow = "GET");

    const Options& m_options;
    ScoreStore& m_store;
    Site m_site;
    TrustedProxies m_proxies;
    RateLimiter m_limiter;
    MHD_Daemon* m_daemon = nullptr;
    std::string m_host;
    uint16_t m_port = 0;
    int m_table[scoremsg::kScrambleSize];
    std::atomic<int> m_connections{0};
    ConnectionGuard m_guard;  // after m_proxies, which it reads
};
