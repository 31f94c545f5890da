// The shipped udev rules are the ones the catalogue gives. Run with VELMO_UPDATE_UDEV_RULES=1 to
// rewrite the file after a catalogue change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "device/udev_rules.h"

namespace device {
namespace {

// Without the variable the path is relative to the working directory, so the test must then run
// from the source root.
std::string RulesPath() {
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    return std::string(root ? root : ".") + "/resources/udev/60-velmo.rules";
}

TEST(UdevRules, OneLowerCaseRulePerCataloguedDevice) {
    std::string rules = FormatUdevRules();
    std::istringstream lines(rules);
    int ruleCount = 0;
    for (std::string line; std::getline(lines, line);) {
        // Comments and blank lines are no rules and must not raise the count.
        if (line.empty() || line[0] == '#')
            continue;
        ++ruleCount;
        EXPECT_NE(line.find("TAG+=\"uaccess\""), std::string::npos) << line;
        EXPECT_EQ(line.find("0000"), std::string::npos) << "a row without ids got a rule";
    }
    EXPECT_EQ(ruleCount, 11);
    // The search is case-sensitive, so an id written as 450C would fail here.
    EXPECT_NE(rules.find("ATTRS{idVendor}==\"450c\", ATTRS{idProduct}==\"6666\""),
              std::string::npos);
    EXPECT_NE(rules.find("ATTRS{idVendor}==\"0c76\", ATTRS{idProduct}==\"1630\""),
              std::string::npos);
}

TEST(UdevRules, ShippedFileMatchesTheCatalogue) {
    const std::string expected = FormatUdevRules();
    // Only the first character counts: "1" rewrites the file, while "0" or an empty value leaves
    // it alone.
    if (const char* update = std::getenv("VELMO_UPDATE_UDEV_RULES"); update && *update == '1') {
        // The temporary stream is closed at the end of this statement, so the read below sees the
        // complete new file. Binary mode here and there keeps line ends from being translated
        // before the comparison.
        std::ofstream(RulesPath(), std::ios::binary | std::ios::trunc) << expected;
    }
    std::ifstream file(RulesPath(), std::ios::binary);
    ASSERT_TRUE(file) << RulesPath();
    std::stringstream shipped;
    shipped << file.rdbuf();
    EXPECT_EQ(shipped.str(), expected)
        << "regenerate with VELMO_UPDATE_UDEV_RULES=1 and the catalogue tests";
}

}  // namespace
}  // namespace device
