// The calls that carry the bearer token: two multipart uploads, the token refresh, the reads, the
// form posts and the deletion. Each is one exchange over https; the answer is read whole and
// bounded like every answer of the service.
#include "cloud/http_client.h"
#include "cloud/json_answer.h"
#include "cloud/multipart_body.h"
#include "platform/net/http_transport.h"
#include "platform/win/file_contents.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

constexpr long kConnectTimeoutMs = 5000;
constexpr const char* kAcceptLine = "Accept:application/prs.Velmo.v1+json";
constexpr const char* kProfileUserAgent = "pqhrzt post test/1.0";
// The longest picture reference kept from an upload's answer (it goes into the profile).
constexpr std::size_t kStoredPathBytes = 2048;

// How the token and the body travel: a multipart upload, or form fields.
enum class HeaderForm { kMultipart, kForm };

struct CallShape {
    std::string verb;
    HeaderForm form = HeaderForm::kMultipart;
    net::ProxyUse proxy = net::ProxyUse::kNone;
    std::string userAgent;
    long timeLimitMs = net::kDefaultTimeLimitMs;
};

// An upload sends up to half a megabyte: it gets longer than an answer does.
constexpr long kUploadTimeLimitMs = 2 * net::kDefaultTimeLimitMs;

std::vector<std::string> HeaderLines(HeaderForm form, std::string_view token) {
    std::string type = form == HeaderForm::kMultipart
                           ? "Content-Type: multipart/form-data; boundary="
                           : "Content-Type: application/x-www-form-urlencoded ;boundary=";
    type += kMultipartBoundary;
    return {type, kAcceptLine, "Authorization:Bearer " + std::string(token)};
}

CloudReply Exchange(const CallShape& shape, std::string_view host, std::string_view token,
                    std::string_view path, std::string body, win::HANDLE stop) {
    CloudReply reply;
    if (host.empty())
        return reply;  // no service: nothing is sent
    // A line break in the token would add header lines of its own.
    if (token.find_first_of("\r\n") != std::string_view::npos) {
        reply.result = kHttpRefused;
        return reply;
    }
    net::HttpRequest request;
    request.verb = shape.verb;
    request.url = "https://" + std::string(host) + std::string(path);
    request.body = std::move(body);
    request.headers = HeaderLines(shape.form, token);
    request.userAgent = shape.userAgent;
    request.proxy = shape.proxy;
    request.connectTimeoutMs = kConnectTimeoutMs;
    request.timeLimitMs = shape.timeLimitMs;
    request.stop = stop;
    bool tooLarge = false;
    const net::HttpReply answer =
        net::Perform(request, [&](std::string_view chunk, long, long long) {
            if (reply.body.size() + chunk.size() > kAnswerLimit) {
                tooLarge = true;
                return false;
            }
            reply.body.append(chunk);
            return true;
        });
    switch (answer.result) {
        case net::TransferResult::kOk:
            reply.status = answer.status;
            reply.result = static_cast<int>(reply.body.size());
            return reply;
        case net::TransferResult::kAborted:
            reply.result = tooLarge ? kHttpTooLarge : kHttpBroken;
            break;
        case net::TransferResult::kCancelled:
            reply.result = kHttpCancelled;
            break;
        case net::TransferResult::kTimedOut:
            reply.result = kHttpTimedOut;
            break;
        case net::TransferResult::kFailed:
            reply.result = kHttpBroken;
            break;
        case net::TransferResult::kRefused:
            reply.result = kHttpRefused;
            break;
        case net::TransferResult::kNotSent:
            reply.result = kHttpNotSent;
            break;
    }
    reply.body.clear();
    return reply;
}

// The multipart body of `file`, or nothing when it cannot be read or would pass `limit`.
std::optional<std::string> UploadBody(std::u16string_view file, std::string_view partName,
                                      std::string_view contentType, std::size_t limit) {
    const std::string native = profile::WideToUtf8(file);
    const win::FileRead read = win::ReadFileContents(native, limit);
    if (!read.ok())
        return std::nullopt;
    return BuildMultipartBody(partName, FileNameOf(native), contentType, read.data, limit);
}

}  // namespace

std::string CHttpClient::UploadImage(std::u16string_view file, std::string_view host,
                                     std::string_view token, std::string_view path,
                                     win::HANDLE stop) const {
    std::optional<std::string> body = UploadBody(file, "image", "image/png", kImageBodyLimit);
    if (!body)
        return {};
    const CloudReply reply =
        Exchange({"POST", HeaderForm::kMultipart, net::ProxyUse::kNone, {}, kUploadTimeLimitMs},
                 host, token, path, std::move(*body), stop);
    if (!reply.Succeeded())
        return {};
    // The answer is parsed once it is whole, however it was split on the way.
    const std::optional<Json::Value> answer = ParseAnswer(reply.body);
    return answer ? WholeTextOf(profile::JsonMember(*answer, "path"), kStoredPathBytes)
                  : std::string();
}

CloudReply CHttpClient::UploadProfile(std::u16string_view file, std::string_view host,
                                      std::string_view token, std::string_view path,
                                      win::HANDLE stop) const {
    std::optional<std::string> body =
        UploadBody(file, "profile", "application/octet-stream", kProfileBodyLimit);
    if (!body) {
        CloudReply refused;
        refused.result = kHttpRefused;
        return refused;
    }
    return Exchange({"POST", HeaderForm::kMultipart, net::ProxyUse::kNone, kProfileUserAgent,
                     kUploadTimeLimitMs},
                    host, token, path, std::move(*body), stop);
}

CloudReply CHttpClient::PutRequest(std::string_view token, std::string_view host,
                                   std::string_view path, win::HANDLE stop) const {
    return Exchange({"PUT", HeaderForm::kMultipart, net::ProxyUse::kNone, {}}, host, token, path,
                    {}, stop);
}

CloudReply CHttpClient::SendRequest(std::string_view host, std::string_view token,
                                    std::string_view body, std::string_view path,
                                    std::string_view verb, win::HANDLE stop) const {
    return Exchange({std::string(verb), HeaderForm::kMultipart, net::ProxyUse::kNone, {}}, host,
                    token, path, std::string(body), stop);
}

CloudReply CHttpClient::PostFormRequest(std::string_view token, std::string_view host,
                                        std::string_view body, std::string_view path,
                                        win::HANDLE stop) const {
    return Exchange({"POST", HeaderForm::kForm, net::ProxyUse::kSystem, {}}, host, token, path,
                    std::string(body), stop);
}

CloudReply CHttpClient::DeleteRequest(std::string_view token, std::string_view host,
                                      std::string_view body, std::string_view path,
                                      win::HANDLE stop) const {
    return Exchange({"DELETE", HeaderForm::kForm, net::ProxyUse::kSystem, {}}, host, token, path,
                    std::string(body), stop);
}

}  // namespace cloud
