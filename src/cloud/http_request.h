// The general request of the cloud account and the update check: one form-encoded request over
// https with the process-wide request settings. The answer goes into a growable buffer with an
// upper bound; failures have results of their own instead of texts inside the answer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace cloud {

// The most answer bytes a request keeps; a longer answer is a failure of its own.
constexpr std::size_t kAnswerLimit = 4 * 1024 * 1024;

// Results below 0 of HttpRequest.
enum HttpRequestFailure : int {
    kHttpRefused = -1,    // empty URL (last failure 3) or a verb other than GET and POST (87)
    kHttpNotSent = -2,    // no connection: no service, host unreachable, certificate refused
    kHttpTooLarge = -3,   // the answer passed kAnswerLimit; nothing of it is kept
    kHttpCancelled = -4,  // the stop event was signalled
    kHttpBroken = -5,     // the exchange broke after the connection stood
    kHttpTimedOut = -6,   // the whole exchange took longer than its time limit
};

// Restores the user agent, the time-outs and the last failure code (0).
void HttpResetSettings();

// Sends `body` (counted by its size, nothing added) with `verb` ("GET" or "POST" in any case) to
// `url` (https) and puts the answer's body, whatever its status, into `answer` (emptied first).
// Returns the number of answer bytes or an HttpRequestFailure; the answer's status goes to
// `status` when given (0 without an answer). The stop event, when given, ends the exchange within
// a poll step. Blocking: worker threads only.
int HttpRequest(std::u16string_view verb, std::u16string_view url, std::string_view body,
                std::string& answer, win::HANDLE stop = nullptr, long* status = nullptr);

// The last failure code recorded by HttpRequest: 3, 87, or the transfer's error code.
[[nodiscard]] int HttpGetLastError();

// `text` with every byte but letters, digits and "-._~" written as %XX: a form value.
[[nodiscard]] std::string FormEncode(std::string_view text);

}  // namespace cloud
