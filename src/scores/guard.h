// Keeps every open connection in view, so that no client holds one for
// nothing. The library closes a connection only once it has been silent for
// the whole time-out, so a client trickling a byte every few seconds, or
// reading its answer a byte at a time, would keep it forever. The guard adds
// what the library lacks:
// - a head must be whole within a deadline from its first byte;
// - an answer must be taken at a least rate;
// - connections are capped per address (IPv6 per /64), proxies trusted
//   here excepted, since they carry many clients;
// - at the total cap, the connection waiting longest for a request makes
//   room for a new one, so idle and trickling ones cannot lock others out;
//   one whose request has come but is not read yet is passed over;
// - a connection the library drops without answering its half-read or
//   unreadable request still gets a 400.
// A watcher thread reads each connection's byte counts from the kernel
// (TCP_INFO), which sees every byte the library has read or sent.
#pragma once

#include <pthread.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "scores/address.h"

struct MHD_Connection;

class ConnectionGuard {
public:
    struct Settings {
        int maxConnections;
        int maxPerAddress;  // 0: no limit
        int headSeconds;
        const TrustedProxies* proxies;
    };
    explicit ConnectionGuard(const Settings& settings) : m_settings(settings) {}
    ~ConnectionGuard() { Stop(); }
    void Start();
    void Stop();

    // The library's connection limit: room beyond the cap for the
    // connections being closed to make way.
    unsigned LibraryLimit() const { return (unsigned)m_settings.maxConnections * 2; }

    // Closes every connection waiting for a request with none begun, as
    // the server stops.
    void CloseIdle();

    // Whether a new connection from address may come in (the library's
    // accept policy); at the cap, it closes the longest-waiting one first.
    bool Admit(const sockaddr* address);
    // The library has opened or is closing a connection; context is its
    // socket context, where the guard keeps its record.
    void Opened(MHD_Connection* connection, void** context);
    void Closed(void** context);
    // A request's head is whole; its answer is queued; its answer is sent.
    void RequestStarted(MHD_Connection* connection);
    void Answering(MHD_Connection* connection);
    // completed: false when the library ended the request on an error.
    void RequestDone(MHD_Connection* connection, bool completed);

private:
    enum class State { Waiting, Busy, Answering };
    struct Tracked {
        int fd;
        ClientAddress client;
        bool perAddress;  // counted against its address's cap
        pthread_t worker;
        State state = State::Waiting;
        double waitingSince;
        double firstByte = 0;                     // of the head being read; 0: none yet
        uint64_t receivedMark = 0, sentMark = 0;  // totals when it last began waiting
        uint64_t ackedMark = 0;                   // taken of the answer when last checked
        double ackedAt = 0;
        bool cut = false;  // closed by the guard
        Tracked* previous = nullptr;
        Tracked* next = nullptr;
    };
    struct KeyHash {
        size_t operator()(const AddressKey& key) const;
    };

    Tracked* Find(MHD_Connection* connection);
    // The connection to close to make room at the cap, or null; the lock
    // is held.
    Tracked* RoomMaker();
    // Closes a connection under the library, which then drops it, after a
    // last answer if one is given; abort: resets it, dropping what is
    // unsent. The lock is held.
    void Cut(Tracked* t, const char* why, const char* answer, bool abort);
    void Watch();

    Settings m_settings;
    std::mutex m_lock;  // guards everything below
    Tracked* m_first = nullptr;
    int m_open = 0, m_cutting = 0;
    std::unordered_map<AddressKey, int, KeyHash> m_perAddress;
    bool m_stop = false;
    std::condition_variable m_wake;
    std::thread m_watcher;
};
