// URL parsing and a minimal HTTP/1.0 client: one request per connection,
// the response collected until the server closes.
#pragma once

#include <memory>

#include "host/bb_runtime.h"
#include "net/databuffer.h"
#include "net/http_complete.h"
#include "net/socket.h"

class c_FetchCall;

class c_Url {
public:
    c_Url* m_new(const String& url, const String& defaultScheme, int defaultPort);
    c_Url* m_new2();
    void p_Set2(const String& url);
    // Path, then "?query" and "#fragment" when they are not empty.
    String p_FullPath() const;
    String p_Domain() const { return m_domain; }
    int p_Port() const { return m_port; }

    String m_defaultScheme;
    int m_defaultPort = 0;
    String m_url;
    String m_scheme;
    String m_username;
    String m_password;
    String m_domain;
    int m_port = 0;
    String m_path;
    String m_query;
    String m_fragment;
};

// The handler is called exactly once per request, on the main thread, unless
// the request is cancelled first. A request must stay alive until p_Done: its
// buffers are in use by the socket's workers.
class c_HttpRequest : public c_IOnConnectComplete, public c_IOnSendComplete, public c_IOnReceiveComplete {
public:
    enum {
        WBUF_SIZE = 4096,
        RBUF_SIZE = 16384,
        // A larger body is cut here and the request finished, and a longer
        // response header ends the request, so a hostile server cannot make
        // us hold on to unbounded memory.
        MAX_BODY = 1 << 20,
        MAX_HEADER = 1 << 20
    };

    c_HttpRequest();
    ~c_HttpRequest() override;
    c_HttpRequest(const c_HttpRequest&) = delete;
    c_HttpRequest& operator=(const c_HttpRequest&) = delete;

    c_HttpRequest* m_new2(const String& req, const String& url, c_IOnHttpRequestComplete* onComplete);
    void p_Open(const String& req, const String& url, c_IOnHttpRequestComplete* onComplete);
    // Connects on a new socket; returns at once. The request must be done
    // with its previous one (p_Done). With no worker thread to be had, the
    // request finishes at once as one that could not connect.
    void p_Send();
    // Gives the request up: its connection is shut down, which ends the
    // workers blocked on it, and its handler is never called.
    void p_Cancel();
    // Nothing of the last send is in use any more; the request may be opened
    // and sent again, or freed.
    bool p_Done();
    // Every operation of the last send has been completed on the main thread
    // (true before the first send).
    bool p_Idle() const;
    // Sends a body after the header, with its Content-Type (when not empty)
    // and Content-Length lines.
    void p_Send2(const String& data, const String& mimeType, const String& encoding);
    String p_ResponseText() const { return m_response; }
    int p_Status() const { return m_status; }
    void p_Finish();

    void p_OnConnectComplete(bool connected, c_Socket* source) override;
    void p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) override;
    void p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) override;

    String m_req;
    c_Url* m_url = nullptr;
    c_IOnHttpRequestComplete* m_onComplete = nullptr;
    c_DataBuffer* m_data = nullptr;
    int m_dataLength = 0;
    int m_status = -1;
    // Null while the response header is being read.
    std::unique_ptr<Array<String>> m_rbody;
    String m_response;
    int m_rbytes = 0;
    Array<String> m_header;
    // The socket of the last send.
    c_Socket* m_socket = nullptr;
    // The handler has been called or the request given up: completions still
    // to come are ignored.
    bool m_ended = false;
    c_DataBuffer* m_wbuf = nullptr;
    c_DataBuffer* m_rbuf = nullptr;

private:
    friend class c_FetchCall;
    int m_hbytes = 0;  // response header bytes kept in m_header
    // The socket p_Send made, freed once the request is done with it and
    // sends again, or is freed itself.
    c_Socket* m_made = nullptr;
    // In a page the browser's fetch carries the request instead of a socket.
    c_FetchCall* m_fetch = nullptr;
    void AppendBody(int offset, int count);
    void ReleaseSocket();
    void Receive(c_Socket* source, int offset);
    // The page's fetch has answered (status -1: no answer at all).
    void DeliverFetch(int status, const std::string& body);
};
