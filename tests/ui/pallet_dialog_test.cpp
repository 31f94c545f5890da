// The colour dialog: presets file round trip, swatch selection, results and the range check.
#include "ui/pallet_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/dui/controls/color_palette.h"
#include "profile/json_file.h"
#include "skin_test_support.h"

namespace ui {
namespace {

using dui::testing::UiDriver;

class PalletDialogTest : public testing::SkinTest {
  protected:
    // Runs the dialog; `answer` acts on it once it is up.
    win::UINT Run(CPalletDialog& dialog, std::function<void(UiDriver&, dui::CWindowWnd&)> answer) {
        // The window must exist before ShowModal runs it, and the answer must be in place before
        // ShowModal blocks. The dialog object outlives its window, so tests read the colour and
        // index from it afterwards.
        dialog.Create(nullptr, u" ", win::WS_POPUP | win::WS_VISIBLE, win::WS_EX_TOOLWINDOW, 0, 0,
                      800, 572);
        driver.AnswerModal(u"UIPalletDialog", std::move(answer));
        return dialog.ShowModal();
    }
    static void PickColor(UiDriver& d, dui::CWindowWnd& w, win::DWORD color) {
        // Stands in for a mouse pick. The colour is stored first so that whoever handles
        // colorchanged finds the new value in the palette.
        auto* palette = static_cast<dui::CColorPaletteUI*>(d.FindControl(w, u"Pallet"));
        palette->SetSelectColor(color);
        d.Manager(w)->SendNotify(palette, u"colorchanged");
    }
    // Reads from the path the dialog itself reports, while WritePresets builds the path from the
    // test's home folder. Both have to name the same file for the presets tests to mean anything.
    Json::Value ReadPresets() const {
        return profile::CJsonFile().ReadJson(CPalletDialog::GetPresetsPath().view());
    }
    void WritePresets(const std::string& text) const {
        // A file stream does not create missing folders. The temporary stream below closes at the
        // end of its statement, so the text is on disk before a dialog reads it.
        std::filesystem::create_directories(home.UserFolder());
        std::ofstream(home.UserFolder() / "color_option_info.config") << text;
    }

    // Gives each test its own data folder, so a test that writes no presets starts as a new user.
    testing::ScopedDataHome home;
};

// Without a presets file the selection starts at swatch 4. The start colour is only shown; picking
// red then goes into entry 4 as eight hex digits, alpha first: 0xFFFF0000 becomes "FFFF0000".
TEST_F(PalletDialogTest, NewUserColoursSwatchFourAndOkAnswersIt) {
    CPalletDialog dialog(u"GmPalletDialog.xml", 0xFF00FF00);
    const win::UINT result = Run(dialog, [](UiDriver& d, dui::CWindowWnd& w) {
        EXPECT_EQ(d.FindControl(w, u"color_show_btn")->GetBkColor(), 0xFF00FF00u);
        PickColor(d, w, 0xFFFF0000);
        d.Click(w, u"okbtn");
    });
    EXPECT_EQ(result, CPalletDialog::kResultOk);
    EXPECT_EQ(dialog.GetColor(), 0xFFFF0000u);
    const Json::Value doc = ReadPresets();
    EXPECT_EQ(doc["coloroptioninfo"]["palletDialogcoloroption"][4]["color"].asString(), "FFFF0000");
    EXPECT_EQ(doc["coloroptioninfo"]["palletDialogcoloroption_selectitem"].asInt(), 4);
}

TEST_F(PalletDialogTest, ChosenSwatchNotTheStartColourIsTheAnswer) {
    CPalletDialog dialog(u"GmPalletDialog.xml", 0xFF123456);
    win::DWORD swatch7 = 0;
    Run(dialog, [&](UiDriver& d, dui::CWindowWnd& w) {
        // The swatch's colour is read from the layout's control before the click, so the test does
        // not depend on a particular default.
        swatch7 = d.FindControl(w, u"color_option_7")->GetBkColor();
        d.Click(w, u"color_option_7");
        d.Click(w, u"okbtn");
    });
    EXPECT_EQ(dialog.GetColor(), swatch7);
    EXPECT_EQ(ReadPresets()["coloroptioninfo"]["palletDialogcoloroption_selectitem"].asInt(), 7);
}

// Swatch 0 starts blue from the file and is picked green. Cancel changes the result code but not
// the saving: entry 0 is written as "FF00FF00", while the coloroption list beside it must survive
// the rewrite.
TEST_F(PalletDialogTest, CancelKeepsTheChangedPresetsAndOtherOwnersLists) {
    WritePresets(R"({"coloroptioninfo":{"coloroption":[{"color":"FF010203"}],
                    "palletDialogcoloroption":[{"color":"FF0000FF"}],
                    "palletDialogcoloroption_selectitem":0}})");
    CPalletDialog dialog(u"GmPalletDialog.xml", 0xFF000000);
    win::DWORD swatch0 = 0;
    const win::UINT result = Run(dialog, [&](UiDriver& d, dui::CWindowWnd& w) {
        swatch0 = d.FindControl(w, u"color_option_0")->GetBkColor();
        PickColor(d, w, 0xFF00FF00);
        d.Click(w, u"closebtn");
    });
    EXPECT_EQ(result, CPalletDialog::kResultCancel);
    EXPECT_EQ(swatch0, 0xFF0000FFu);
    const Json::Value doc = ReadPresets();
    EXPECT_EQ(doc["coloroptioninfo"]["palletDialogcoloroption"][0]["color"].asString(), "FF00FF00");
    EXPECT_EQ(doc["coloroptioninfo"]["coloroption"][0]["color"].asString(), "FF010203");
}

// Index 20 has no swatch, so the dialog falls back to 4 as for a new user. Confirming without a
// pick then answers swatch 4's colour, not the start colour.
TEST_F(PalletDialogTest, SelectionOutsideTheSwatchesIsIgnored) {
    WritePresets(R"({"coloroptioninfo":{"palletDialogcoloroption_selectitem":20}})");
    CPalletDialog dialog(u"GmPalletDialog.xml", 0xFF000000);
    win::DWORD swatch4 = 0;
    Run(dialog, [&](UiDriver& d, dui::CWindowWnd& w) {
        swatch4 = d.FindControl(w, u"color_option_4")->GetBkColor();
        d.Click(w, u"okbtn");
    });
    EXPECT_EQ(dialog.GetSelectedIndex(), 4);
    // Keeps the next check from passing merely because both colours are 0.
    EXPECT_NE(swatch4, 0u);
    EXPECT_EQ(dialog.GetColor(), swatch4);
}

TEST_F(PalletDialogTest, SystemCloseCancelsAndDpiStaysOnThisDialog) {
    CPalletDialog dialog(u"GmPalletDialog.xml", 0xFF000000);
    // Created here rather than through Run, because the DPI has to be set between Create and
    // ShowModal.
    dialog.Create(nullptr, u" ", win::WS_POPUP | win::WS_VISIBLE, win::WS_EX_TOOLWINDOW, 0, 0, 800,
                  572);
    // 0 and the unsupported 100 both leave 96 in place; 144 is accepted and reaches the dialog's
    // own paint manager.
    dialog.SetDPI(0);
    EXPECT_EQ(dialog.GetDPI(), 96);
    dialog.SetDPI(100);
    EXPECT_EQ(dialog.GetDPI(), 96);
    dialog.SetDPI(144);
    EXPECT_EQ(dialog.GetPaintManager().GetDPIObj()->GetDPI(), 144);
    driver.AnswerModal(u"UIPalletDialog", [](UiDriver&, dui::CWindowWnd& w) {
        w.SendMessage(win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    });
    EXPECT_EQ(dialog.ShowModal(), CPalletDialog::kResultCancel);
    // Closing the dialog must end its own loop only. A posted quit message would go on to stop the
    // program's main loop.
    EXPECT_FALSE(driver.QuitPosted());
}

}  // namespace
}  // namespace ui
