// The skin against the code: every control name the code looks up exists in its layout, every
// language key the code and the layouts use exists in each language file, every picture they
// name exists, and the Chinese texts are Chinese.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/codepage.h"
#include "ui/device_option.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

fs::path SourceRoot() {
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    return root != nullptr ? fs::path(root) : fs::path(".");
}
fs::path Skin() {
    return SourceRoot() / "resources" / "skin";
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Language key -> text of one language file.
std::map<std::string, std::string> LanguageTable(const char* file) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((Skin() / file).c_str())) << file;
    std::map<std::string, std::string> table;
    for (pugi::xml_node text : doc.child("Language").children("Text"))
        table[text.attribute("id").value()] = text.attribute("value").value();
    return table;
}

// The layouts the interface controls, common dialogs, the main window and the device pages are
// built from; the windows of later work add theirs here.
std::vector<fs::path> Layouts() {
    std::vector<fs::path> out;
    for (const char* name : {"msg.xml", "skin.xml", "HandSelectImgWnd.xml", "GmPalletDialog.xml",
                             "main/main.xml", "Cloud.xml"})
        out.push_back(Skin() / name);
    for (const char* folder : {"CustomControlXML", "DeviceXml"}) {
        for (const auto& entry : fs::directory_iterator(Skin() / "XML" / folder)) {
            if (entry.path().extension() == ".xml")
                out.push_back(entry.path());
        }
    }
    return out;
}

struct LayoutFacts {
    std::set<std::string> names;  // lower case: names compare without case
    std::set<std::string> keys;
    std::set<std::string> images;
    std::set<std::string> markers;  // lower case: tool tips that mark a key button's role
};

void CollectImages(const std::string& value, std::set<std::string>* images) {
    static const std::regex file(R"((?:file|res)='([^']+)')");
    for (std::sregex_iterator it(value.begin(), value.end(), file), end; it != end; ++it) {
        const std::string name = (*it)[1];
        // Formats and pieces of names built in code are no picture names.
        if (name.find_first_of("%<\"+ ") == std::string::npos)
            images->insert(name);
    }
}

LayoutFacts ReadLayout(const fs::path& path) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    LayoutFacts facts;
    for (pugi::xpath_node n : doc.select_nodes("//*")) {
        pugi::xml_node node = n.node();
        if (const char* name = node.attribute("name").value(); *name != 0)
            facts.names.insert(Lower(name));
        // A hidden label with no text (the pages measure texts with one) shows no key.
        if (const char* text = node.attribute("text").value();
            std::string(node.attribute("resourcetext").value()) == "true" && *text != 0)
            facts.keys.insert(text);
        // A device page finds a key button's role ("logo") by its tool tip; it is no text.
        if (const char* tip = node.attribute("tooltip").value(); *tip != 0) {
            if (std::string(node.name()) == "DeviceKeyButton")
                facts.markers.insert(Lower(tip));
            else
                facts.keys.insert(tip);
        }
        for (pugi::xml_attribute a : node.attributes())
            CollectImages(a.value(), &facts.images);
    }
    return facts;
}

// Layouts of the skin folder by the file name the code builds them from.
struct CodeFile {
    const char* source;                 // file under src
    std::vector<const char*> layouts;   // relative to the skin folder
    std::vector<std::string> families;  // names the code builds or keeps in a table
};

std::vector<std::string> Family(const char* prefix, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

// The strings of the array `table` in a source file under src.
std::vector<std::string> TableNames(const char* source, const std::string& table) {
    const std::string code = ReadText(SourceRoot() / "src" / source);
    std::smatch body;
    EXPECT_TRUE(std::regex_search(code, body, std::regex(table + R"(\[\]\s*=\s*\{([^}]*)\})")))
        << table << " in " << source;
    std::vector<std::string> out;
    static const std::regex item(R"re(u"([^"]+)")re");
    const std::string list = body.size() > 1 ? body[1].str() : std::string();
    for (std::sregex_iterator it(list.begin(), list.end(), item), end; it != end; ++it)
        out.push_back((*it)[1]);
    EXPECT_FALSE(out.empty()) << table;
    return out;
}

TEST(SkinCompleteness, EveryNameTheCodeLooksUpIsInItsLayout) {
    const char* const mouseLayouts[] = {"XML/DeviceXml/QTM.xml", "XML/DeviceXml/QTP.xml",
                                        "XML/DeviceXml/QU7.xml"};
    const std::vector<CodeFile> files = {
        {"ui/msg_wnd.cpp", {"msg.xml"}, {}},
        {"ui/device_option.cpp", {"XML/CustomControlXML/DeviceOption.xml"}, {}},
        {"ui/device_power.cpp", {"XML/CustomControlXML/MpDevicePower.xml"}, {}},
        {"ui/update_list_item.cpp", {"XML/CustomControlXML/device_Update_list_item.xml"}, {}},
        {"ui/skin_frame.cpp", {"skin.xml"}, {}},
        {"ui/hand_select_img_wnd.cpp", {"HandSelectImgWnd.xml"}, {}},
        {"ui/pallet_dialog.cpp", {"GmPalletDialog.xml"}, Family("color_option_", 0, 13)},
        {"ui/list_items.cpp",
         {"XML/CustomControlXML/cloud_share_list_item.xml",
          "XML/CustomControlXML/ComboEditElementItem.xml"},
         Family("grade_option_", 1, 5)},
        {"app/main_wnd.cpp",
         {"main/main.xml"},
         TableNames("app/main_wnd.h", "kCaptionButtonNames")},
        {"app/main_wnd_workers.cpp", {"main/main.xml"}, {}},
        {"cloud/window/cloud_wnd.cpp", {"Cloud.xml"}, {}},
        {"cloud/window/cloud_wnd_account.cpp", {"Cloud.xml"}, {}},
        {"cloud/window/cloud_wnd_lists.cpp", {"Cloud.xml"}, {}},
        {"cloud/window/cloud_wnd_share.cpp", {"Cloud.xml"}, {}},
        {"pages/sorvanel_keyboard_device.cpp", {"XML/DeviceXml/keyboarddevice.xml"}, {}},
        {"pages/sorvanel_mouse_pad_device.cpp", {"XML/DeviceXml/mousepaddevice.xml"}, {}},
        {"pages/sorvanel_mouse_device.cpp", {std::begin(mouseLayouts), std::end(mouseLayouts)}, {}},
    };
    // Lookups by name, names a handler compares a sender's (or a child's) name with, and tool
    // tips a page compares a key button's with.
    static const std::regex lookup(
        R"re((?:FindControl|FindSubControl|FindSubControlByName|BindButtonsOf|Sub|Child)\((?:[^()"]*,\s*)?u"([^"]+)"\))re");
    static const std::regex compare(R"re((?:CompareNoCase\(|sender == )u"([^"]+)")re");
    static const std::regex tipCompare(R"re(GetToolTip\(\)\.CompareNoCase\(u"([^"]+)")re");
    for (const CodeFile& file : files) {
        const std::string code = ReadText(SourceRoot() / "src" / file.source);
        ASSERT_FALSE(code.empty()) << file.source;
        LayoutFacts all;
        for (const auto& entry : file.layouts) {
            const LayoutFacts facts = ReadLayout(Skin() / entry);
            all.names.insert(facts.names.begin(), facts.names.end());
            all.markers.insert(facts.markers.begin(), facts.markers.end());
        }
        std::set<std::string> tips;
        for (std::sregex_iterator it(code.begin(), code.end(), tipCompare), end; it != end; ++it)
            tips.insert((*it)[1]);
        std::vector<std::string> used = file.families;
        for (const std::regex* re : {&lookup, &compare}) {
            for (std::sregex_iterator it(code.begin(), code.end(), *re), end; it != end; ++it) {
                // A name ending in '_' is the prefix of numbered names a layout may use or not.
                const std::string found = (*it)[1];
                if (tips.count(found) == 0 && !found.ends_with('_'))
                    used.push_back(found);
            }
        }
        EXPECT_FALSE(used.empty()) << file.source;
        for (const std::string& name : used)
            EXPECT_TRUE(all.names.count(Lower(name)) == 1) << file.source << " looks up " << name;
        for (const std::string& tip : tips)
            EXPECT_TRUE(all.markers.count(Lower(tip)) == 1) << file.source << " looks for " << tip;
    }
}

TEST(SkinCompleteness, EveryLanguageKeyIsInEachLanguageFile) {
    std::set<std::string> keys;
    std::set<std::string> controlNames;
    for (const fs::path& layout : Layouts()) {
        const LayoutFacts facts = ReadLayout(layout);
        keys.insert(facts.keys.begin(), facts.keys.end());
        controlNames.insert(facts.names.begin(), facts.names.end());
    }
    static const std::regex key(
        R"re(u"((?:message_text_|Phone_type_)\w+|\w+_text|[A-Z]\w*Text)")re");
    for (const auto& entry : fs::directory_iterator(SourceRoot() / "src" / "ui")) {
        const std::string code = ReadText(entry.path());
        for (std::sregex_iterator it(code.begin(), code.end(), key), end; it != end; ++it) {
            // Control names that look like keys, and pieces keys are built from, are not keys.
            const std::string found = (*it)[1];
            if (found[0] != '_' && controlNames.count(Lower(found)) == 0)
                keys.insert(found);
        }
    }
    for (int type = 0; type <= 6; ++type) {
        for (int sub = 0; sub <= 2; ++sub) {
            if (const char16_t* prefix = CDeviceOptionUI::IconPrefix(type, sub))
                keys.insert(win::Utf16ToUtf8(prefix) + "_device_name_text");
        }
    }
    // The language list's names, and the messages the other windows show through the box.
    keys.insert("language_cn_text");
    keys.insert("language_en_text");
    for (const char* message : {"message_text_6", "message_text_9", "message_text_9_5",
                                "message_text_9_7", "message_text_9_8", "message_text_9_9",
                                "message_text_11", "message_text_21", "message_text_22"})
        keys.insert(message);
    ASSERT_GT(keys.size(), 40u);
    for (const char* file : {"lan_cn.xml", "lan_en.xml"}) {
        const auto table = LanguageTable(file);
        for (const std::string& k : keys) {
            const auto it = table.find(k);
            EXPECT_TRUE(it != table.end() && !it->second.empty()) << file << " lacks " << k;
        }
    }
}

TEST(SkinCompleteness, LanguageFilesHoldTheSameKeysAndChineseIsChinese) {
    const auto cn = LanguageTable("lan_cn.xml");
    const auto en = LanguageTable("lan_en.xml");
    std::set<std::string> cnKeys;
    std::set<std::string> enKeys;
    for (const auto& [k, v] : cn)
        cnKeys.insert(k);
    for (const auto& [k, v] : en)
        enKeys.insert(k);
    EXPECT_EQ(cnKeys, enKeys);
    for (const auto& [k, v] : cn) {
        const std::u16string text = win::Utf8ToUtf16(v);
        bool han = false;
        for (const char16_t c : text)
            han = han || (c >= 0x4E00 && c <= 0x9FFF);
        EXPECT_TRUE(han) << k << " is not Chinese: " << v;
    }
}

// A key given twice shows only its last text; the other use of the key gets the wrong words.
TEST(SkinCompleteness, EachLanguageKeyIsGivenOnce) {
    for (const char* file : {"lan_cn.xml", "lan_en.xml"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((Skin() / file).c_str())) << file;
        std::set<std::string> seen;
        for (pugi::xml_node text : doc.child("Language").children("Text"))
            EXPECT_TRUE(seen.insert(text.attribute("id").value()).second)
                << file << " gives " << text.attribute("id").value() << " twice";
    }
}

TEST(SkinCompleteness, EveryPictureAndLayoutFileExists) {
    std::set<std::string> images;
    for (const fs::path& layout : Layouts()) {
        const LayoutFacts facts = ReadLayout(layout);
        images.insert(facts.images.begin(), facts.images.end());
    }
    const std::string styles = ReadText(Skin() / "common_style.xml");
    CollectImages(styles, &images);
    for (const auto& entry : fs::directory_iterator(SourceRoot() / "src" / "ui"))
        CollectImages(ReadText(entry.path()), &images);
    for (int type = 0; type <= 6; ++type) {
        for (int sub = 0; sub <= 2; ++sub) {
            const char16_t* prefix = CDeviceOptionUI::IconPrefix(type, sub);
            if (prefix == nullptr)
                continue;
            for (const char* state : {"normal", "selected", "synchro_normal", "synchro_selected"})
                images.insert("common/device_ico/" + win::Utf16ToUtf8(prefix) + "_device_" + state +
                              ".png");
        }
    }
    for (const char* phone : {"iphone", "samsung", "other", "no_device"})
        images.insert(std::string("power/Phone_type_") + phone + ".png");
    for (const char* fixed :
         {"common/background.png", "gamemode/no_image.png", "sysbtn/haveNewInfo.png"})
        images.insert(fixed);
    // The pictures the shipped game modes name.
    static const std::regex gameImage(R"re("GameImagePath"\s*:\s*"([^"]+)")re");
    for (const auto& entry : fs::directory_iterator(SourceRoot() / "resources" / "DefaultData")) {
        const std::string data = ReadText(entry.path());
        for (std::sregex_iterator it(data.begin(), data.end(), gameImage), end; it != end; ++it)
            images.insert((*it)[1]);
    }
    for (const std::string& image : images)
        EXPECT_TRUE(fs::exists(Skin() / image)) << image;

    pugi::xml_document res;
    ASSERT_TRUE(res.load_file((Skin() / "res.xml").c_str()));
    for (pugi::xml_node n : res.child("Res").children())
        EXPECT_TRUE(fs::exists(Skin() / n.attribute("path").value())) << n.attribute("id").value();
}

// A slider the user moves shows its knob: every slider a layout shows names a thumb picture
// (whose file the test above checks) and a thumb size.
TEST(SkinCompleteness, EveryShownSliderHasAThumb) {
    int sliders = 0;
    for (const fs::path& layout : Layouts()) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(layout.c_str())) << layout;
        for (const pugi::xpath_node& found : document.select_nodes("//Slider")) {
            const pugi::xml_node slider = found.node();
            if (std::string(slider.attribute("visible").as_string("true")) == "false")
                continue;
            ++sliders;
            EXPECT_NE(std::string(slider.attribute("thumbimage").as_string()), "")
                << layout.filename() << " " << slider.attribute("name").value();
            EXPECT_NE(std::string(slider.attribute("thumbsize").as_string()), "")
                << layout.filename() << " " << slider.attribute("name").value();
        }
    }
    EXPECT_GT(sliders, 0);
}

}  // namespace
}  // namespace ui
