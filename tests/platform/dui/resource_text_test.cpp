// Language tables: resource-text controls show and answer the translation, a missing key shows
// itself, the window's text query comes first, and a language switch reloads every window.
#include <gtest/gtest.h>

#include "platform/dui/label.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/testing/ui_driver.h"
#include "test_window.h"

namespace dui {
namespace {

using testing::LayoutFolder;

// Loads language tables into the process-wide resource manager and checks what controls, windows
// and direct lookups get back for a key. The fixture points the shared resource path at the test
// layouts before each of its tests and puts the old path back afterwards. A language switch takes
// two steps, loading the table and then reloading the texts, and open windows show the result at
// the next pump. The path test at the end works without the fixture and restores the path itself.
class ResourceTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be read before the path is replaced, since TearDown has nothing else to restore it
        // from.
        previousPath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(LayoutFolder());
    }
    void TearDown() override {
        // The instance is shared by the whole process, so a loaded language should not reach the
        // next test. GetInstance has to work again after this, as the next test of the fixture
        // calls it.
        CResourceManager::GetInstance()->Release();
        CPaintManagerUI::SetResourcePath(previousPath);
    }
    CResourceManager& rm() { return *CResourceManager::GetInstance(); }
    CDuiString previousPath;
};

TEST_F(ResourceTextTest, SwitchingLanguageReloadsTheTextsOfOpenWindows) {
    ASSERT_TRUE(rm().LoadLanguage(u"lan_en.xml"));
    EXPECT_EQ(rm().GetLanguage(), CDuiString(u"en"));
    testing::UiDriver driver;
    // "title" and "plain" hold the same key and differ in the resourcetext flag, which shows that
    // the flag alone decides whether a key is translated. "str_test" starts without text and is
    // filled later.
    testing::TestWindow w(
        uR"(<Window size="200,100"><VerticalLayout>
        <Label name="title" text="title_key" resourcetext="true" tooltip="confirm_text"/>
        <Label name="plain" text="title_key"/>
        <Label name="str_test" visible="false" resourcetext="true"/>
        <Label name="unknown" text="no_such_key" resourcetext="true"/></VerticalLayout></Window>)");
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    CPaintManagerUI& pm = w.GetPaintManager();
    CControlUI* title = pm.FindControl(u"title");
    EXPECT_EQ(title->GetText(), CDuiString(u"Settings"));
    // The raw text stays the key after translation, so a later switch can look it up again.
    EXPECT_EQ(title->GetRawText(), CDuiString(u"title_key"));
    EXPECT_EQ(title->GetToolTip(), CDuiString(u"Confirm"));
    EXPECT_EQ(pm.FindControl(u"plain")->GetText(), CDuiString(u"title_key"));
    EXPECT_EQ(pm.FindControl(u"unknown")->GetText(), CDuiString(u"no_such_key"));
    // The translator trick: a hidden resource-text label turns any key into its text.
    CControlUI* translator = pm.FindControl(u"str_test");
    translator->SetText(u"confirm_text");
    EXPECT_EQ(translator->GetText(), CDuiString(u"Confirm"));

    driver.Display().SetRecording(true);
    // Taken after the first pump, so the comparison below counts only the paints the switch
    // causes.
    const int paints = driver.Display().PaintCount(w.GetHWND());
    ASSERT_TRUE(rm().LoadLanguage(u"lan_cn.xml"));
    // Comes after the load so that the controls look up their keys in the new table.
    rm().ReloadText();
    driver.Pump();
    EXPECT_EQ(rm().GetLanguage(), CDuiString(u"cn"));
    // The pointer was fetched before the switch: the reload changes the text in place and does not
    // rebuild the controls.
    EXPECT_EQ(title->GetText(), CDuiString(u"设置"));
    EXPECT_EQ(translator->GetText(), CDuiString(u"确认"));
    // Several controls change, yet a single repaint covers them all.
    EXPECT_EQ(driver.Display().PaintCount(w.GetHWND()), paints + 1);
    const auto calls = driver.Display().LastPaint(w.GetHWND());
    // Checks that the new text reached the drawing calls and not only GetText.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) {
        return c.op == RecordingRenderContext::Op::DrawText && c.text == CDuiString(u"设置");
    }));
}

TEST_F(ResourceTextTest, WindowQueryComesBeforeTheTableAndFailedLoadsKeepIt) {
    ASSERT_TRUE(rm().LoadLanguage(u"lan_en.xml"));
    struct Query : IQueryControlText {
        LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override {
            // A null answer passes the key on to the language table. The answer is a literal, so
            // the pointer stays valid after the return.
            return CDuiString(id) == CDuiString(u"title_key") ? u"From window" : nullptr;
        }
    } query;
    rm().SetTextQueryInterface(&query);
    EXPECT_EQ(rm().GetText(u"title_key"), CDuiString(u"From window"));
    EXPECT_EQ(rm().GetText(u"confirm_text"), CDuiString(u"Confirm"));
    // The query object lives on this stack while the manager outlives the test, so it must be
    // detached before the function ends.
    rm().SetTextQueryInterface(nullptr);
    EXPECT_FALSE(rm().LoadLanguage(u"missing_language.xml"));
    EXPECT_FALSE(rm().LoadLanguage(u"broken.xml"));
    // Neither the missing nor the broken file may disturb the loaded table, so the English text is
    // still there.
    EXPECT_EQ(rm().GetText(u"title_key"), CDuiString(u"Settings"));
    // A null key gives an empty string.
    EXPECT_EQ(rm().GetText(nullptr), CDuiString());
    // The resource flag can be turned off before text is set, as macro rows do.
    CLabelUI label;
    // The English table is still loaded and has this key, so only the cleared flag keeps the label
    // from translating it.
    label.SetResourceText(true);
    label.SetResourceText(false);
    label.SetText(u"title_key");
    EXPECT_EQ(label.GetText(), CDuiString(u"title_key"));
}

}  // namespace
}  // namespace dui

namespace dui {
namespace {

TEST(ResourcePaths, FoldersEndWithASeparator) {
    const CDuiString instance = CPaintManagerUI::GetInstancePath();
    ASSERT_FALSE(instance.IsEmpty());
    EXPECT_EQ(instance[instance.GetLength() - 1], u'/');
    // The path is static and there is no fixture here, so it is saved and put back by hand.
    const CDuiString previous = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(u"/opt/velmo/skin");
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), CDuiString(u"/opt/velmo/skin/"));
    // The application appends "skin\\" to the instance path; both separators are accepted.
    CPaintManagerUI::SetResourcePath(u"/opt/velmo/skin\\");
    // A trailing backslash already counts as a separator, so no slash is added.
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), CDuiString(u"/opt/velmo/skin\\"));
    // The name is joined to the folder as it stands and its backslashes are kept.
    EXPECT_EQ(ResolveResourceFile(u"XML\\Menus\\menu.xml"),
              CDuiString(u"/opt/velmo/skin\\XML\\Menus\\menu.xml"));
    // An absolute path ignores the resource folder.
    EXPECT_EQ(ResolveResourceFile(u"/abs/pic.png"), CDuiString(u"/abs/pic.png"));
    CPaintManagerUI::SetResourcePath(previous);
}

}  // namespace
}  // namespace dui
