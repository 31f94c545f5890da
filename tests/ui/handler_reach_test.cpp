// The windows' handlers against the layouts the windows load: every control name a handler acts
// on exists in one of them (or is listed below with the reason it does not), and every control a
// user can click there has a handler. A handler whose control no layout offers cannot be reached
// by the user; a button without a handler does nothing when clicked.
//
// The names a handler acts on are the identifiers in UTF-16 literals of the window's handler
// files; language keys among them are texts, not controls. A name ending in '_' is the prefix of
// a numbered family: a layout control named by it and digits offers it.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/param_name.h"

namespace ui::handler_reach {
namespace {

namespace fs = std::filesystem;

// Without the environment variable the tests look in the current folder, so they must then be
// started from the top of the source tree.
fs::path SourceTree() {
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    return root != nullptr ? fs::path(root) : fs::path(".");
}
fs::path SkinFolder() {
    return SourceTree() / "resources" / "skin";
}

// A file that cannot be opened gives an empty string and no error; HandlerNames turns that into a
// test failure.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names are compared without regard to case, so layout names, handler names, language keys and
// listed exceptions all have to pass through here before they are looked up.
std::string LowerCase(std::string s) {
    // The detour through unsigned char is needed because tolower is undefined for negative values,
    // which bytes above 127 can be in a plain char.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A name a handler uses that is no control of the window's layouts, and why.
struct NotInLayout {
    // Matched as a whole name after lower-casing, not as a prefix: "hardware_check_" does not
    // excuse "hardware_check_0", which is why the game-mode editor lists both.
    const char* name;
    // For the reader only; no test looks at it.
    const char* reason;
};

// One window with the layouts it loads and the files that handle it. Both tests run once for each
// of these, and exceptions listed for one window do not count for another.
struct WindowCase {
    const char* name;
    std::vector<const char*> layouts;  // relative to the skin folder
    std::vector<const char*> sources;  // relative to src; a name ending in '*' is a file prefix
    // Each entry must still be spelled in the window's sources, or the first test fails; when a
    // handler drops a name, its entry goes too.
    std::vector<NotInLayout> notInLayout;
    // gtest finds this through the argument's type and prints the window's name in messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

// Notification types, class names of the layout builder, window classes and attribute values
// that the handler files of every window spell out.
const std::vector<const char*> kNotificationTypes = {"click",
                                                     "selectchanged",
                                                     "itemclick",
                                                     "itemselect",
                                                     "valuechanged",
                                                     "movevaluechanged",
                                                     "killfocus",
                                                     "windowinit",
                                                     "windowsize",
                                                     "colorchanged",
                                                     "textchanged",
                                                     "click_select_end",
                                                     "click_wpadd",
                                                     "click_wpedit",
                                                     "click_wpremove",
                                                     "click_wpselect",
                                                     "checkclick",
                                                     "itemactivate",
                                                     "itemeditreturn",
                                                     "menu",
                                                     "return",
                                                     "click_handdelete",
                                                     "open"};

// A new window needs only a row here to be put through both tests. A moved or renamed layout or
// source file must be changed here as well, since a file that cannot be read fails the test.
const WindowCase kWindows[] = {
    {"MainWindow",
     {"main/main.xml", "main/builtin_mouse.xml", "main/builtin_keyboard.xml",
      "main/builtin_pad.xml", "main/builtin_headset.xml", "main/builtin_hub.xml",
      "XML/DeviceXml/QTM.xml", "XML/DeviceXml/QTP.xml", "XML/DeviceXml/QU7.xml",
      "XML/DeviceXml/keyboarddevice.xml", "XML/DeviceXml/mousepaddevice.xml",
      "XML/CustomControlXML/DeviceOption.xml", "XML/CustomControlXML/MpDevicePower.xml",
      "menu.xml"},
     {"app/main_wnd.h", "app/main_wnd*"},
     {
         {"velmo_gm_button_", "the game-mode bar's tiles, made from the game-mode list"},
         {"velmo_gm_hard_add", "the game-mode bar's add tile, made with the bar"},
         {"velmo_gm_special", "the special game mode's tile, made with the bar"},
         {"Velmomp_dkey_", "the pad's zone preview, bound for each control a layout offers"},
         {"DPI_TEST_BUTTON_", "a test control for the window's scale, in no shipped layout"},
         {"dpi_btn", "a test control for the window's scale, in no shipped layout"},
         {"velmoms_dkey_test_0", "a test LED whose click does nothing, in no shipped layout"},
         {"setting_progress", "shown on a message when a layout offers it; none does"},
         {"hs_slien_C_check", "speaker options named by letter; the layout numbers them"},
         {"hs_slien_L_check", "speaker options named by letter; the layout numbers them"},
         {"hs_slien_LS_check", "speaker options named by letter; the layout numbers them"},
         {"hs_slien_LB_check", "speaker options named by letter; the layout numbers them"},
         {"hs_slien_RB_check", "speaker options named by letter; the layout numbers them"},
         {"hs_slien_RS_check", "speaker options named by letter; the layout numbers them"},
         {"hs_slien_SUB_check", "speaker options named by letter; the layout numbers them"},
         {"hs_slien_R_check", "speaker options named by letter; the layout numbers them"},
         {"velmoms_dkey_0_", "the mouse's second LED row, bound for each control a layout offers"},
         {"mp_", "the prefix of the pad's battery controls, which the tab switch holds"},
         {"CircleProgress", "a class the window's control factory builds"},
         {"ComboEditContainerElement", "a class the window's control factory builds"},
         {"HandImgButton", "a class the window's control factory builds"},
         {"HandImgSelectButton", "a class the window's control factory builds"},
         {"RedioMacroButton", "a class the window's control factory builds"},
         {"kb_Deng_UI", "a class the window's control factory builds"},
         {"kb_Key_UI", "a class the window's control factory builds"},
         {"kb_Macro_UI", "a class the window's control factory builds"},
         {"MP_deng_UI", "a class the window's control factory builds"},
         {"MS_Deng_UI", "a class the window's control factory builds"},
         {"MS_DPI_UI", "a class the window's control factory builds"},
         {"MS_Key_UI", "a class the window's control factory builds"},
         {"MS_Macro_UI", "a class the window's control factory builds"},
         {"DrennockTessaloom", "the window's title"},
         {"MainWnd", "a window class"},
         {"xml_main", "a resource name"},
         {"mainpage", "the virtual window of the pump"},
         {"Shell_TrayWnd", "a window class"},
         {"logo", "the tool tip that marks a page's logo LED"},
         {"en", "a language name"},
         {"titletext", "a text the library asks for"},
         {"hometext", "a text the library asks for"},
         {"mouse", "a text the library asks for"},
         {"ms", "a unit"},
     }},
    {"DeviceSettingsWindow",
     {"velmodeviceset.xml", "XML/Menus/macro_action_menu.xml"},
     {"editor/device_set*", "editor/light_page.cpp", "editor/game_mode_page.cpp"},
     {
         {"macro_name_check_", "the macro list's rows, made from the macro library"},
         {"macro_name_group", "the group of the macro list's rows"},
         {"macro_name_style", "the style of the macro list's rows"},
         {"light_name_check_", "the effect list's rows, made from the effect library"},
         {"light_name_group", "the group of the effect list's rows"},
         {"area_light_name_check_", "the zone effect list's rows, made from the library"},
         {"area_light_name_group", "the group of the zone effect list's rows"},
         {"hardware_check_", "the replaced game mode's rows, made from the game-mode list"},
         {"velmo_gm_button_", "the game-mode page's tiles, made from the game-mode list"},
         {"checkBox3_style", "a style"},
         {"checkBox4_style", "a style"},
         {"BUTTON", "a page option's tool tip"},
         {"MACRO", "a page option's tool tip"},
         {"LIGHTING", "a page option's tool tip"},
         {"DeviceSetWnd", "a window class"},
         {"macro_delay", "a recorded action's kind"},
         {"macro_action", "the action list's rows, made from the macro's events"},
         {"align", "an attribute"},
         {"left", "an attribute value"},
     }},
    {"GameModeEditor",
     {"gmedit.xml"},
     {"gamemode/gm_edit_wnd.cpp"},
     {
         {"hardware_check_", "the replaced game mode's rows, made from the game-mode list"},
         {"hardware_check_0", "the first replaced game mode's row, made with the list"},
         {"low_hardware_check_0", "the first row of the list of the lower game modes"},
         {"GmEditWnd", "a window class"},
         {"HandSelectImgWnd", "a window class"},
         {"HandImgButton", "a class of the layout builder"},
     }},
    {"CloudWindow",
     {"Cloud.xml", "XML/CustomControlXML/cloud_share_list_item.xml"},
     {"cloud/window/cloud_wnd*"},
     {
         {"gamemode_name_check_", "the game-mode list's rows, made from the game-mode list"},
         {"gamemode_macro_check_", "the game-mode list's rows, made from the game-mode list"},
         {"gamemode_lighting_check_", "the game-mode list's rows, made from the game-mode list"},
         {"CloudWnd", "a window class"},
         {"childvalign", "an attribute"},
         {"vcenter", "an attribute value"},
         {"style", "an attribute"},
         {"tw", "a language name"},
     }},
    {"SettingsWindow",
     {"setwnd.xml", "XML/CustomControlXML/device_Update_list_item.xml"},
     {"app/update/set_wnd*"},
     {
         {"SetWnd", "a window class"},
         {"ALL", "a model code of the update service"},
         {"AP", "a model code of the update service"},
     }},
};

// Clickable controls that need no handler of the window, and why.
const std::map<std::string, const char*> kClickedElsewhere = {
    {"synchro_device_select",
     "the device entry's synchronised-lighting mark: a click changes "
     "nothing by design"},
    {"check_name_select", "a list row's own check box, read when the list is used"},
};

// One XML element of a layout. Elements that are not controls are taken in as well; the tests sort
// them out by name or element.
struct LayoutControl {
    std::string file;
    // Kept in the layout's own spelling: the test for clickable controls compares it exactly,
    // while the other one lower-cases it on the spot.
    std::string element;
    std::string name;  // lower case
    // Set only by the literal value "false"; a missing attribute or another spelling counts as
    // visible.
    bool hidden = false;
    bool bindsTab = false;  // the library switches the bound tab itself
};

// Gathers the elements of all given layouts into one list. Names may repeat, between layouts or
// within one, and each occurrence keeps its file for the messages.
std::vector<LayoutControl> Controls(const std::vector<const char*>& layouts) {
    std::vector<LayoutControl> out;
    for (const char* layout : layouts) {
        pugi::xml_document doc;
        // An ASSERT cannot be used in a function that returns a value. The failure is recorded and
        // the remaining layouts are still read.
        EXPECT_TRUE(doc.load_file((SkinFolder() / layout).c_str())) << layout;
        // The expression selects every element at any depth, the top one included.
        for (pugi::xpath_node n : doc.select_nodes("//*")) {
            const pugi::xml_node node = n.node();
            LayoutControl control;
            control.file = layout;
            control.element = node.name();
            // pugixml gives an empty string, not null, for a missing attribute. A control without
            // a name therefore gets an empty one, and reading the first character of
            // bindtablayoutname below is valid.
            control.name = LowerCase(node.attribute("name").value());
            control.hidden = std::string(node.attribute("visible").value()) == "false";
            control.bindsTab = *node.attribute("bindtablayoutname").value() != 0;
            out.push_back(control);
        }
    }
    return out;
}

// Joins the ids of both language files, so a text present in only one of them is still recognised
// as a text.
std::set<std::string> LanguageKeys() {
    std::set<std::string> keys;
    for (const char* file : {"lan_en.xml", "lan_cn.xml"}) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file((SkinFolder() / file).c_str())) << file;
        for (pugi::xml_node text : doc.child("Language").children("Text"))
            keys.insert(LowerCase(text.attribute("id").value()));
    }
    return keys;
}

// Turns the source entries into paths. A file may come out twice, as when an entry names it and a
// prefix entry also fits; this does no harm, since the names found are collected in sets.
std::vector<fs::path> SourceFiles(const std::vector<const char*>& sources) {
    std::vector<fs::path> out;
    for (const std::string source : sources) {
        if (!source.ends_with('*')) {
            out.push_back(SourceTree() / "src" / source);
            continue;
        }
        // "app/main_wnd*" becomes the folder src/app and the file prefix "main_wnd", which takes
        // in main_wnd.h as well as any main_wnd_x.cpp.
        const fs::path pattern = SourceTree() / "src" / source.substr(0, source.size() - 1);
        // Only the folder itself is searched, not its subfolders, and a missing folder throws.
        for (const auto& entry : fs::directory_iterator(pattern.parent_path())) {
            if (entry.path().filename().string().starts_with(pattern.filename().string()))
                out.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the files come in the same order on every
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Identifier literal (lower case) -> the files that spell it.
std::map<std::string, std::set<std::string>> HandlerNames(const std::vector<fs::path>& files) {
    // The whole literal must be an identifier with at least one letter, optionally led by digits.
    // u"okbtn" and u"velmo_gm_button_" match; u"%d", u"a b" and paths with a slash or dot do not.
    // The search runs over plain text, so a literal inside a comment counts too.
    static const std::regex literal(R"re(u"([0-9]*[A-Za-z][A-Za-z0-9_]*)")re");
    std::map<std::string, std::set<std::string>> names;
    for (const fs::path& file : files) {
        const std::string code = FileText(file);
        // An empty text mostly means the file could not be read. Without this check its names
        // would be missing unnoticed.
        EXPECT_FALSE(code.empty()) << file;
        for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it)
            names[LowerCase((*it)[1])].insert(file.filename().string());
    }
    return names;
}

// True when `name` is `prefix` followed by decimal digits.
bool OfFamily(const std::string& name, const std::string& prefix) {
    // At least one digit must follow: for the prefix "velmo_gm_button_" the name
    // "velmo_gm_button_12" belongs to the family, while "velmo_gm_button_" itself and
    // "velmo_gm_button_1a" do not. The size check comes first because all_of is true for an empty
    // range.
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Both tests compare the same two lists, the elements read by Controls and the literals found by
// HandlerNames, but in opposite directions. The first starts from the handlers' names and looks
// for a control, the second starts from the controls and looks for a handler. The files are read
// anew for each test, so no state passes between them.
class HandlerReach : public ::testing::TestWithParam<WindowCase> {};

TEST_P(HandlerReach, EveryNameAHandlerActsOnIsInTheWindowsLayouts) {
    const WindowCase& window = GetParam();
    const std::vector<LayoutControl> controls = Controls(window.layouts);
    std::set<std::string> layoutNames;
    for (const LayoutControl& c : controls)
        layoutNames.insert(c.name);
    const std::set<std::string> keys = LanguageKeys();
    // The shared notification types and the window's own exceptions form one set, as either kind
    // excuses a name in the same way.
    std::set<std::string> excused;
    for (const char* type : kNotificationTypes)
        excused.insert(type);
    for (const NotInLayout& n : window.notInLayout)
        excused.insert(LowerCase(n.name));

    const auto names = HandlerNames(SourceFiles(window.sources));
    // Without any names the loop below would have nothing to check and the missing names would go
    // unreported.
    ASSERT_FALSE(names.empty());
    // Starts out with everything excused and loses each name the handlers spell. Shared
    // notification types may be left over, since not every window uses all of them; only the
    // window's own entries are checked at the end.
    std::set<std::string> unused = excused;
    for (const auto& entry : names) {
        // A plain reference: older compilers cannot capture a structured binding in a lambda.
        const std::string& name = entry.first;
        const auto& files = entry.second;
        // Done before the checks that skip ahead, so an excused name counts as used even though
        // the loop then moves on.
        unused.erase(name);
        if (layoutNames.count(name) != 0 || keys.count(name) != 0 || excused.count(name) != 0)
            continue;
        // Class names of the layout builder are spelled as the layouts spell their elements.
        if (std::any_of(controls.begin(), controls.end(),
                        [&](const LayoutControl& c) { return LowerCase(c.element) == name; }))
            continue;
        // Only a name ending in an underscore may stand for numbered controls, and one such
        // control in any of the window's layouts is enough.
        const bool family = name.ends_with('_') &&
                            std::any_of(layoutNames.begin(), layoutNames.end(),
                                        [&](const std::string& n) { return OfFamily(n, name); });
        // An EXPECT rather than an ASSERT, so one run reports all the missing names. The file
        // shown is the first in alphabetical order of those that spell the name; there is at least
        // one, because a name enters the map together with its file.
        EXPECT_TRUE(family) << *files.begin() << " acts on \"" << name
                            << "\", which no layout of the window holds";
    }
    // A listed name the handlers no longer use is listed for nothing.
    for (const NotInLayout& n : window.notInLayout)
        EXPECT_EQ(unused.count(LowerCase(n.name)), 0u) << n.name << " is used by no handler";
}

TEST_P(HandlerReach, EveryClickableControlHasAHandler) {
    const WindowCase& window = GetParam();
    const auto names = HandlerNames(SourceFiles(window.sources));
    // Counts the controls really checked, so that the test cannot pass by finding none.
    int clickable = 0;
    for (const LayoutControl& c : Controls(window.layouts)) {
        // Only these four elements are taken as clickable, spelled exactly so. A new clickable
        // element class has to be added here before its controls are checked.
        if (c.element != "Button" && c.element != "Option" && c.element != "CheckBox" &&
            c.element != "DeviceKeyButton")
            continue;
        // A control hidden by its layout that no handler file names is never shown.
        if (c.hidden && names.count(c.name) == 0)
            continue;
        ++clickable;
        // A control without a name cannot be matched to a handler, so it is reported here. Unless
        // it binds a tab, the check at the end of the loop fails for it too.
        EXPECT_FALSE(c.name.empty()) << c.file << ": a " << c.element << " without a name";
        // One reason is enough: the library switches the tab itself, the control is listed as
        // handled elsewhere, or a source file of the window spells its name.
        if (c.bindsTab || kClickedElsewhere.count(c.name) != 0 || names.count(c.name) != 0)
            continue;
        // The roles are turned round from the first test: here the handler's literal is the prefix
        // and the layout's control carries the number.
        const bool family = std::any_of(names.begin(), names.end(), [&](const auto& entry) {
            return entry.first.ends_with('_') && OfFamily(c.name, entry.first);
        });
        EXPECT_TRUE(family) << c.file << ": " << c.element << " \"" << c.name
                            << "\" has no handler";
    }
    EXPECT_GT(clickable, 0);
}

// gtest builds each test's name from the suffix ParamName gives; suffixes must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, HandlerReach, ::testing::ValuesIn(kWindows),
                         test_support::ParamName());

}  // namespace
}  // namespace ui::handler_reach
