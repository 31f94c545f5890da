// One HTTP exchange over libcurl, shaped for the program's own request code: https only, with the
// peer's certificate and host name always verified (the system's CA store, or the file named by
// VELMO_CA_FILE), and every transfer ending within a poll step once its stop event is signalled.
// Blocking; worker threads only. Each call has its own connection; calls may run at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace net {

// How the exchange finds its way: the environment's proxy settings, or straight to the host.
enum class ProxyUse { kSystem, kNone };

// The time limit of an exchange unless its caller gives one.
constexpr long kDefaultTimeLimitMs = 60000;

struct HttpRequest {
    std::string verb = "GET";  // GET, POST, HEAD or another token sent as it stands
    std::string url;           // https:// only; anything else is refused before connecting
    std::string body;          // sent as it stands, binary-safe; POST always sends it
    // Extra header lines "Name: value". Nothing else is added but Host and, with a body,
    // Content-Length; curl's own Accept and Expect lines are left out.
    std::vector<std::string> headers;
    std::string userAgent;  // empty: none is sent
    ProxyUse proxy = ProxyUse::kSystem;
    long connectTimeoutMs = 60000;
    // A transfer that moves no byte for this long ends as failed.
    long stallSeconds = 30;
    // The whole exchange, from the connection to the last byte, ends by then as timed out
    // (kTimedOut), however slowly the peer keeps it alive. Measured on the platform's clock.
    long timeLimitMs = kDefaultTimeLimitMs;
    // Redirects are followed only to https.
    bool followRedirects = false;
    // Signalled: the transfer ends as cancelled within one poll step.
    win::HANDLE stop = nullptr;
};

enum class TransferResult {
    kOk,         // an answer arrived whole (any status)
    kRefused,    // not an https URL, or the request could not be set up; nothing was sent
    kNotSent,    // no connection: host unknown or unreachable, or its certificate refused
    kFailed,     // the exchange broke after the connection stood
    kCancelled,  // the stop event was signalled
    kTimedOut,   // the exchange passed its time limit
    kAborted,    // the body receiver asked to stop
};

struct HttpReply {
    TransferResult result = TransferResult::kRefused;
    long status = 0;               // the HTTP status, 0 when none arrived
    long long contentLength = -1;  // the answer's Content-Length, -1 when it gave none
    int error = 0;                 // libcurl's code of the failure, 0 on success
};

// Receives the answer's body as it arrives, with the status and announced length of the answer;
// false ends the transfer (kAborted).
using BodyReceiver =
    std::function<bool(std::string_view chunk, long status, long long contentLength)>;

// How often a transfer looks at its stop event while it waits for the network.
constexpr int kStopPollMs = 20;

// Runs the exchange. `receive` may be empty (the body is dropped).
HttpReply Perform(const HttpRequest& request, const BodyReceiver& receive);

// Whether `url` is one this layer would send: an https URL with a host.
[[nodiscard]] bool IsSendableUrl(std::string_view url);

}  // namespace net
