// Custom light-effect references across the profiles of both game-mode lists after effects
// leave the library.
#include "profile/light_purge.h"

#include <gtest/gtest.h>

#include <filesystem>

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

// The library and the profiles change as one update: one profile its owner made read-only stops
// the deletion whole, so no choice ends up on another effect.
TEST_F(LightPurgeTest, TheLibraryChangesOnlyWithEveryProfile) {
    WriteText(
        "velmo_gm.config",
        R"({"gamemodeinfo": [{"game_uuid": "g1"}, {"game_uuid": "g2"}, {"game_uuid": "g3"}]})");
    for (const char* name : {"g1.json", "g2.json", "g3.json"})
        WriteProfile(name, 18, 18);
    const std::string library = R"({"LightInfo": [[{"Guid": "a"}, {"Guid": "b"}, {"Guid": "c"}]]})";
    WriteText("velmo_light.config", library);
    std::filesystem::permissions(NativePath("g3.json"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    Json::Value smaller;
    smaller["LightInfo"][0][0]["Guid"] = "b";
    smaller["LightInfo"][0][1]["Guid"] = "c";

    EXPECT_EQ(
        ReplaceLightLibrary(m_file, Folder(), Path("velmo_light.config"), smaller, 0, 16, {0}), -1);
    EXPECT_EQ(ReadText("velmo_light.config"), library);
    for (const char* name : {"g1.json", "g2.json", "g3.json"})
        EXPECT_EQ(Select(name, 0), 18) << name;

    std::filesystem::permissions(NativePath("g3.json"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(
        ReplaceLightLibrary(m_file, Folder(), Path("velmo_light.config"), smaller, 0, 16, {0}), 3);
    EXPECT_EQ(m_file.ReadJson(Path("velmo_light.config")), smaller);
    for (const char* name : {"g1.json", "g2.json", "g3.json"})
        EXPECT_EQ(Select(name, 0), 17) << name;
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
