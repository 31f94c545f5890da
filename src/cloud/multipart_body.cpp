// The multipart upload body, checked against its bound before anything is built.
#include "cloud/multipart_body.h"

namespace cloud {

std::optional<std::string> BuildMultipartBody(std::string_view partName, std::string_view fileName,
                                              std::string_view contentType, std::string_view bytes,
                                              std::size_t limit) {
    const std::string open = "--" + std::string(kMultipartBoundary) + "\r\n";
    const std::string header = "Content-Disposition: form-data; name=\"" + std::string(partName) +
                               "\"; filename=\"" + std::string(fileName) + "\"\r\n";
    const std::string type = "Content-Type:" + std::string(contentType) + "\r\n\r\n";
    const std::string close = "\r\n--" + std::string(kMultipartBoundary) + "--\r\n";
    // The closing zero byte is part of what the service has always received.
    const std::size_t size =
        open.size() + header.size() + type.size() + bytes.size() + close.size() + 1;
    if (size > limit)
        return std::nullopt;
    std::string body;
    body.reserve(size);
    body += open;
    body += header;
    body += type;
    body += bytes;
    body += close;
    body.push_back('\0');
    return body;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace cloud
