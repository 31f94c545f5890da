// The libcurl exchange: one easy handle per call, driven through a multi handle so that the wait
// for the network wakes every poll step to look at the stop event.
#include "platform/net/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/sync.h"

namespace net {

namespace {

// libcurl must be initialised before any handle exists; threads arriving together wait here until
// the first has done it. Perform gets this through IsSendableUrl, its first call.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A zero timeout makes this a look, not a wait. A null handle means the exchange cannot be
// stopped.
bool IsStopped(win::HANDLE stop) {
    return stop != nullptr && win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0;
}

// Lives on Perform's stack and is handed to both callbacks, which libcurl runs inside
// curl_multi_perform on the calling thread, so the flags need no lock. They keep the real reason
// for an early end, which a curl code alone does not tell.
struct Exchange {
    CURL* easy = nullptr;
    const BodyReceiver* receive = nullptr;
    win::HANDLE stop = nullptr;
    bool aborted = false;
    bool cancelled = false;
    bool timedOut = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t bytes = size * count;
    // An empty receiver drops the body, but the bytes must still be reported as taken or curl
    // fails the transfer.
    if (exchange->receive == nullptr || !*exchange->receive)
        return bytes;
    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(exchange->easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(exchange->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (!(*exchange->receive)(std::string_view(data, bytes), status, length)) {
        // curl reports only a write error for this, which ResultOf would otherwise turn into
        // kFailed.
        exchange->aborted = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

// A nonzero return makes curl abort. This catches a stop signalled while curl_multi_perform is
// busy, before Perform's loop gets to look for itself.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* exchange = static_cast<Exchange*>(user);
    if (IsStopped(exchange->stop)) {
        exchange->cancelled = true;
        return 1;
    }
    return 0;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The flags go first because, when Perform leaves its loop early, the code is only its preset
// value. With several flags set, cancelled outranks timed out, and timed out outranks aborted.
TransferResult ResultOf(CURLcode code, const Exchange& exchange) {
    if (exchange.cancelled)
        return TransferResult::kCancelled;
    if (exchange.timedOut)
        return TransferResult::kTimedOut;
    if (exchange.aborted)
        return TransferResult::kAborted;
    switch (code) {
        case CURLE_OK:
            return TransferResult::kOk;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return TransferResult::kRefused;
        // These codes arise while the connection is being set up, before the request goes out.
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return TransferResult::kNotSent;
        // The stall rule also ends here, as CURLE_OPERATION_TIMEDOUT gives kFailed; kTimedOut
        // comes only from Perform's own deadline.
        default:
            return TransferResult::kFailed;
    }
}

// Header lines: the caller's, and blanks that keep curl from adding its own Accept and Expect.
std::unique_ptr<curl_slist, SlistDeleter> HeaderList(const HttpRequest& request) {
    bool hasAccept = false;
    curl_slist* list = nullptr;
    for (const std::string& line : request.headers) {
        if (line.empty())
            continue;
        // Seven is the length of "Accept:", compared without regard to case. "accept: text/html"
        // matches, while "Accept-Encoding: gzip" does not, since its seventh character is a
        // hyphen.
        if (line.size() >= 7 && curl_strnequal(line.c_str(), "Accept:", 7) != 0)
            hasAccept = true;
        list = curl_slist_append(list, line.c_str());
    }
    // A name with nothing after the colon removes curl's own line. With Expect left in, curl may
    // hold back a larger body while it waits for a 100 answer.
    list = curl_slist_append(list, "Expect:");
    if (!hasAccept)
        list = curl_slist_append(list, "Accept:");
    return std::unique_ptr<curl_slist, SlistDeleter>(list);
}

void SetMethod(CURL* easy, const HttpRequest& request) {
    // NOBODY also tells curl that no body follows the answer; with the verb merely renamed to HEAD
    // it would wait for one. A request body is ignored here.
    if (request.verb == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    const bool sendsBody = request.verb == "POST" || !request.body.empty();
    if (sendsBody) {
        // The explicit size lets a body hold NUL bytes. POSTFIELDS keeps a pointer and makes no
        // copy, so request.body must stay unchanged until Perform returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
    // POSTFIELDS turns the request into a POST, so other verbs are put back by name: PUT with a
    // body becomes a POST renamed PUT, and GET with a body is renamed GET. A plain GET or a POST
    // needs nothing.
    if (request.verb != "GET" && request.verb != "POST")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    else if (request.verb == "GET" && sendsBody)
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
}

}  // namespace

bool IsSendableUrl(std::string_view url) {
    InitCurlOnce();
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return false;
    const std::string text(url);
    bool sendable = false;
    // curl needs a terminated string, which a string_view does not promise, hence the copy. With
    // no flags set, a text without a scheme is an error and is not guessed at.
    if (curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            sendable = std::string_view(scheme) == "https" && host[0] != '\0';
        }
        // Both strings belong to the caller. Either may still be null when a lookup failed, which
        // curl_free accepts.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return sendable;
}

HttpReply Perform(const HttpRequest& request, const BodyReceiver& receive) {
    HttpReply reply;
    // A fresh reply says kRefused, so the early returns here and below report that nothing was
    // sent.
    if (!IsSendableUrl(request.url) || request.verb.empty())
        return reply;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return reply;

    Exchange exchange{easy.get(), &receive, request.stop, false, false, false};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    // IsSendableUrl saw only the first address; redirect targets are held to https here.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* caFile = std::getenv("VELMO_CA_FILE"); caFile != nullptr && *caFile != '\0')
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile);
    // Keeps curl from using signals for its timeouts, since exchanges may run on several threads
    // at once.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    // Together with the next option: less than one byte per second over stallSeconds ends the
    // transfer.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    if (request.proxy == ProxyUse::kNone)
        curl_easy_setopt(e, CURLOPT_PROXY, "");
    if (!request.userAgent.empty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, request.userAgent.c_str());
    // curl does not copy this list, so it has to live until the transfer is over.
    const auto headers = HeaderList(request);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    SetMethod(e, request);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &exchange);
    // Progress calls are off by default; without this line OnProgress would not run.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &exchange);

    curl_multi_add_handle(multi.get(), e);
    // A negative limit counts as 0; cast directly, it would become a huge unsigned number. With 0,
    // an exchange not finished by the first pass times out.
    const std::uint64_t deadline =
        win::GetTickCount64() + static_cast<std::uint64_t>(std::max(request.timeLimitMs, 0L));
    int running = 1;
    while (running != 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        // Checked before the stop event and the deadline, so a transfer that finished in this pass
        // keeps its own result.
        if (running == 0)
            break;
        if (IsStopped(request.stop)) {
            exchange.cancelled = true;
            break;
        }
        // A peer that drips its answer keeps every stall rule quiet; only the whole counts.
        if (win::GetTickCount64() >= deadline) {
            exchange.timedOut = true;
            break;
        }
        // Returns early when a socket is ready, and otherwise after 20 ms, which bounds how late a
        // stop is noticed.
        curl_multi_poll(multi.get(), nullptr, 0, kStopPollMs, nullptr);
    }
    // Stands when the loop was left early, as no DONE message is queued then. A run past its
    // deadline thus gives kTimedOut with this code as its error.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == e)
            code = message->data.result;
    }
    curl_multi_remove_handle(multi.get(), e);

    // getinfo writes through a pointer to curl_off_t, so the value goes through a variable of
    // exactly that type.
    curl_off_t length = -1;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    reply.contentLength = length;
    reply.result = ResultOf(code, exchange);
    reply.error = reply.result == TransferResult::kOk ? 0 : static_cast<int>(code);
    return reply;
}

}  // namespace net
