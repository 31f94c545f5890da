// A small HTTPS server on 127.0.0.1 that plays the update and download service: scripted answers
// per method and path, a raw log of every request, and the faults a client must survive (a
// missing length, a broken body, a held answer, a body that drips or stalls after its headers).
// One connection per request (Connection: close).
#pragma once

#include <openssl/ssl.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cloud_test {

struct ScriptedReply {
    ScriptedReply(int statusCode = 200, std::string text = {})
        : status(statusCode), body(std::move(text)) {}

    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra header lines
    // The Content-Length sent: -1 the body's size, -2 none at all, else this value.
    long long announcedLength = -1;
    // The connection is closed after this many body bytes (the body is cut there).
    std::size_t breakAfter = std::string::npos;
    // The answer is held this long (or until the service stops).
    int holdMs = 0;
    // After the headers, the body waits this long (or until the service stops) before it comes.
    int stallAfterHeadersMs = 0;
    // The body comes `dripBytes` at a time, one piece every `dripMs` (0: all at once), until it is
    // whole or the service stops.
    std::size_t dripBytes = 0;
    int dripMs = 0;
};

struct LoggedRequest {
    std::string method;
    std::string target;                          // as sent, with the query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class LoopbackService {
  public:
    LoopbackService() = default;
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;
    ~LoopbackService() { Stop(); }

    // Listens on 127.0.0.1:`port` (0: a free one) with the certificate and key; false when the
    // TLS set-up or the socket failed.
    bool Start(const std::string& certFile, const std::string& keyFile, int port = 0);
    void Stop();

    [[nodiscard]] int Port() const { return m_port; }
    // "127.0.0.1:port", for VELMO_CLOUD_HOST.
    [[nodiscard]] std::string Host() const;
    // "https://127.0.0.1:port" + path.
    [[nodiscard]] std::string Url(const std::string& path) const;

    // Answers `method` on `path` (the target without its query) with `reply`; a HEAD without a
    // script of its own answers like the GET of the same path, without the body. Anything not
    // scripted answers 404 with a small JSON body.
    void Script(const std::string& method, const std::string& path, ScriptedReply reply);
    // Answers `method` on `path` with what `responder` makes of each request.
    using Responder = std::function<ScriptedReply(const LoggedRequest&)>;
    void Respond(const std::string& method, const std::string& path, Responder responder);
    // Answers every request that nothing scripted answers (instead of 404).
    void RespondToOthers(Responder responder);
    [[nodiscard]] std::vector<LoggedRequest> Requests() const;
    // Waits until `count` requests have been read, at most `ms`; false when they did not come.
    bool WaitForRequests(std::size_t count, int ms) const;

  private:
    void AcceptLoop();
    void Serve(int fd);
    ScriptedReply Answer(const LoggedRequest& request) const;
    bool Hold(int ms);

    SSL_CTX* m_ctx = nullptr;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_acceptThread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<std::thread> m_connections;
    std::vector<int> m_openFds;
    std::map<std::string, Responder> m_script;
    Responder m_others;
    std::vector<LoggedRequest> m_log;
};

}  // namespace cloud_test
