// The hostile answers.
#include "service/hostile_answers.h"

namespace cloud_test {

namespace {

// More than any answer of the service may hold (the client keeps 4 MiB at most).
constexpr std::size_t kOverLimitBytes = 5u << 20;
// One name of three million characters in an answer of 3.6 MB.
constexpr std::size_t kHugeNameChars = 3'000'000;

// Status and content type are those of a good answer, so the client gets as far as the body; Drip
// and Stall add their fault to this reply.
ScriptedReply Json(std::string body) {
    ScriptedReply reply(200, std::move(body));
    reply.headers.push_back("Content-Type: application/json");
    return reply;
}

ScriptedReply Redirect(const std::string& location) {
    ScriptedReply reply(302, {});
    reply.headers.push_back("Location: " + location);
    return reply;
}

HostileAnswer Drip(const std::string& name, std::string body) {
    ScriptedReply reply = Json(std::move(body));
    // LoopbackService::Serve pauses between pieces but not after the last: the 52 bytes of the
    // JSON slow_body go out as 26 pieces with 25 pauses, about 25 seconds.
    reply.dripBytes = 2;
    reply.dripMs = 1000;  // two bytes a second, as a service that keeps every stall rule quiet
    return {name, reply, true};
}

HostileAnswer Stall(const std::string& name, std::string body) {
    ScriptedReply reply = Json(std::move(body));
    // Ten minutes between headers and body, cut short when the service stops. Serve skips the wait
    // for an empty body, so `body` must hold something.
    reply.stallAfterHeadersMs = 600000;
    return {name, reply, true};
}

}  // namespace

// Brackets are balanced, so the text stays valid JSON at any depth and only the nesting can
// trouble a parser: depth 2 gives [[1]], depth 0 gives 1.
std::string NestedJson(std::size_t depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// `fileUrl` goes into the text unescaped, so it must hold no quote or backslash. Zero rows give
// {"data":[]}.
std::string ProfileListOf(std::size_t rows, const std::string& fileUrl) {
    std::string data;
    for (std::size_t i = 0; i < rows; ++i) {
        // The comma leads each row but the first, so none trails the last; two rows get the ids
        // 5000 and 5001.
        data += (i == 0 ? "{\"id\":" : ",{\"id\":") + std::to_string(5000 + i) +
                ",\"name\":\"Row " + std::to_string(i) + "\",\"path\":\"" + fileUrl +
                "\",\"original_name\":\"row" + std::to_string(i) +
                ".json\",\"updated_at\":\"2026-12-17 10:00:00\",\"category_id\":4,"
                "\"score\":3,\"user\":{\"data\":{\"name\":\"sharer\"}}}";
    }
    return "{\"data\":[" + data + "]}";
}

// `path` serves only the two redirects. The circle closes only if the answer is played at that
// same path, since its Location leads back there.
std::vector<HostileAnswer> HostileJsonAnswers(const LoopbackService& service,
                                              const std::string& path) {
    // Used whole and in slices of 600000, 100000 and 1000, about 3.7 million characters in all.
    // That stays under 4 MiB (4194304), so huge_name tests the long member while over_limit, with
    // 5242880 bytes of padding, tests the size.
    const std::string huge(kHugeNameChars, 'n');
    return {
        {"deep_json", Json(NestedJson(100000))},
        {"deep_json_2002_bytes", Json("{\"access_token\":" + NestedJson(993) + "}")},
        {"deep_objects", Json(std::string(5000, '{'))},
        {"wrong_types",
         Json(R"({"data":{"id":[1]},"access_token":{"t":1},"version":{"v":1},"path":5,)"
              R"("name":[],"sha256":7,"message":[1],"device_id":"x","email":{}})")},
        {"wrong_types_in_rows",
         Json(R"({"data":[5,"x",null,[],{"id":{"a":1}},{"id":9,"name":[1],"path":{},)"
              R"("original_name":7,"score":"high","category_id":[],"user":[1]}]})")},
        {"huge_name",
         Json("{\"data\":[{\"id\":7,\"name\":\"" + huge + "\",\"path\":\"" +
              service.Url("/files/7") + "\",\"original_name\":\"n.json\",\"user\":{\"name\":\"" +
              huge.substr(0, 600000) + "\"}}],\"access_token\":\"" + huge.substr(0, 100000) +
              "\",\"version\":\"" + huge.substr(0, 1000) + "\"}")},
        {"over_limit", Json("{\"data\":[],\"pad\":\"" + std::string(kOverLimitBytes, 'p') + "\"}")},
        {"not_json", ScriptedReply(500, "<html><body>502 Bad Gateway</body></html>")},
        Drip("slow_body", "{\"data\":[],\"access_token\":\"late\",\"version\":\"99.0.0\"}"),
        Stall("stall_after_headers", "{\"data\":[]}"),
        {"redirect_off_https",
         Redirect("http://127.0.0.1:" + std::to_string(service.Port()) + path)},
        {"redirect_circle", Redirect(service.Url(path))},
    };
}

std::vector<HostileAnswer> HostileFileAnswers(const LoopbackService& service,
                                              const std::string& path) {
    ScriptedReply announcedHuge = Json("{}");
    // The long long literal is needed because the shift by 40 does not fit an int; it announces
    // 1099511627776 bytes.
    announcedHuge.announcedLength = 1LL << 40;
    // Equal to the size of "{}", so nothing is cut, but any value other than npos makes Serve
    // close without a TLS shutdown. The client gets 2 bytes of the announced length and then the
    // end.
    announcedHuge.breakAfter = 2;
    return {
        {"oversized_file", Json("{\"game_mode\":\"" + std::string(20u << 20, 'g') + "\"}")},
        {"announced_terabyte", announcedHuge},
        {"deep_file", Json(NestedJson(100000))},
        {"wrong_kind", Json(R"({"MacroName":"m","Events":[5],"game_mode":[],"Device":5})")},
        {"not_json", ScriptedReply(404, "{\"message\":\"gone\"}")},
        Drip("slow_body", "{\"game_mode\":\"g\",\"Device\":[]}"),
        Stall("stall_after_headers", "{\"game_mode\":\"g\",\"Device\":[]}"),
        {"redirect_off_https",
         Redirect("http://127.0.0.1:" + std::to_string(service.Port()) + path)},
        {"redirect_circle", Redirect(service.Url(path))},
    };
}

}  // namespace cloud_test
