// Custom light-effect references across the profiles of both game-mode lists after effects
// leave the library.
#include "profile/light_purge.h"

#include <gtest/gtest.h>

#include "data_folder_fixture.h"
#include "profile/json_file.h"

namespace profile {
namespace {

class LightPurgeTest : public testing::DataFolderTest {
  protected:
    // Keyboard (0) and mouse (1) nodes choosing these effects.
    void WriteProfile(const std::string& name, int keyboard, int mouse) const {
        WriteText(name, "{\"Device\": [{\"LightInfo\": {\"SelectItem\": " +
                            std::to_string(keyboard) + ", \"Light\": 2}}, {\"LightInfo\": " +
                            "{\"SelectItem\": " + std::to_string(mouse) + "}}]}");
    }
    int Select(const std::string& name, int node) const {
        return m_file.ReadJson(Path(name))["Device"][node]["LightInfo"]["SelectItem"].asInt();
    }
    CJsonFile m_file;
};

// 16 built-in keyboard effects; custom effects 1 and 3 of five are deleted.
TEST_F(LightPurgeTest, RenumbersTheDeviceInEveryProfileOfBothLists) {
    WriteText(
        "velmo_gm.config",
        R"({"gamemodeinfo": [{"game_uuid": "g1"}, {"game_uuid": "g2"}, {"game_uuid": "../x"}]})");
    WriteText("velmo_special_gm.config", R"({"gamemodeinfo": [{"game_uuid": "smart_eyes"}]})");
    struct Case {
        const char* file;
        int before, after;
    };
    const Case cases[] = {
        {"g1.json", 17, 0},           // the deleted custom effect 1: first built-in effect
        {"g2.json", 20, 18},          // custom 4 moves below both deleted ones
        {"smart_eyes.json", 18, 17},  // custom 2 moves below one
    };
    for (const Case& c : cases)
        WriteProfile(c.file, c.before, c.before);
    WriteProfile("untouched.json", 17, 17);  // named by no list

    EXPECT_EQ(PurgeLightsFromProfiles(m_file, Folder(), 0, 16, {1, 3}), 3);
    for (const Case& c : cases) {
        EXPECT_EQ(Select(c.file, 0), c.after) << c.file;
        EXPECT_EQ(Select(c.file, 1), c.before) << c.file << ": another device's choice moved";
    }
    EXPECT_EQ(Select("untouched.json", 0), 17);
}

TEST_F(LightPurgeTest, BuiltinChoicesAndEarlierEffectsStay) {
    for (const int select : {0, 15, 16}) {
        Json::Value document;
        document["Device"][0]["LightInfo"]["SelectItem"] = select;
        EXPECT_FALSE(PurgeLightReferences(document, 0, 16, {1})) << select;
        EXPECT_EQ(document["Device"][0]["LightInfo"]["SelectItem"].asInt(), select);
    }
    Json::Value noNode;
    noNode["Device"] = Json::arrayValue;
    EXPECT_FALSE(PurgeLightReferences(noNode, 4, 6, {0}));
    EXPECT_EQ(noNode["Device"].size(), 0u) << "a missing node is not made";
}

// A selection or node of another type is left as it is; a whole number beyond the int range is
// renumbered like any other.
TEST_F(LightPurgeTest, WronglyTypedSelectionsAreLeftAlone) {
    struct Case {
        const char* document;
        bool changed;
        const char* after;  // "SelectItem" as written
    };
    const Case cases[] = {
        {R"({"Device": [{"LightInfo": {"SelectItem": "17"}}]})", false, "\"17\""},
        {R"({"Device": [{"LightInfo": {"SelectItem": 17.5}}]})", false, "17.5"},
        {R"({"Device": [{"LightInfo": {"SelectItem": 1e10}}]})", true, "9999999998"},
        {R"({"Device": [{"LightInfo": {"SelectItem": 9223372036854775807}}]})", true,
         "9223372036854775805"},
        {R"({"Device": [{"LightInfo": [17]}]})", false, nullptr},
        {R"({"Device": [5]})", false, nullptr},
        {R"({"Device": {"0": {"LightInfo": {"SelectItem": 17}}}})", false, nullptr},
        {R"([{"LightInfo": {"SelectItem": 17}}])", false, nullptr},
    };
    for (const Case& c : cases) {
        Json::Value document;
        ASSERT_TRUE(ParseJsonText(c.document, document)) << c.document;
        const Json::Value before = document;
        EXPECT_EQ(PurgeLightReferences(document, 0, 16, {0, 1}), c.changed) << c.document;
        if (!c.changed) {
            EXPECT_EQ(document, before) << c.document;
        }
        if (c.after != nullptr) {
            Json::Value expected;
            ASSERT_TRUE(ParseJsonText(c.after, expected));
            EXPECT_EQ(document["Device"][0]["LightInfo"]["SelectItem"].toStyledString(),
                      expected.toStyledString())
                << c.document;
        }
    }
}

}  // namespace
}  // namespace profile
