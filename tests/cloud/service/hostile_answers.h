// Answers of a service that misbehaves on purpose: nested past any parser's limit, members of the
// wrong types, megabytes of one name, more than any answer may hold, not JSON at all, a body that
// drips or never comes after its headers, redirects off https or in a circle. The tests play each
// against the windows; the service run by hand plays one by name (--hostile NAME).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "service/loopback_service.h"

namespace cloud_test {

struct HostileAnswer {
    std::string name;
    ScriptedReply reply;
    // The answer never ends by itself: the client's time limit or its stop ends it.
    bool endless = false;
};

// `depth` arrays nested in one another around a 1.
[[nodiscard]] std::string NestedJson(std::size_t depth);
// A list answer of `rows` shared profiles, each a game mode of another user at `fileUrl`.
[[nodiscard]] std::string ProfileListOf(std::size_t rows, const std::string& fileUrl);

// The hostile answers to a request of `path` on `service` whose good answer is a JSON document.
[[nodiscard]] std::vector<HostileAnswer> HostileJsonAnswers(const LoopbackService& service,
                                                            const std::string& path);
// The hostile answers to the download of a file at `path` (a shared profile, an installer).
[[nodiscard]] std::vector<HostileAnswer> HostileFileAnswers(const LoopbackService& service,
                                                            const std::string& path);

}  // namespace cloud_test
