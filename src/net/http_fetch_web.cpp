// The HTTP request in a page: one browser fetch per send. The answer is
// kept when it arrives and handed to the request only in the update's pass
// over the asynchronous events, as a socket's completions are.
#include <emscripten.h>

#include <string>

#include "net/asyncevent.h"
#include "net/http.h"

class c_FetchCall : public c_IAsyncEventSource {
public:
    explicit c_FetchCall(c_HttpRequest* request) : m_request(request) {}

    void p_UpdateAsyncEvents() override {
        if (!m_answered || m_delivered) return;
        m_delivered = true;
        bb_asyncevent_RemoveAsyncEventSource(this);
        if (m_request) m_request->DeliverFetch(m_status, m_body);
    }

    // Null once the request has let go of a call still in flight; the
    // answer then frees the call.
    c_HttpRequest* m_request;
    bool m_answered = false;
    bool m_delivered = false;
    int m_status = -1;
    std::string m_body;
};

// Starts the fetch; its end, answered or failed, comes to bb_fetch_answered.
// At most `limit` bytes of the body are kept.
// clang-format off
EM_JS(void, bb_fetch_start,
      (c_FetchCall * call, const char* url, const char* method, const unsigned char* body, int bodyLength, int limit), {
          var init = {method : UTF8ToString(method), cache : 'no-store', credentials : 'omit'};
          if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
          function answer(status, bytes) {
              var n = Math.min(bytes.length, limit);
              var at = _malloc(n + 1);
              HEAPU8.set(bytes.subarray(0, n), at);
              _bb_fetch_answered(call, status, at, n);
              _free(at);
          }
          fetch(UTF8ToString(url), init)
              .then(function(response) {
                  return response.arrayBuffer().then(function(data) { answer(response.status, new Uint8Array(data)); });
                  // clang-format on
              })
              .catch(function() { answer(-1, new Uint8Array(0)); });
      });

extern "C" EMSCRIPTEN_KEEPALIVE void bb_fetch_answered(c_FetchCall* call, int status, const char* bytes, int length) {
    call->m_answered = true;
    if (!call->m_request) {
        delete call;
        return;
    }
    call->m_status = status;
    call->m_body.assign(bytes, (size_t)length);
    bb_asyncevent_AddAsyncEventSource(call);
}

void c_HttpRequest::ReleaseSocket() {
    if (!m_fetch) return;
    if (m_fetch->m_answered) {
        bb_asyncevent_RemoveAsyncEventSource(m_fetch);
        delete m_fetch;
    } else {
        m_fetch->m_request = nullptr;
    }
    m_fetch = nullptr;
}

bool c_HttpRequest::p_Done() { return !m_fetch || m_fetch->m_answered; }

bool c_HttpRequest::p_Idle() const { return !m_fetch || m_fetch->m_delivered; }

void c_HttpRequest::p_Send() {
    ReleaseSocket();
    m_ended = false;
    m_fetch = new c_FetchCall(this);
    // The same target as the desktop's request line ("//Scores.php?..."),
    // at the address's own scheme, host and port.
    const String& url = m_url->m_url;
    size_t scheme = url.find(u"://");
    size_t end = url.find_first_of(u"/?#", scheme == String::npos ? 0 : scheme + 3);
    String target = url.substr(0, end) + u"/" + m_url->p_FullPath();
    const unsigned char* body = m_dataLength > 0 ? m_data->ReadPointer(0) : nullptr;
    bb_fetch_start(m_fetch, bbStringToUtf8(target).c_str(), bbStringToUtf8(m_req).c_str(), body, m_dataLength,
                   MAX_BODY);
}

void c_HttpRequest::p_Cancel() {
    if (!m_fetch || m_ended) return;
    m_ended = true;
}

void c_HttpRequest::DeliverFetch(int status, const std::string& body) {
    if (m_ended) return;
    // No answer at all ends the request as a refused connection does.
    if (status < 0) {
        p_Finish();
        return;
    }
    m_status = status;
    m_rbody.reset(new Array<String>());
    if (!body.empty()) m_rbody->push_back(bbStringFromUtf8(body));
    p_Finish();
}
