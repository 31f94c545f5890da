// CDialogBuilder: tag resolution order, callback subtrees, includes, the Window tag, defaults and
// styles, res.xml ids, and bad input.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dui/button.h"
#include "platform/dui/control_factory.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/layouts.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/testing/ui_driver.h"
#include "test_window.h"

namespace dui {
namespace {

using testing::LayoutFolder;

// These tests feed CDialogBuilder layout text, file names and resource ids, then check the control
// tree, the window settings or the error text that results. The fixture points the process-wide
// resource path at the test layouts for each test and restores it afterwards, so file names
// resolve the same way in every fixture test. Callback records which tags the builder passes on,
// and FancyUI carries a word saying who created it, so a test can tell the callback from the
// factory. The last two tests need no builder: they check attribute lists and colour words
// directly.
class FancyUI : public CControlUI {
  public:
    explicit FancyUI(const char16_t* from) : origin(from) {}
    LPCTSTR GetClass() const override { return u"FancyUI"; }
    const char16_t* origin;
};

struct Callback : IDialogBuilderCallback {
    // Filled before `make` runs, so tags that the callback declines are recorded too, in the order
    // the builder asked.
    std::vector<CDuiString> asked;
    // May stay empty; the callback then declines each tag with null.
    std::function<CControlUI*(LPCTSTR)> make;
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        asked.emplace_back(pstrClass);
        return make ? make(pstrClass) : nullptr;
    }
};

class BuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The path is static state shared by the whole process, so it is saved before being
        // replaced and TearDown can put it back.
        previousPath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(LayoutFolder());
    }
    void TearDown() override {
        CPaintManagerUI::SetResourcePath(previousPath);
        // The resource map lives in a singleton; without the reset, ids loaded from res.xml by one
        // test would still resolve in the next.
        CResourceManager::GetInstance()->ResetResourceMap();
    }
    std::unique_ptr<CControlUI> Build(const CDuiString& xml, IDialogBuilderCallback* cb = nullptr,
                                      CPaintManagerUI* pm = nullptr) {
        // The caller owns the returned tree. The builder is a fixture member rather than a local
        // so that a test can still read its last error message after a failed build.
        return std::unique_ptr<CControlUI>(builder.Create(STRINGorID(xml), nullptr, cb, pm));
    }

    CDuiString previousPath;
    CDialogBuilder builder;
};

TEST_F(BuilderTest, BuiltinsFirstThenTheCallbackThenTheFactory) {
    // The class is registered as CFancyUI while the layout below writes Fancy, so this also covers
    // the factory adding the C prefix and the UI suffix to a tag.
    CControlFactory::GetInstance()->RegistControl(
        u"CFancyUI", [] { return static_cast<CControlUI*>(new FancyUI(u"factory")); });
    Callback cb;
    cb.make = [](LPCTSTR tag) -> CControlUI* {
        // A tripwire: if the callback were consulted before the built-in classes, the first child
        // would be a FancyUI and the ButtonUI check below would fail.
        if (EqualsNoCase(tag, u"button"))
            return new FancyUI(u"callback");  // never asked
        if (EqualsNoCase(tag, u"fromcallback"))
            return new FancyUI(u"callback");
        return nullptr;
    };
    auto root = Build(
        uR"(<VerticalLayout><Button name="b"/><FromCallback name="c"/>
        <Fancy name="f"/><Unknown name="u"><Button name="lost"/></Unknown></VerticalLayout>)",
        &cb);
    ASSERT_NE(root, nullptr);
    auto* box = static_cast<CContainerUI*>(root->GetInterface(u"Container"));
    ASSERT_EQ(box->GetCount(), 3);  // the unknown tag is dropped with its subtree
    EXPECT_EQ(CDuiString(box->GetItemAt(0)->GetClass()), CDuiString(u"ButtonUI"));
    EXPECT_EQ(static_cast<FancyUI*>(box->GetItemAt(1))->origin, CDuiString(u"callback"));
    EXPECT_EQ(static_cast<FancyUI*>(box->GetItemAt(2))->origin, CDuiString(u"factory"));
    // The callback was asked only for tags without a built-in class.
    EXPECT_EQ(cb.asked, (std::vector<CDuiString>{u"FromCallback", u"Fancy", u"Unknown"}));
}

TEST_F(BuilderTest, CallbackSubtreeGetsTheNodesAttributes) {
    Callback cb;
    cb.make = [](LPCTSTR tag) -> CControlUI* {
        if (!EqualsNoCase(tag, u"velmo_kb_UI"))
            return nullptr;
        // The root of include_row.xml stands in for the node. The outer builder then applies the
        // node's own attributes to it, which is why the name and the height of 33 are expected on
        // a control whose class and child come from the other file.
        CDialogBuilder sub;  // a whole page from another layout, built without callback
        return sub.Create(STRINGorID(u"include_row.xml"));
    };
    auto root =
        Build(uR"(<VerticalLayout><velmo_kb_UI name="kb" height="33"/></VerticalLayout>)", &cb);
    auto* box = static_cast<CContainerUI*>(root->GetInterface(u"Container"));
    ASSERT_EQ(box->GetCount(), 1);
    CControlUI* page = box->GetItemAt(0);
    EXPECT_EQ(page->GetName(), CDuiString(u"kb"));
    EXPECT_EQ(page->GetFixedHeight(), 33);
    EXPECT_EQ(CDuiString(page->GetClass()), CDuiString(u"HorizontalLayoutUI"));
    EXPECT_EQ(static_cast<CContainerUI*>(page)->GetCount(), 1);  // its own children kept
}

TEST_F(BuilderTest, WindowFileThroughResXmlWithIncludesFontsDefaultsAndStyles) {
    // Must come before the window is created, because the window names its layout by id. The
    // lookups use xml_main here and XML_MAIN below, so ids have to match regardless of case.
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(u"res.xml"));
    EXPECT_EQ(CResourceManager::GetInstance()->GetXmlPath(u"xml_main"),
              CDuiString(u"main_window.xml"));
    EXPECT_EQ(CResourceManager::GetInstance()->GetImagePath(u"logo"),
              CDuiString(u"common/logo.png"));
    // Declared before the window so that it is destroyed after it; locals are destroyed in reverse
    // order.
    testing::UiDriver driver;
    testing::TestWindow w(u"XML_MAIN");
    ASSERT_NE(w.CreatePopup(), nullptr);
    driver.Pump();
    CPaintManagerUI& pm = w.GetPaintManager();
    EXPECT_EQ(pm.GetInitSize(), (SIZE{400, 300}));
    EXPECT_EQ(pm.GetCaptionRect(), (RECT{0, 0, 0, 30}));
    EXPECT_EQ(pm.GetRoundCorner(), (SIZE{4, 4}));
    EXPECT_EQ(pm.GetMinInfo(), (SIZE{200, 100}));
    EXPECT_EQ(driver.Display().GetWindowRegion(w.GetHWND()), (SIZE{4, 4}));
    EXPECT_EQ(pm.GetFontInfo(1).iSize, 16);
    EXPECT_TRUE(pm.GetFontInfo(1).bBold);
    EXPECT_EQ(pm.GetFontInfo(99).iSize, 12);  // missing ids fall back to the default font
    // This manager has loaded no layout of its own, so both the numbered font and the default font
    // can only come from the copy.
    CPaintManagerUI popup;
    popup.CopyFontsFrom(pm);
    EXPECT_EQ(popup.GetFontInfo(1).iSize, 16);
    EXPECT_EQ(popup.GetDefaultFontInfo().sFontName, CDuiString(u"Noto Sans"));

    auto* root = static_cast<CContainerUI*>(pm.GetRoot());
    ASSERT_EQ(root->GetCount(), 4);  // caption bar, two included rows, the styled button
    EXPECT_EQ(root->GetItemAt(1)->GetFixedHeight(), 20);
    EXPECT_EQ(CDuiString(root->GetItemAt(2)->GetClass()), CDuiString(u"HorizontalLayoutUI"));
    auto* close = static_cast<CButtonUI*>(pm.FindControl(u"closebtn"));
    EXPECT_EQ(close->GetTextColor(), 0xFF112233u);  // from the Default of its tag
    EXPECT_EQ(close->GetFixedHeight(), 24);
    auto* styled = static_cast<CButtonUI*>(pm.FindControl(u"styled"));
    EXPECT_EQ(styled->GetFixedWidth(), 120);
    EXPECT_EQ(styled->GetTextColor(), 0xFF445566u);  // the style wins over the default
    // A plain file name works as well as an id.
    CDialogBuilder again;
    std::unique_ptr<CControlUI> copy(again.Create(STRINGorID(u"main_window.xml")));
    EXPECT_NE(copy, nullptr);
}

TEST_F(BuilderTest, BadInputGivesNullWithAReason) {
    // One builder serves all the builds in this test, so each message has to be checked before the
    // next build.
    EXPECT_EQ(Build(u"missing.xml"), nullptr);
    EXPECT_NE(builder.GetLastErrorMessage().Find(u"cannot read"), -1);
    EXPECT_EQ(Build(u"broken.xml"), nullptr);
    EXPECT_NE(builder.GetLastErrorMessage().Find(u"not valid XML"), -1);
    // A Window that holds only a Font has no control that could become the root, so the result is
    // null although the XML is well formed.
    EXPECT_EQ(Build(u"<Window size=\"1,1\"><Font id=\"0\"/></Window>"), nullptr);
    // A layout that includes itself stops at the nesting limit instead of recursing forever.
    auto looped = Build(u"self_include.xml");
    // Unlike the failures above, reaching the nesting limit still returns a tree and leaves a
    // message. A non-null result therefore does not mean that the whole layout was built.
    ASSERT_NE(looped, nullptr);
    EXPECT_NE(builder.GetLastErrorMessage().Find(u"too deeply"), -1);
}

TEST_F(BuilderTest, AttributesSetTheControlProperties) {
    auto root = Build(
        uR"(<Button name="b" text="t" tooltip="tip" userdata="{&quot;a&quot;:1}"
        bkcolor="#FF00FF00" bkimage="file='bk.png'" width="10" height="20" padding="1,2,3,4"
        enabled="false" visible="false" mouse="false" ischangercolor="true" changercolor="#00FF00"
        changeralpha="300" usertooltitle="T" usertooltext="X" hotimage="h.png" align="left"
        valign="bottom" endellipsis="true" textpadding="2,0,2,0" font="3"/>)");
    auto* b = static_cast<CButtonUI*>(root.get());
    EXPECT_EQ(b->GetName(), CDuiString(u"b"));
    EXPECT_EQ(b->GetText(), CDuiString(u"t"));
    EXPECT_EQ(b->GetToolTip(), CDuiString(u"tip"));
    // The &quot; entities in the layout are decoded before the attribute is stored, so user data
    // can carry JSON.
    EXPECT_EQ(b->GetUserData(), CDuiString(u"{\"a\":1}"));
    EXPECT_EQ(b->GetBkColor(), 0xFF00FF00u);
    EXPECT_EQ(b->GetBkImage(), CDuiString(u"file='bk.png'"));
    EXPECT_EQ(b->GetFixedWidth(), 10);
    EXPECT_EQ(b->GetFixedHeight(), 20);
    EXPECT_EQ(b->GetPadding(), (RECT{1, 2, 3, 4}));
    EXPECT_FALSE(b->IsEnabled());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_FALSE(b->IsMouseEnabled());
    EXPECT_TRUE(b->IsChangerColor());
    // The six digits are kept as written. No opaque alpha is added, where ParseColour would give
    // 0xFF00FF00, and the bytes are not put in changer order, where green would be 0xFF0000.
    EXPECT_EQ(b->GetChangerColor(), 0x00FF00u);
    EXPECT_EQ(b->GetChangerAlpha(), 255);  // clamped
    EXPECT_EQ(b->GetUserToolTitle(), CDuiString(u"T"));
    EXPECT_EQ(b->GetUserToolText(), CDuiString(u"X"));
    EXPECT_EQ(b->GetHotImage(), CDuiString(u"h.png"));
    // The whole style word is compared, so an alignment flag left over from a default would fail
    // here. DT_SINGLELINE is expected although no attribute asks for it.
    EXPECT_EQ(b->GetTextStyle(), DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(b->GetTextPadding(), (RECT{2, 0, 2, 0}));
    EXPECT_EQ(b->GetFont(), 3);
}

TEST(AttributeList, ParsesQuotedPairsAndStopsAtTheFirstMalformedOne) {
    CLabelUI label;
    // A doubled quote is not an escape. The text value ends at the second quote, and the remaining
    // 's' has no name in front of it, so parsing stops there, before width and the second text are
    // reached.
    label.ApplyAttributeList(uR"(name="n" text='it''s' width = "5" bad text="never")");
    EXPECT_EQ(label.GetName(), CDuiString(u"n"));
    EXPECT_EQ(label.GetText(), CDuiString(u"it"));
    EXPECT_EQ(label.GetFixedWidth(), 0);  // after the malformed pair nothing applies
}

TEST(ColourWords, ParseAndChangerOrder) {
    EXPECT_EQ(ParseColour(u"#FF1E90FF"), 0xFF1E90FFu);
    EXPECT_EQ(ParseColour(u"#1e90ff"), 0xFF1E90FFu);  // six digits are opaque
    // The 0x prefix is accepted like #, and eight digits keep their own alpha, here 0x80.
    EXPECT_EQ(ParseColour(u"0x80000000"), 0x80000000u);
    // A non-hex digit, too many digits and an empty string all give 0. That is also the value of
    // fully transparent black, so a caller cannot tell the two apart.
    EXPECT_EQ(ParseColour(u"#GG0000"), 0u);
    EXPECT_EQ(ParseColour(u"#123456789"), 0u);
    EXPECT_EQ(ParseColour(u""), 0u);
    // red + blue * 256 + green * 65536
    EXPECT_EQ(MakeChangerWord(0x11, 0x22, 0x33), 0x223311u);
    // In 0x223311 the low byte 0x11 is red, the middle 0x33 blue and the high 0x22 green;
    // converting back restores the usual order and adds opaque alpha.
    EXPECT_EQ(ChangerWordToArgb(MakeChangerWord(0x11, 0x22, 0x33)), 0xFF112233u);
}

}  // namespace
}  // namespace dui
