// The general request over the transport, with the process-wide settings under one lock.
#include "cloud/http_request.h"

#include <atomic>
#include <mutex>

#include "platform/net/http_transport.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

// Sends one form-encoded request and folds the outcome into a single int: the answer's size, or a
// negative failure. HttpRequest checks URL and verb, copies the shared settings, fills the
// transport's request and gathers the answer chunk by chunk in a callback. The settings sit behind
// g_settingsLock, while the last failure code is a separate atomic for the whole process, so a
// failure on one thread replaces what another recorded.
constexpr int kEmptyUrlError = 3;
constexpr int kBadVerbError = 87;
// A URL whose host or path is longer than these is not sent.
constexpr std::size_t kMaxHostChars = 259;
constexpr std::size_t kMaxPathChars = 1039;

struct RequestSettings {
    std::string userAgent = "WinHTTP Client/1.0";
    long connectTimeoutMs = 60000;
    long stallSeconds = 30;  // the send and receive time-outs
};

std::mutex g_settingsLock;
RequestSettings g_settings;
std::atomic<int> g_lastError{0};

// Returns a copy so that the lock is released before the blocking transfer starts; a reset during
// a transfer reaches only later requests.
RequestSettings CopySettings() {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    return g_settings;
}

// Only `a` is folded, and only its ASCII letters, so `b` has to be given in upper case: "post"
// matches "POST".
bool NoCaseEquals(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t c = a[i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>(b[i]))
            return false;
    }
    return true;
}

bool WithinLimits(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return true;  // the transport refuses it
    const std::string_view rest = url.substr(scheme + 3);
    const std::size_t slash = rest.find('/');
    const std::size_t hostChars = slash == std::string_view::npos ? rest.size() : slash;
    const std::size_t pathChars = slash == std::string_view::npos ? 0 : rest.size() - slash;
    return hostChars <= kMaxHostChars && pathChars <= kMaxPathChars;
}

}  // namespace

void HttpResetSettings() {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_settings = RequestSettings{};
    g_lastError = 0;
}

int HttpGetLastError() {
    return g_lastError.load();
}

// Works on bytes, so a UTF-8 character becomes several escapes: "a b" gives "a%20b", and the bytes
// C3 A9 give "%C3%A9".
std::string FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 0x0F]);
        }
    }
    return encoded;
}

int HttpRequest(std::u16string_view verb, std::u16string_view url, std::string_view body,
                std::string& answer, win::HANDLE stop, long* status) {
    answer.clear();
    if (status != nullptr)
        *status = 0;
    if (url.empty()) {
        g_lastError = kEmptyUrlError;
        return kHttpRefused;
    }
    const bool get = NoCaseEquals(verb, "GET");
    if (!get && !NoCaseEquals(verb, "POST")) {
        g_lastError = kBadVerbError;
        return kHttpRefused;
    }
    const RequestSettings settings = CopySettings();
    net::HttpRequest request;
    request.verb = get ? "GET" : "POST";
    request.url = profile::WideToUtf8(url);
    // Measured on the UTF-8 text, not the UTF-16 input. This exit leaves the last failure code as
    // it was.
    if (!WithinLimits(request.url))
        return kHttpNotSent;
    request.body.assign(body);
    request.headers = {"Content-Type: application/x-www-form-urlencoded",
                       "Accept:application/prs.Velmo.v1+json"};
    request.userAgent = settings.userAgent;
    request.connectTimeoutMs = settings.connectTimeoutMs;
    request.stallSeconds = settings.stallSeconds;
    request.stop = stop;

    bool tooLarge = false;
    const net::HttpReply reply =
        net::Perform(request, [&](std::string_view chunk, long, long long) {
            // Checked before appending, so `answer` never grows past the limit; exactly 4194304
            // bytes still pass.
            if (answer.size() + chunk.size() > kAnswerLimit) {
                tooLarge = true;
                return false;
            }
            answer.append(chunk);
            return true;
        });
    // A transfer that reports no error keeps the earlier code, so a success does not reset it to
    // 0.
    if (reply.error != 0)
        g_lastError = reply.error;
    switch (reply.result) {
        case net::TransferResult::kOk:
            if (status != nullptr)
                *status = reply.status;
            // kAnswerLimit keeps the size within an int. An empty body returns 0, which is a
            // success.
            return static_cast<int>(answer.size());
        case net::TransferResult::kAborted:
            answer.clear();
            // The callback's own stop also ends as an abort; the flag tells it from a broken
            // exchange.
            return tooLarge ? kHttpTooLarge : kHttpBroken;
        case net::TransferResult::kCancelled:
            answer.clear();
            return kHttpCancelled;
        case net::TransferResult::kTimedOut:
            answer.clear();
            return kHttpTimedOut;
        case net::TransferResult::kFailed:
            answer.clear();
            return kHttpBroken;
        case net::TransferResult::kRefused:
        case net::TransferResult::kNotSent:
            break;
    }
    answer.clear();
    return kHttpNotSent;
}

}  // namespace cloud
