// The outcome of one call to the cloud service: how the exchange ended, the answer's status and
// its whole body.
#pragma once

#include <string>

#include "cloud/http_request.h"

namespace cloud {

struct CloudReply {
    // The answer's size, or an HttpRequestFailure when no whole answer arrived.
    int result = kHttpNotSent;
    long status = 0;  // the HTTP status, 0 without an answer
    std::string body;

    [[nodiscard]] bool Answered() const { return result >= 0; }
    [[nodiscard]] bool Succeeded() const { return result >= 0 && status >= 200 && status < 300; }
    [[nodiscard]] bool Unauthorised() const { return result >= 0 && status == 401; }
};

}  // namespace cloud
