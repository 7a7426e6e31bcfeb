#include "scores/guard.h"

#include <linux/tcp.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "scores/log.h"

namespace {

// How often the watcher looks, and the least rate at which a client must
// take its answer (a slow phone line does several times that).
const int kWatchMs = 200;
const double kLeastAnswerRate = 1024;

// An answer the guard writes itself, where the library has none to give.
std::string LastAnswer(const char* status, const std::string& body) {
    return std::string("HTTP/1.1 ") + status +
           "\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}
const std::string k408 = LastAnswer("408 Request Timeout", "the request did not come in time\n");
const std::string k400 = LastAnswer("400 Bad Request", "the request cannot be read\n");

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Counts {
    uint64_t received = 0, sent = 0, acked = 0;
};

// What the kernel has counted on the connection; zeros where it cannot say.
Counts Read(int fd) {
    tcp_info info;
    std::memset(&info, 0, sizeof info);
    socklen_t length = sizeof info;
    Counts counts;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return counts;
    counts.received = info.tcpi_bytes_received;
    counts.sent = info.tcpi_bytes_sent;
    counts.acked = info.tcpi_bytes_acked;
    return counts;
}

// Whether bytes have come on the connection that the library has not read
// yet: a request may be whole there, only not yet read by a busy thread.
bool HasUnreadBytes(int fd) {
    int bytes = 0;
    return fd >= 0 && ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0;
}

// A last answer written straight to the socket, when the library has none
// under way; it may not fit or arrive, and then the close says enough.
void SendLast(int fd, const char* answer) {
    if (answer) send(fd, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

size_t ConnectionGuard::KeyHash::operator()(const AddressKey& key) const { return HashBytes(key.bytes, key.length); }

void ConnectionGuard::Start() {
    m_stop = false;
    m_watcher = std::thread(&ConnectionGuard::Watch, this);
}

void ConnectionGuard::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_watcher.joinable()) m_watcher.join();
}

bool ConnectionGuard::Admit(const sockaddr* address) {
    ClientAddress client = FromSocket(address);
    bool proxy = m_settings.proxies->Contains(address);
    std::lock_guard<std::mutex> hold(m_lock);
    if (!proxy && m_settings.maxPerAddress > 0) {
        auto found = m_perAddress.find(client.key);
        if (found != m_perAddress.end() && found->second >= m_settings.maxPerAddress) return false;
    }
    if (m_open - m_cutting < m_settings.maxConnections) return true;
    Tracked* victim = RoomMaker();
    if (!victim) return false;
    Cut(victim, "to make room at the connection cap", nullptr, false);
    return true;
}

ConnectionGuard::Tracked* ConnectionGuard::RoomMaker() {
    // The connection waiting longest for a request goes, preferably one of
    // this thread's, whose share of the library's limit it frees. One with
    // bytes the library has not read yet is passed over, a few times at
    // most: under a flood of new connections its thread may not have read
    // a request that is already whole.
    const int kMostPassedOver = 8;
    Tracked* passedOver[kMostPassedOver];
    int passed = 0;
    auto isPassedOver = [&](const Tracked* t) {
        return std::find(passedOver, passedOver + passed, t) != passedOver + passed;
    };
    const pthread_t self = pthread_self();
    for (;;) {
        Tracked* oldest = nullptr;
        Tracked* oldestHere = nullptr;
        for (Tracked* t = m_first; t; t = t->next) {
            if (t->cut || t->state != State::Waiting || isPassedOver(t)) continue;
            if (!oldest || t->waitingSince < oldest->waitingSince) oldest = t;
            if (pthread_equal(t->worker, self) && (!oldestHere || t->waitingSince < oldestHere->waitingSince))
                oldestHere = t;
        }
        Tracked* choice = oldestHere ? oldestHere : oldest;
        // Every one left has unread bytes: the first passed over goes.
        if (!choice) return passed > 0 ? passedOver[0] : nullptr;
        if (passed == kMostPassedOver || !HasUnreadBytes(choice->fd)) return choice;
        passedOver[passed++] = choice;
    }
}

void ConnectionGuard::CloseIdle() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (Tracked* t = m_first; t; t = t->next)
        if (!t->cut && t->state == State::Waiting && Read(t->fd).received == t->receivedMark)
            Cut(t, "as the server stops", nullptr, false);
}

void ConnectionGuard::Opened(MHD_Connection* connection, void** context) {
    Tracked* t = new Tracked();
    const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    t->fd = fd ? fd->connect_fd : -1;
    const sockaddr* address = peer ? peer->client_addr : nullptr;
    t->client = FromSocket(address);
    t->perAddress = !m_settings.proxies->Contains(address);
    t->worker = pthread_self();
    t->waitingSince = Now();
    *context = t;
    std::lock_guard<std::mutex> hold(m_lock);
    t->next = m_first;
    if (m_first) m_first->previous = t;
    m_first = t;
    ++m_open;
    if (t->perAddress) ++m_perAddress[t->client.key];
}

void ConnectionGuard::Closed(void** context) {
    Tracked* t = (Tracked*)*context;
    if (!t) return;
    *context = nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    // Bytes came that no request was made of, and nothing was sent since:
    // the library gave up on a request it could not read, and says nothing.
    if (!t->cut && t->state == State::Waiting && t->fd >= 0) {
        Counts now = Read(t->fd);
        if (now.received > t->receivedMark && now.sent == t->sentMark) {
            SendLast(t->fd, k400.c_str());
            LogLine(Escaped(t->client.text) + " closed with 400: a request that cannot be read");
        }
    }
    if (t->previous)
        t->previous->next = t->next;
    else
        m_first = t->next;
    if (t->next) t->next->previous = t->previous;
    --m_open;
    if (t->cut) --m_cutting;
    if (t->perAddress) {
        auto found = m_perAddress.find(t->client.key);
        if (found != m_perAddress.end() && --found->second <= 0) m_perAddress.erase(found);
    }
    delete t;
}

ConnectionGuard::Tracked* ConnectionGuard::Find(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? (Tracked*)info->socket_context : nullptr;
}

void ConnectionGuard::RequestStarted(MHD_Connection* connection) {
    Tracked* t = Find(connection);
    if (!t) return;
    std::lock_guard<std::mutex> hold(m_lock);
    t->state = State::Busy;
}

void ConnectionGuard::Answering(MHD_Connection* connection) {
    Tracked* t = Find(connection);
    if (!t) return;
    Counts now = Read(t->fd);
    std::lock_guard<std::mutex> hold(m_lock);
    t->state = State::Answering;
    t->ackedMark = now.acked;
    t->ackedAt = Now();
}

void ConnectionGuard::RequestDone(MHD_Connection* connection, bool completed) {
    Tracked* t = Find(connection);
    if (!t) return;
    // Ended on an error: the connection closes, and the close looks at
    // whether the library answered.
    if (!completed) return;
    // What came with or before this request (a pipelined next one too) is
    // already the library's: the next head's deadline starts with new bytes.
    Counts now = Read(t->fd);
    std::lock_guard<std::mutex> hold(m_lock);
    t->state = State::Waiting;
    t->waitingSince = Now();
    t->receivedMark = now.received;
    t->sentMark = now.sent;
    t->firstByte = 0;
}

void ConnectionGuard::Cut(Tracked* t, const char* why, const char* answer, bool abort) {
    SendLast(t->fd, answer);
    // An answer a client will not take is dropped rather than sent to the
    // end: the close resets the connection.
    if (abort) {
        linger now = {1, 0};
        setsockopt(t->fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    // The library sees the end of the stream and closes it on its own thread.
    shutdown(t->fd, SHUT_RDWR);
    t->cut = true;
    ++m_cutting;
    LogLine(Escaped(t->client.text) + " closed " + why);
}

void ConnectionGuard::Watch() {
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stop) {
        m_wake.wait_for(hold, std::chrono::milliseconds(kWatchMs));
        double now = Now();
        for (Tracked* t = m_first; t && !m_stop; t = t->next) {
            if (t->cut || t->state == State::Busy) continue;
            Counts counts = Read(t->fd);
            if (t->state == State::Waiting) {
                if (counts.received <= t->receivedMark) continue;  // silent: the library's time-out
                if (t->firstByte == 0) t->firstByte = now;
                if (now - t->firstByte >= m_settings.headSeconds)
                    Cut(t, "after its request head took too long", k408.c_str(), false);
            } else if (now - t->ackedAt >= m_settings.headSeconds) {
                if ((double)(counts.acked - t->ackedMark) < kLeastAnswerRate * (now - t->ackedAt)) {
                    Cut(t, "after taking its answer too slowly", nullptr, true);
                } else {
                    t->ackedMark = counts.acked;
                    t->ackedAt = now;
                }
            }
        }
    }
}
