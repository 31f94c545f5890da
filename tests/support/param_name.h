// Names each case of a parameterised test after its `name` field:
//   INSTANTIATE_TEST_SUITE_P(Rows, RowTest, ::testing::ValuesIn(kRows), test_support::ParamName());
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct ParamName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace test_support
