#include "scores/server.h"

#include <microhttpd.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "scores/log.h"

// What a request's log line says about it; a submission or a health probe
// also waits in it for the store, its connection suspended meanwhile.
struct RequestNote : StoreJob {
    double start = 0;
    std::string uri;  // the path as sent, cut short
    std::string line;
    bool started = false;  // the head is whole and the handler has seen it
    bool tooManyParameters = false;
    MHD_Connection* waiting = nullptr;  // the connection to resume
    // The library calls the request handler again once resumed.
    void Done() override { MHD_resume_connection(waiting); }
};

namespace {

// Whether a request target is the exchange. The game writes its target with
// a doubled leading slash; a plain one is taken too.
bool IsExchange(const char* url) {
    return std::strcmp(url, scoremsg::kExchangePath) == 0 ||
           (url[0] == '/' && std::strcmp(url + 1, scoremsg::kExchangePath) == 0);
}
// The longest escaped message: every unit of the longest well-formed one
// as a five-unit token.
const size_t kMaxScoreBytes = 5 * (scoremsg::kUserIdDigits + scoremsg::kNameLength + 3 * 4 +
                                   2 * scoremsg::kCourses * 11 + 4 + scoremsg::kMessageFields);

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Query values reach the handler as they were sent: "%41" stays three units,
// so the message is read from exactly the units the game wrote.
size_t KeepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

// Most query parameters a request may carry: the exchange takes two, the
// page one.
const int kMaxParameters = 16;

const char kHealthPath[] = "/health";

bool Is(const char* method, const char* name) { return std::strcmp(method, name) == 0; }

void* OnRequestLine(void* self, const char* uri, MHD_Connection*) { return ((ScoreServer*)self)->NoteRequest(uri); }

MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char*, size_t* uploadSize, void** state) {
    return (MHD_Result)((ScoreServer*)self)->HandleRequest(connection, url, method, uploadSize, state);
}

void OnCompleted(void* self, MHD_Connection* connection, void** state, MHD_RequestTerminationCode code) {
    ((ScoreServer*)self)->FinishRequest(connection, state, code == MHD_REQUEST_TERMINATED_COMPLETED_OK);
}

void OnConnection(void* self, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode code) {
    ((ScoreServer*)self)->Connection(connection, context, code == MHD_CONNECTION_NOTIFY_STARTED);
}

MHD_Result OnAccept(void* self, const sockaddr* address, socklen_t) {
    return ((ScoreServer*)self)->Admit(address) ? MHD_YES : MHD_NO;
}

// Collects every X-Forwarded-For line, in order, as one list.
MHD_Result CollectForwarded(void* list, MHD_ValueKind, const char* key, const char* value) {
    if (key && value && strcasecmp(key, "X-Forwarded-For") == 0) {
        std::string& text = *(std::string*)list;
        if (!text.empty()) text += ",";
        text += value;
    }
    return MHD_YES;
}

}  // namespace

bool RateLimiter::Allow(const unsigned char* address, size_t length, double now) {
    if (m_perMinute <= 0) return true;
    size_t hash = HashBytes(address, length);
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
    : m_options(options),
      m_committer(store, options.storeTimeout * 1000),
      m_limiter(options.rateLimit, options.rateBurst),
      m_guard({options.maxConnections, options.maxPerAddress, options.headTimeout, &m_proxies}) {
    scoremsg::BuildScrambleTable(scoremsg::kGolfKeyword, scoremsg::kGolfGameNumber, m_table);
}

ScoreServer::~ScoreServer() {
    m_committer.Stop();
    if (m_daemon) MHD_stop_daemon(m_daemon);
}

bool ScoreServer::Start(std::string& error) {
    if (!m_options.web.empty() && !m_site.Open(m_options.web, error)) return false;
    for (const std::string& proxy : m_options.trustedProxies)
        if (!m_proxies.Add(proxy, error)) return false;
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

    // Turbo also leaves a closing socket open for writing until it is closed,
    // which lets the guard answer a request the library gave up on.
    // A request waiting for the store is suspended, so it holds no thread.
    unsigned flags =
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_USE_TURBO | MHD_ALLOW_SUSPEND_RESUME;
    if (address.ss_family == AF_INET6) flags |= MHD_USE_IPv6;
    // The guard admits connections and keeps the caps (per address by /64,
    // which the library cannot count by); the library's own limit is only
    // its backstop.
    m_daemon = MHD_start_daemon(
        flags, 0, &OnAccept, this, &OnRequest, this, MHD_OPTION_SOCK_ADDR, (const sockaddr*)&address,
        MHD_OPTION_THREAD_POOL_SIZE, (unsigned)m_options.threads, MHD_OPTION_CONNECTION_LIMIT, m_guard.LibraryLimit(),
        MHD_OPTION_URI_LOG_CALLBACK, &OnRequestLine, this, MHD_OPTION_CONNECTION_TIMEOUT, (unsigned)m_options.timeout,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, (size_t)m_options.maxRequestBytes + 4096, MHD_OPTION_UNESCAPE_CALLBACK,
        &KeepEscapes, nullptr, MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
        &OnConnection, this, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u, MHD_OPTION_END);
    if (!m_daemon) {
        error = "cannot listen at " + m_options.listen + " (address in use, or not this machine's?)";
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : 0;
    m_guard.Start();
    m_committer.Start();
    return true;
}

std::string ScoreServer::Address() const { return m_host + ":" + std::to_string(m_port); }

void ScoreServer::Stop() {
    if (!m_daemon) return;
    // Closing the listening socket turns new clients away at once.
    int listener = MHD_quiesce_daemon(m_daemon);
    if (listener >= 0) close(listener);
    // A connection still open may be a request still arriving: it gets the
    // grace period to finish. Kept connections waiting for a next request
    // are closed as they come to it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(m_options.grace);
    while (m_connections.load() > 0 && std::chrono::steady_clock::now() < until) {
        m_guard.CloseIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Submissions still with the store are answered before the connections
    // waiting for them are closed.
    m_committer.Stop();
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

void* ScoreServer::NoteRequest(const char* uri) {
    RequestNote* note = new RequestNote();
    note->start = Seconds();
    // The path alone, cut short, as every log line has it.
    note->uri = std::string(uri, std::strcspn(uri, "?")).substr(0, 64);
    // The library parses every query parameter into the connection's small
    // memory pool before the handler runs, and when they do not fit it drops
    // the connection without a word. So a query with more parameters than
    // any page here takes is cut off now, while the library has only read
    // the request line, and the handler refuses the request.
    char* query = (char*)std::strchr(uri, '?');
    if (query) {
        int parameters = 1;
        for (const char* p = query; *p; ++p) parameters += *p == '&';
        if (parameters > kMaxParameters) {
            query[1] = '\0';
            note->tooManyParameters = true;
        }
    }
    return note;
}

int ScoreServer::HandleRequest(MHD_Connection* connection, const char* url, const char* method, size_t* uploadSize,
                               void** state) {
    RequestNote* note = (RequestNote*)*state;
    if (!note) *state = note = (RequestNote*)NoteRequest(url);
    if (!note->started) {
        note->started = true;
        m_guard.RequestStarted(connection);
        // A GET or HEAD is answered once the whole request is in, so that
        // the library keeps the connection for the next one; any other
        // method is refused at once, the connection closed behind it.
        if (Is(method, MHD_HTTP_METHOD_GET) || Is(method, MHD_HTTP_METHOD_HEAD)) return MHD_YES;
    }
    if (note->waiting) return AnswerStored(connection, *note);
    // A body is never wanted.
    if (*uploadSize) {
        *uploadSize = 0;
        return MHD_YES;
    }
    return Serve(connection, url, method, *note);
}

void ScoreServer::FinishRequest(MHD_Connection* connection, void** state, bool completed) {
    m_guard.RequestDone(connection, completed);
    RequestNote* note = (RequestNote*)*state;
    if (!note) return;
    *state = nullptr;
    // One line per request once its answer has gone (or the client has).
    // The library answers a head it cannot take (too long, malformed) itself.
    if (note->line.empty()) note->line = Escaped(Client(connection).text) + " - " + Escaped(note->uri) + " not read";
    char took[32];
    std::snprintf(took, sizeof took, " %.1fms", (Seconds() - note->start) * 1000.0);
    LogLine(note->line + took);
    delete note;
}

void ScoreServer::Connection(MHD_Connection* connection, void** context, bool opened) {
    if (opened) {
        m_guard.Opened(connection, context);
        ++m_connections;
    } else {
        m_guard.Closed(context);
        --m_connections;
    }
}

ClientAddress ScoreServer::Client(MHD_Connection* connection) const {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    const sockaddr* peer = info ? info->client_addr : nullptr;
    std::string forwarded;
    if (!m_proxies.Empty()) MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectForwarded, &forwarded);
    return m_proxies.Client(peer, forwarded);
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
    if (queued == MHD_YES) m_guard.Answering(connection);
    return queued;
}

int ScoreServer::Serve(MHD_Connection* connection, const char* url, const char* method, RequestNote& request) {
    std::string& note = request.line;
    ClientAddress client = Client(connection);
    // Only the path goes to the log, cut short: the query is long and says
    // nothing to a reader. Every field is escaped, since a client chose it.
    note = Escaped(client.text) + " " + Escaped(method) + " " + Escaped(std::string(url).substr(0, 64));
    auto refuse = [&](int status, const char* why, const char* allow = "GET") {
        note += " " + std::to_string(status) + " " + why;
        return Answer(connection, status, std::string(why) + "\n", allow);
    };

    if (MHD_get_connection_values(connection, MHD_HEADER_KIND, nullptr, nullptr) > m_options.maxHeaders)
        return refuse(MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "too many header lines");
    if (request.tooManyParameters) return refuse(MHD_HTTP_BAD_REQUEST, "too many query parameters");
    if (std::strcmp(url, kHealthPath) == 0) return ServeHealth(connection, method, request);
    bool exchange = IsExchange(url);
    if (!exchange && m_site.Enabled()) return ServeSite(connection, url, method, note);
    // A GET stores scores, so no other method may stand in for it.
    if (!Is(method, MHD_HTTP_METHOD_GET)) return refuse(MHD_HTTP_METHOD_NOT_ALLOWED, "only GET is served");
    if (!exchange) return refuse(MHD_HTTP_NOT_FOUND, "no such page");
    // Only the exchange counts against an address's rate: the site's files are
    // many per page load, and cost no write.
    if (!m_limiter.Allow(client.key.bytes, client.key.length, Seconds()))
        return refuse(MHD_HTTP_TOO_MANY_REQUESTS, "too many requests");

    const char* game = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, scoremsg::kGameParameter);
    const char* score = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, scoremsg::kMessageParameter);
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
    request.submission = submission;
    return Wait(connection, request);
}

int ScoreServer::ServeSite(MHD_Connection* connection, const char* url, const char* method, std::string& note) {
    if (!Is(method, MHD_HTTP_METHOD_GET) && !Is(method, MHD_HTTP_METHOD_HEAD)) {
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
    if (queued == MHD_YES) m_guard.Answering(connection);
    note += " " + std::to_string(status) + (file.gzip ? " gzip" : "");
    return queued;
}

int ScoreServer::ServeHealth(MHD_Connection* connection, const char* method, RequestNote& request) {
    if (!Is(method, MHD_HTTP_METHOD_GET) && !Is(method, MHD_HTTP_METHOD_HEAD)) {
        request.line += " 405";
        return Answer(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "only GET and HEAD are served\n", "GET, HEAD");
    }
    // The probe queues behind the submissions, so a store that takes none
    // in time is reported down.
    request.probe = true;
    return Wait(connection, request);
}

int ScoreServer::Wait(MHD_Connection* connection, RequestNote& request) {
    request.waiting = connection;
    MHD_suspend_connection(connection);
    m_committer.Submit(&request);
    return MHD_YES;
}

int ScoreServer::AnswerStored(MHD_Connection* connection, RequestNote& request) {
    if (request.probe) {
        request.line += request.stored ? " 200" : " 503";
        if (!request.stored) return Answer(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "the store does not answer\n");
        return Answer(connection, MHD_HTTP_OK, "ok\n");
    }
    if (!request.stored) {
        request.line += " 503 the scores cannot be stored now";
        return Answer(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "the scores cannot be stored now\n");
    }
    request.line += " 200";
    return Answer(connection, MHD_HTTP_OK, *request.answer);
}
