// Test helper: a JSON document from text, failing the test when the text does not parse.
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <string>

#include "profile/json_file.h"

namespace profile::testing {

inline Json::Value Parse(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(ParseJsonText(text, value)) << text;
    return value;
}

}  // namespace profile::testing
