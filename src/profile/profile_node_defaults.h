// A profile written on another computer (a game mode shared through the cloud) may lack the nodes
// of devices it never had. Such a node reads as the default profile's, and the file keeps it.
#pragma once

#include <json/value.h>

#include <string_view>

#include "profile/json_file.h"

namespace profile {

// The document of `path` with every null or missing "Device"[0 .. 9] taken from the document of
// `defaultPath`; when any was taken, the completed document is written back to `path`. A file
// that does not read as an object with a "Device" array (or none) is returned as read, and one
// with a node of another type is completed in memory only: neither is written.
Json::Value ReadProfileWithDefaultNodes(const CJsonFile& file, std::u16string_view path,
                                        std::u16string_view defaultPath);

}  // namespace profile
