// The loopback HTTPS server: an accept thread and one thread per connection, TLS by OpenSSL.
#include "service/loopback_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>

namespace cloud_test {

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone must leave here: substr throws when its start is npos.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Only the wording falls back to "Status", as for a 302; the number in the status line stays
// exact.
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// False means the connection is gone, through the client or through Stop. Empty data succeeds
// without calling SSL_write.
bool WriteAll(SSL* ssl, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const int n = SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent));
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the request head and a body of its Content-Length (whatever the method).
bool ReadRequest(SSL* ssl, LoggedRequest& out) {
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    // The head may come in several reads, so the whole text is searched again each time; this also
    // finds an end mark split between two reads.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const int n = SSL_read(ssl, buffer, sizeof(buffer));
        // Bounds a head that never ends: once more than 65536 bytes are held without the blank
        // line, the request is dropped.
        if (n <= 0 || data.size() > 65536)
            return false;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = data.substr(0, headEnd);
    // The last read may have taken the start of the body along; the 4 skips the blank line's two
    // CRLFs.
    std::string body = data.substr(headEnd + 4);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t space1 = requestLine.find(' ');
    const std::size_t space2 = requestLine.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos)
        return false;
    // "GET /a?b=1 HTTP/1.1" gives the method GET and the target /a?b=1; the HTTP version is not
    // looked at.
    out.method = requestLine.substr(0, space1);
    out.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        // On the last line `lineEnd` is npos, so the count is larger than what remains and substr
        // takes the rest; the loop then ends.
        const std::string line = head.substr(start, lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            out.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
    }
    // Without a Content-Length the body counts as empty, so a plain GET does not wait for bytes
    // that never come.
    std::size_t length = 0;
    if (auto it = out.headers.find("content-length"); it != out.headers.end())
        length = static_cast<std::size_t>(std::stoull(it->second));
    while (body.size() < length) {
        const int n = SSL_read(ssl, buffer, sizeof(buffer));
        if (n <= 0)
            return false;
        body.append(buffer, static_cast<std::size_t>(n));
    }
    out.body = body.substr(0, length);
    return true;
}

}  // namespace

// A failed step leaves what was opened so far in the members; Stop, also run by the destructor,
// releases it.
bool LoopbackService::Start(const std::string& certFile, const std::string& keyFile, int port) {
    // A client that hangs up mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    m_ctx = SSL_CTX_new(TLS_server_method());
    // The certificate goes first so that OpenSSL can check the key against it and refuse a pair
    // that does not match.
    if (m_ctx == nullptr || SSL_CTX_use_certificate_chain_file(m_ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        return false;
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listen, 16) != 0) {
        return false;
    }
    // With port 0 the system picks the port at bind, so the real number has to be read back for
    // Host and Url.
    socklen_t size = sizeof(address);
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    // Started last, because AcceptLoop and the Serve threads use the context, socket and pipe set
    // above.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

// Wakes every kind of wait, joins the threads, and only then releases what they use. A repeated
// call returns early.
void LoopbackService::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stopping && !m_acceptThread.joinable())
            return;
        m_stopping = true;
        // Shut down, not closed: this ends blocked reads and writes, while each Serve thread still
        // closes its own descriptor.
        for (int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_changed.notify_all();
    if (m_wake[1] >= 0)
        (void)::write(m_wake[1], "x", 1);
    // Joined before the connections are collected, so that no new one can be added afterwards.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // Joined outside the lock, since Serve takes m_lock to remove its descriptor and would
    // otherwise deadlock with this thread.
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        connections.swap(m_connections);
    }
    for (std::thread& connection : connections)
        connection.join();
    for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    // Waits for the joins above because Serve creates its SSL object from this context.
    if (m_ctx != nullptr)
        SSL_CTX_free(m_ctx);
    m_ctx = nullptr;
}

std::string LoopbackService::Host() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string LoopbackService::Url(const std::string& path) const {
    return "https://" + Host() + path;
}

void LoopbackService::Script(const std::string& method, const std::string& path,
                             ScriptedReply reply) {
    // The reply is captured by value, so the same answer serves any number of requests.
    Respond(method, path, [reply](const LoggedRequest&) { return reply; });
}

void LoopbackService::Respond(const std::string& method, const std::string& path,
                              Responder responder) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The key reads like "GET /files/7"; a second call for the same key replaces the first.
    m_script[method + " " + path] = std::move(responder);
}

void LoopbackService::RespondToOthers(Responder responder) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_others = std::move(responder);
}

std::vector<LoggedRequest> LoopbackService::Requests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_log;
}

bool LoopbackService::WaitForRequests(std::size_t count, int ms) const {
    // Serve notifies after logging. The count is tested before waiting, so requests already logged
    // return at once.
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_log.size() >= count; });
}

void LoopbackService::AcceptLoop() {
    while (true) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        // Tested before accepting, so a stop wins over a waiting client. The byte may stay in the
        // pipe because the loop ends here.
        if ((fds[1].revents & POLLIN) != 0)
            return;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // One lock covers the test and both additions: either Stop finds the descriptor in
        // m_openFds, or this thread sees m_stopping and closes it.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stopping) {
            ::close(fd);
            return;
        }
        m_openFds.push_back(fd);
        m_connections.emplace_back([this, fd] { Serve(fd); });
    }
}

ScriptedReply LoopbackService::Answer(const LoggedRequest& request) const {
    const std::string path = request.target.substr(0, request.target.find('?'));
    // Copied under the lock but called after it, so a responder may call Script or Requests
    // itself. Several connections can run the same responder at once.
    Responder responder;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_script.find(request.method + " " + path);
        if (it == m_script.end() && request.method == "HEAD")
            it = m_script.find("GET " + path);
        if (it != m_script.end())
            responder = it->second;
        else
            responder = m_others;
    }
    if (responder)
        return responder(request);
    ScriptedReply missing;
    missing.status = 404;
    missing.body = "{\"message\":\"not found\"}";
    return missing;
}

bool LoopbackService::Hold(int ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    // True when the full time passed, false when the service stops. Logged requests notify
    // m_changed too, so the predicate keeps those from ending the wait.
    return !m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stopping; });
}

void LoopbackService::Serve(int fd) {
    SSL* ssl = SSL_new(m_ctx);
    SSL_set_fd(ssl, fd);
    LoggedRequest request;
    if (SSL_accept(ssl) == 1 && ReadRequest(ssl, request)) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Logged before it is answered, so WaitForRequests can return while the reply is still
            // held.
            m_log.push_back(request);
        }
        m_changed.notify_all();
        const ScriptedReply reply = Answer(request);
        if (reply.holdMs <= 0 || Hold(reply.holdMs)) {
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                               Reason(reply.status) + "\r\nConnection: close\r\n";
            // With -2 the header is left out, and the client can tell the end of the body only by
            // the connection closing.
            if (reply.announcedLength != -2) {
                const long long length = reply.announcedLength == -1
                                             ? static_cast<long long>(reply.body.size())
                                             : reply.announcedLength;
                head += "Content-Length: " + std::to_string(length) + "\r\n";
            }
            for (const std::string& line : reply.headers)
                head += line + "\r\n";
            head += "\r\n";
            std::string body = request.method == "HEAD" ? std::string() : reply.body;
            // Cut after the length was worked out: a body of 10 with breakAfter 4 announces 10 and
            // sends 4.
            if (reply.breakAfter < body.size())
                body.resize(reply.breakAfter);
            // Written apart from the body, so the client has the headers before any stall or drip
            // begins.
            bool whole = WriteAll(ssl, head);
            if (whole && !body.empty() && reply.stallAfterHeadersMs > 0)
                whole = Hold(reply.stallAfterHeadersMs);
            if (whole && !body.empty() && reply.dripBytes > 0 && reply.dripMs > 0) {
                // Five bytes with dripBytes 2 go out as 2, 2 and 1 with two pauses; a failed write
                // or a stop ends the loop.
                for (std::size_t at = 0; whole && at < body.size(); at += reply.dripBytes) {
                    whole = WriteAll(ssl, body.substr(at, reply.dripBytes)) &&
                            (at + reply.dripBytes >= body.size() || Hold(reply.dripMs));
                }
            } else if (whole && !body.empty()) {
                whole = WriteAll(ssl, body);
            }
            // The TLS close notice marks a proper end, so a broken or interrupted answer goes
            // without it.
            if (whole && reply.breakAfter == std::string::npos)
                SSL_shutdown(ssl);
        }
    }
    SSL_free(ssl);
    {
        // Removed before the close, so Stop cannot shut down a descriptor number the system has
        // already given to something else. SSL_free does not close it, as SSL_set_fd leaves it to
        // the caller.
        std::lock_guard<std::mutex> lock(m_lock);
        m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
    }
    ::close(fd);
}

}  // namespace cloud_test
