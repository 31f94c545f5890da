// zenity arguments from file dialog requests.
#include <gtest/gtest.h>

#include "platform/dui/x11/zenity_dialog.h"

namespace dui::x11 {
namespace {

// Compares the whole argument vector built from a file dialog request with an expected list, so
// the order and number of arguments count as much as their text. Request fields left unset add no
// argument.
TEST(ZenityDialog, FiltersBecomeFileFilters) {
    FileDialogRequest open;
    open.sTitle = u"Pick";
    // Names and patterns alternate between bars. The semicolon after *.bmp must not yield an empty
    // pattern, and *.* becomes * because as a glob it would miss names without a dot.
    open.sFilter = u"HandImage Files(*.png,*.jpg,etc)|*.png;*.jpg;*.bmp;|(*.*)|*.*";
    open.sInitialFolder = u"/home/u/pictures";
    const std::vector<std::string> expected{
        "zenity",
        "--file-selection",
        "--title=Pick",
        "--filename=/home/u/pictures/",
        "--file-filter=HandImage Files(*.png,*.jpg,etc) | *.png *.jpg *.bmp",
        "--file-filter=(*.*) | *"};
    EXPECT_EQ(ZenityArguments(open), expected);

    FileDialogRequest save;
    save.bSave = true;
    save.sFilter = u"|*.exe;|dangling";  // no name: the patterns name it; odd tail is ignored
    const std::vector<std::string> saved{"zenity", "--file-selection", "--save",
                                         "--confirm-overwrite", "--file-filter=*.exe | *.exe"};
    EXPECT_EQ(ZenityArguments(save), saved);
}

TEST(ZenityDialog, TextOfTheRequestStaysOneArgument) {
    FileDialogRequest r;
    r.sTitle = u"x; rm -rf / --save";
    const auto args = ZenityArguments(r);
    // Program, mode and title make three; the --save inside the title must not become a fourth.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[2], "--title=x; rm -rf / --save");
}

}  // namespace
}  // namespace dui::x11
