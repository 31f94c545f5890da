// The body of the service's uploads: one form-data part holding a file, between the boundary
// lines the service expects.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cloud {

inline constexpr std::string_view kMultipartBoundary = "--boundary_pqhrzttest";
// The largest bodies the service takes: a cover picture, a profile file.
constexpr std::size_t kImageBodyLimit = 260000;
constexpr std::size_t kProfileBodyLimit = 520000;

// The part `partName` with the file's name (UTF-8), content type and bytes, closed by the final
// boundary and one zero byte; nothing when the body would pass `limit` bytes.
[[nodiscard]] std::optional<std::string> BuildMultipartBody(std::string_view partName,
                                                            std::string_view fileName,
                                                            std::string_view contentType,
                                                            std::string_view bytes,
                                                            std::size_t limit);

// The name after the last '/' of `path`; the whole path when it has none.
[[nodiscard]] std::string_view FileNameOf(std::string_view path);

}  // namespace cloud
