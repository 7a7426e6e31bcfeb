#include "scores/server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

const char kPath[] = "/Scores.php";
// The game writes its request target with a doubled leading slash.
const char kGamePath[] = "//Scores.php";
// The longest escaped message: every unit of the longest well-formed one
// as a five-unit token.
const size_t kMaxScoreBytes = 5 * (scoremsg::kUserIdDigits + scoremsg::kNameLength + 3 * 4 +
                                   2 * scoremsg::kCourses * 11 + 4 + scoremsg::kMessageFields);

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Query values reach the handler as they were sent: "%41" stays three units,
// so the message is read from exactly the units the game wrote.
size_t KeepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

// The client's address as text and as the bytes the rate limit keys on.
std::string ClientAddress(MHD_Connection* connection, unsigned char* key, size_t* keyLength) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char text[INET6_ADDRSTRLEN] = "?";
    *keyLength = 0;
    if (!info || !info->client_addr) return text;
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET) {
        const in_addr& v4 = ((const sockaddr_in*)address)->sin_addr;
        inet_ntop(AF_INET, &v4, text, sizeof text);
        std::memcpy(key, &v4, 4);
        *keyLength = 4;
    } else if (address->sa_family == AF_INET6) {
        const in6_addr& v6 = ((const sockaddr_in6*)address)->sin6_addr;
        inet_ntop(AF_INET6, &v6, text, sizeof text);
        // One client usually holds a whole /64.
        std::memcpy(key, &v6, 8);
        *keyLength = 8;
    }
    return text;
}

// What a request's log line says about it.
struct RequestNote {
    double start;
    std::string line;
};

MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char*, size_t* uploadSize, void** state) {
    // A body is never wanted; answering at once makes the library drop it.
    *uploadSize = 0;
    return (MHD_Result)((ScoreServer*)self)->HandleRequest(connection, url, method, state);
}

void OnCompleted(void* self, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    ((ScoreServer*)self)->FinishRequest(state);
}

void OnConnection(void* self, MHD_Connection*, void**, MHD_ConnectionNotificationCode code) {
    ((ScoreServer*)self)->CountConnection(code == MHD_CONNECTION_NOTIFY_STARTED ? 1 : -1);
}

}  // namespace

bool RateLimiter::Allow(const unsigned char* address, size_t length, double now) {
    if (m_perMinute <= 0) return true;
    size_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ address[i]) * 16777619u;
    std::lock_guard<std::mutex> hold(m_lock);
    Bucket& b = m_buckets[hash % kSlots];
    double rate = m_perMinute / 60.0;
    if (b.used) b.tokens = std::min((double)m_burst, b.tokens + (now - b.last) * rate);
    if (!b.used || std::memcmp(b.address, address, length) != 0) {
        // A full bucket may pass to a new address; a busy one stays shared.
        if (!b.used || b.tokens >= m_burst) {
            std::memcpy(b.address, address, length);
            b.tokens = m_burst;
            b.used = true;
        }
    }
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

ScoreServer::ScoreServer(const Options& options, ScoreStore& store)
    : m_options(options), m_store(store), m_limiter(options.rateLimit, options.rateBurst) {
    scoremsg::BuildScrambleTable(scoremsg::kGolfKeyword, scoremsg::kGolfGameNumber, m_table);
}

ScoreServer::~ScoreServer() {
    if (m_daemon) MHD_stop_daemon(m_daemon);
}

bool ScoreServer::Start(std::string& error) {
    if (!m_options.web.empty() && !m_site.Open(m_options.web, error)) return false;
    size_t colon = m_options.listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == m_options.listen.size()) {
        error = "--listen wants HOST:PORT, not \"" + m_options.listen + "\"";
        return false;
    }
    m_host = m_options.listen.substr(0, colon);
    std::string port = m_options.listen.substr(colon + 1);
    std::string lookup = m_host;
    if (lookup.size() > 2 && lookup.front() == '[' && lookup.back() == ']')
        lookup = lookup.substr(1, lookup.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(lookup.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot listen at " + m_options.listen + ": " + gai_strerror(rc);
        return false;
    }
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);

    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC;
    if (address.ss_family == AF_INET6) flags |= MHD_USE_IPv6;
    m_daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &OnRequest, this, MHD_OPTION_SOCK_ADDR, (const sockaddr*)&address,
        MHD_OPTION_THREAD_POOL_SIZE, (unsigned)m_options.threads, MHD_OPTION_CONNECTION_LIMIT,
        (unsigned)m_options.maxConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, (unsigned)m_options.maxPerAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, (unsigned)m_options.timeout, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        (size_t)m_options.maxRequestBytes + 4096, MHD_OPTION_UNESCAPE_CALLBACK, &KeepEscapes, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, this, MHD_OPTION_NOTIFY_CONNECTION, &OnConnection, this,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u, MHD_OPTION_END);
    if (!m_daemon) {
        error = "cannot listen at " + m_options.listen + " (address in use, or not this machine's?)";
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : 0;
    return true;
}

std::string ScoreServer::Address() const { return m_host + ":" + std::to_string(m_port); }

void ScoreServer::Stop() {
    if (!m_daemon) return;
    // Closing the listening socket turns new clients away at once.
    int listener = MHD_quiesce_daemon(m_daemon);
    if (listener >= 0) close(listener);
    // A connection still open may be a request still arriving: it gets the
    // grace period to finish, as an idle one gets its time-out.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(m_options.grace);
    while (m_connections.load() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

int ScoreServer::HandleRequest(MHD_Connection* connection, const char* url, const char* method, void** state) {
    RequestNote* note = (RequestNote*)*state;
    if (!note) {
        note = new RequestNote{Seconds(), std::string()};
        *state = note;
    }
    return Serve(connection, url, method, note->line);
}

void ScoreServer::FinishRequest(void** state) {
    RequestNote* note = (RequestNote*)*state;
    if (!note) return;
    *state = nullptr;
    // One line per request once its answer has gone (or the client has).
    std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::printf("%s %s %.1fms\n", stamp, note->line.c_str(), (Seconds() - note->start) * 1000.0);
    delete note;
}

int ScoreServer::Answer(MHD_Connection* connection, int status, const std::string& body, const char* allow) {
    MHD_Response* response = MHD_create_response_from_buffer(body.size(), (void*)body.data(), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
    // A page from another origin may read a public board.
    MHD_add_response_header(response, MHD_HTTP_HEADER_ACCESS_CONTROL_ALLOW_ORIGIN, "*");
    if (status == MHD_HTTP_METHOD_NOT_ALLOWED) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
    if (status == MHD_HTTP_TOO_MANY_REQUESTS) MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, "60");
    int queued = MHD_queue_response(connection, (unsigned)status, response);
    MHD_destroy_response(response);
    return queued;
}

int ScoreServer::Serve(MHD_Connection* connection, const char* url, const char* method, std::string& note) {
    unsigned char key[16];
    size_t keyLength;
    std::string client = ClientAddress(connection, key, &keyLength);
    // Only the path goes to the log, cut short and printable: the query is
    // long and says nothing to a reader.
    std::string path = std::string(url).substr(0, 64);
    for (char& c : path)
        if (c <= ' ' || c > '~') c = '?';
    note = client + " " + method + " " + path;
    auto refuse = [&](int status, const char* why, const char* allow = "GET") {
        note += " " + std::to_string(status) + " " + why;
        return Answer(connection, status, std::string(why) + "\n", allow);
    };

    if (MHD_get_connection_values(connection, MHD_HEADER_KIND, nullptr, nullptr) > m_options.maxHeaders)
        return refuse(MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "too many header lines");
    bool exchange = std::strcmp(url, kPath) == 0 || std::strcmp(url, kGamePath) == 0;
    if (!exchange && m_site.Enabled()) return ServeSite(connection, url, method, note);
    // A GET stores scores, so no other method may stand in for it.
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0) return refuse(MHD_HTTP_METHOD_NOT_ALLOWED, "only GET is served");
    if (!exchange) return refuse(MHD_HTTP_NOT_FOUND, "no such page");
    // Only the exchange counts against an address's rate: the site's files are
    // many per page load, and cost no write.
    if (!m_limiter.Allow(key, keyLength, Seconds())) return refuse(MHD_HTTP_TOO_MANY_REQUESTS, "too many requests");

    const char* game = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "Game");
    const char* score = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "Score");
    std::u16string expected = scoremsg::FourDigits(scoremsg::kGolfGameNumber);
    if (!game || std::string(game) != std::string(expected.begin(), expected.end()))
        return refuse(MHD_HTTP_BAD_REQUEST, "not a game this server keeps");
    if (!score || std::strlen(score) > kMaxScoreBytes)
        return refuse(MHD_HTTP_BAD_REQUEST, "score message missing or too long");
    scoremsg::Submission submission;
    scoremsg::Decoded decoded = scoremsg::DecodeSubmission(score, m_table, scoremsg::kGolfGameNumber, &submission);
    if (decoded == scoremsg::Decoded::Ambiguous) return refuse(MHD_HTTP_BAD_REQUEST, "ambiguous score message");
    if (decoded != scoremsg::Decoded::Ok) return refuse(MHD_HTTP_BAD_REQUEST, "malformed score message");

    note += " player " + submission.userId;
    std::string error;
    Board board;
    if (!m_store.Record(submission, error) || !m_store.ReadBoard(board, error)) {
        std::fprintf(stderr, "bramblewick-scores: %s\n", error.c_str());
        return refuse(MHD_HTTP_SERVICE_UNAVAILABLE, "the scores cannot be stored now");
    }
    std::string answer = std::string(scoremsg::kAnswerTag) + (char)scoremsg::kSeparator;
    for (int g = 0; g < scoremsg::kCourses; ++g)
        scoremsg::AppendAnswerCourse(answer, g + 1, board.entries[g], board.count[g]);
    note += " 200";
    return Answer(connection, MHD_HTTP_OK, answer);
}

int ScoreServer::ServeSite(MHD_Connection* connection, const char* url, const char* method, std::string& note) {
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
        note += " 405";
        return Answer(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "only GET and HEAD are served\n", "GET, HEAD");
    }
    SiteFile file;
    const char* encodings = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT_ENCODING);
    if (!m_site.Find(url, encodings, file)) {
        note += " 404";
        return Answer(connection, MHD_HTTP_NOT_FOUND, "no such page\n");
    }
    int status = 0;
    int queued = Site::Answer(connection, file, status);
    note += " " + std::to_string(status) + (file.gzip ? " gzip" : "");
    return queued;
}
