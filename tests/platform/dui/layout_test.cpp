// The layout engine: fixed and stretch sizes, padding, inset, child padding and alignment,
// floating children, visibility, DPI scaling, tab pages and scrolling.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/dui/dialog_builder.h"
#include "platform/dui/layouts.h"
#include "platform/dui/paint_manager.h"

namespace dui {
namespace {

// Checks the layout engine by building control trees from markup, giving the root a rectangle and
// comparing where the children end up. A table covers the placement rules, one tree per row.
// Separate tests follow DPI scaling, tab selection, scrolling and child ownership through a series
// of changes. Setting the root's position lays out the tree at once, so child rectangles can be
// read straight after it.
struct Expect {
    const char16_t* name;
    RECT rc;
};

// One row of the table. The root rectangle is what the tree is laid out in, and the expected
// rectangles use the same coordinates as the root, not offsets from it.
struct LayoutCase {
    const char* label;
    const char16_t* xml;
    RECT root;
    std::vector<Expect> expected;
};

// Takes ownership of the tree the builder returns. The manager may be null for trees that need no
// scaling; a test that depends on DPI passes its own.
std::unique_ptr<CControlUI> Build(const char16_t* xml, CPaintManagerUI* pm = nullptr) {
    CDialogBuilder builder;
    return std::unique_ptr<CControlUI>(builder.Create(STRINGorID(xml), nullptr, nullptr, pm));
}

// The root must be a container, since the interface result is used at once. The search reaches
// nested children as well, as the nested_layouts row needs.
CControlUI* Child(CControlUI* root, const char16_t* name) {
    return static_cast<CContainerUI*>(root->GetInterface(u"Container"))->FindSubControl(name);
}

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, PlacesChildren) {
    const LayoutCase& c = GetParam();
    auto root = Build(c.xml);
    ASSERT_NE(root, nullptr);
    // Runs the layout for the whole tree.
    root->SetPos(c.root);
    for (const Expect& e : c.expected) {
        CControlUI* child = Child(root.get(), e.name);
        ASSERT_NE(child, nullptr) << CDuiString(e.name).ToUtf8();
        EXPECT_EQ(child->GetPos(), e.rc) << CDuiString(e.name).ToUtf8();
    }
}

// In the first row, 300 less the insets leaves 280. Two gaps take 10, the fixed heights 80 and the
// padding 5, so b stretches over 185, from 65 to 250. An odd pixel goes to the last stretch child:
// 101 splits into 50 and 51. With limits, both children start from a share of 50, a is cut to 10
// and b raised to 80, and the last 10 pixels stay empty. A floating child's pos counts from the
// parent's corner, so 10,20 in a parent at 100,100 gives 110,120.
const LayoutCase kCases[] = {
    {"vertical_fixed_stretch_padding_inset",
     uR"(<VerticalLayout inset="10,10,10,10" childpadding="5">
           <Control name="a" height="50"/>
           <Control name="b"/>
           <Control name="c" height="30" padding="0,5,0,0"/>
         </VerticalLayout>)",
     {0, 0, 100, 300},
     {{u"a", {10, 10, 90, 60}}, {u"b", {10, 65, 90, 250}}, {u"c", {10, 260, 90, 290}}}},
    {"vertical_stretch_remainder_goes_to_last",
     uR"(<VerticalLayout><Control name="a"/><Control name="b"/></VerticalLayout>)",
     {0, 0, 10, 101},
     {{u"a", {0, 0, 10, 50}}, {u"b", {0, 50, 10, 101}}}},
    {"vertical_hidden_children_take_no_room",
     uR"(<VerticalLayout childpadding="4"><Control name="a" height="20"/>
           <Control name="h" height="500" visible="false"/><Control name="b" height="20"/>
         </VerticalLayout>)",
     {0, 0, 50, 100},
     {{u"a", {0, 0, 50, 20}}, {u"b", {0, 24, 50, 44}}}},
    {"vertical_block_centred_and_children_aligned",
     uR"(<VerticalLayout childvalign="vcenter" childalign="center">
           <Control name="a" width="20" height="20"/><Control name="b" height="20"/>
         </VerticalLayout>)",
     {0, 0, 100, 100},
     {{u"a", {40, 30, 60, 50}}, {u"b", {0, 50, 100, 70}}}},
    {"vertical_block_at_bottom_right",
     uR"(<VerticalLayout childvalign="bottom" childalign="right">
           <Control name="a" width="20" height="20" padding="0,0,5,0"/>
         </VerticalLayout>)",
     {0, 0, 100, 100},
     {{u"a", {75, 80, 95, 100}}}},
    {"vertical_stretch_respects_min_and_max",
     uR"(<VerticalLayout><Control name="a" maxheight="10"/><Control name="b" minheight="80"/>
         </VerticalLayout>)",
     {0, 0, 10, 100},
     {{u"a", {0, 0, 10, 10}}, {u"b", {0, 10, 10, 90}}}},
    {"horizontal_fixed_stretch_and_vertical_centre",
     uR"(<HorizontalLayout childpadding="10" childvalign="vcenter" inset="5,0,5,0">
           <Control name="a" width="40" height="20"/><Control name="b"/>
           <Control name="c" width="30"/>
         </HorizontalLayout>)",
     {0, 0, 200, 60},
     {{u"a", {5, 20, 45, 40}}, {u"b", {55, 0, 155, 60}}, {u"c", {165, 0, 195, 60}}}},
    {"horizontal_block_right_aligned",
     uR"(<HorizontalLayout childalign="right"><Control name="a" width="30"/>
           <Control name="b" width="20"/></HorizontalLayout>)",
     {0, 0, 100, 10},
     {{u"a", {50, 0, 80, 10}}, {u"b", {80, 0, 100, 10}}}},
    {"float_children_sit_at_pos_and_take_no_room",
     uR"(<HorizontalLayout><Control name="f" float="true" pos="10,20,40,30"/>
           <Control name="a"/></HorizontalLayout>)",
     {100, 100, 200, 150},
     {{u"f", {110, 120, 140, 130}}, {u"a", {100, 100, 200, 150}}}},
    {"nested_layouts",
     uR"(<VerticalLayout><HorizontalLayout name="row" height="30">
           <Control name="x" width="10"/><Control name="y"/></HorizontalLayout>
           <Control name="z"/></VerticalLayout>)",
     {0, 0, 60, 100},
     {{u"row", {0, 0, 60, 30}},
      {u"x", {0, 0, 10, 30}},
      {u"y", {10, 0, 60, 30}},
      {u"z", {0, 30, 60, 100}}}},
    {"plain_container_stacks_children_over_each_other",
     uR"(<Container inset="2,2,2,2"><Control name="a" width="20" height="10" padding="5,5,0,0"/>
           <Control name="b"/></Container>)",
     {0, 0, 100, 50},
     {{u"a", {7, 7, 27, 17}}, {u"b", {2, 2, 98, 48}}}},
    {"content_larger_than_room_overflows_without_scroll",
     uR"(<VerticalLayout><Control name="a" height="80"/><Control name="b" height="80"/>
         </VerticalLayout>)",
     {0, 0, 10, 100},
     {{u"a", {0, 0, 10, 80}}, {u"b", {0, 80, 10, 160}}}},
};

// The label becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutTable, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.label); });

TEST(Layout, SizesScaleWithTheManagersDpi) {
    CPaintManagerUI pm;
    // Set before the tree is built and laid out; 144 against the base of 96 scales by 1.5.
    pm.SetDPI(144);
    auto root = Build(
        uR"(<VerticalLayout inset="10,10,10,10">
        <Control name="a" height="50" padding="0,4,0,0"/><Control name="b"/></VerticalLayout>)",
        &pm);
    ASSERT_NE(root, nullptr);
    // The manager takes over the tree, so from here on the root is reached through it and the
    // local pointer is empty.
    pm.AttachDialog(root.release());
    CControlUI* r = pm.GetRoot();
    r->SetPos(RECT{0, 0, 300, 300});
    // The inset of 10 becomes 15, the padding of 4 becomes 6 and the height of 50 becomes 75: top
    // 15 + 6 = 21, bottom 21 + 75 = 96.
    EXPECT_EQ(pm.FindControl(u"a")->GetPos(), (RECT{15, 21, 285, 96}));
    EXPECT_EQ(pm.FindControl(u"b")->GetPos(), (RECT{15, 96, 285, 285}));
    // Getters answer scaled values; setters take 96-DPI ones.
    EXPECT_EQ(pm.FindControl(u"a")->GetFixedHeight(), 75);
    EXPECT_EQ(static_cast<CContainerUI*>(r)->GetInset(), (RECT{15, 15, 15, 15}));
}

TEST(TabLayout, ShowsOnePageAndFollowsRemovals) {
    auto root = Build(
        uR"(<TabLayout selectedid="1"><Control name="p0"/><Control name="p1"/>
        <Control name="p2"/></TabLayout>)");
    auto* tab = static_cast<CTabLayoutUI*>(root->GetInterface(u"TabLayout"));
    ASSERT_NE(tab, nullptr);
    // The selectedid from the markup takes effect although the pages are added one after another.
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_FALSE(tab->GetItemAt(0)->IsVisible());
    EXPECT_TRUE(tab->GetItemAt(1)->IsVisible());
    EXPECT_FALSE(tab->GetItemAt(2)->IsVisible());

    EXPECT_TRUE(tab->SelectItem(2));
    EXPECT_FALSE(tab->GetItemAt(1)->IsVisible());
    EXPECT_TRUE(tab->GetItemAt(2)->IsVisible());
    // An index outside the pages is refused and leaves the selection as it was.
    EXPECT_FALSE(tab->SelectItem(3));
    EXPECT_FALSE(tab->SelectItem(-1));
    EXPECT_EQ(tab->GetCurSel(), 2);

    tab->SetPos(RECT{0, 0, 50, 40});
    // The visible page gets the whole area of the tab control.
    EXPECT_EQ(tab->GetItemAt(2)->GetPos(), (RECT{0, 0, 50, 40}));

    // Removing a page before the current one keeps the same page current.
    EXPECT_TRUE(tab->RemoveAt(0));
    // The current page moved from index 2 to 1, so the index has to change for the page to stay
    // the same.
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_TRUE(tab->GetItemAt(1)->IsVisible());
    // Removing the current page shows a neighbour.
    EXPECT_TRUE(tab->RemoveAt(1));
    // The remaining page is p1, hidden since the switch to page 2, so it must be made visible
    // again.
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(tab->GetItemAt(0)->IsVisible());
    // Inserting before the current page moves the current index with it.
    auto* inserted = new CControlUI;
    EXPECT_TRUE(tab->AddAt(inserted, 0));
    EXPECT_EQ(tab->GetCurSel(), 1);
    // A page added next to a current one starts hidden, or two pages would show at once.
    EXPECT_FALSE(inserted->IsVisible());
    tab->RemoveAll();
    // With no pages left there is no selection, reported as -1.
    EXPECT_EQ(tab->GetCurSel(), -1);
}

TEST(ContainerScroll, LinesPagesAndEnsureVisible) {
    auto root = Build(
        uR"(<VerticalLayout vscrollbar="true" scrollstepsize="15">
        <Control name="c0" height="40"/><Control name="c1" height="40"/>
        <Control name="c2" height="40"/><Control name="c3" height="40"/>
        <Control name="c4" height="40"/></VerticalLayout>)");
    auto* list = static_cast<CContainerUI*>(root->GetInterface(u"Container"));
    list->SetPos(RECT{0, 0, 50, 100});
    // Five children of 40 make 200, and 100 of that does not fit.
    EXPECT_EQ(list->GetScrollRange().cy, 100);
    EXPECT_EQ(list->GetScrollPos().cy, 0);

    list->LineDown();
    EXPECT_EQ(list->GetScrollPos().cy, 15);
    // Scrolling moves the children themselves, so their positions can be negative.
    EXPECT_EQ(list->GetItemAt(0)->GetPos().top, -15);
    list->LineUp();
    list->LineUp();
    EXPECT_EQ(list->GetScrollPos().cy, 0);  // clamped at the top
    list->EndDown();
    EXPECT_EQ(list->GetScrollPos().cy, 100);
    EXPECT_EQ(list->GetItemAt(4)->GetPos().bottom, 100);
    list->PageDown();
    EXPECT_EQ(list->GetScrollPos().cy, 100);  // clamped at the bottom

    list->HomeUp();
    // c3 spans 120 to 160 at the top position. The list scrolls just far enough, by 60, to bring
    // its lower edge to 100.
    list->EnsureVisibleControl(list->GetItemAt(3));
    EXPECT_EQ(list->GetItemAt(3)->GetPos().bottom, 100);
    list->EnsureVisibleControl(list->GetItemAt(0));
    EXPECT_EQ(list->GetScrollPos().cy, 0);

    // The wheel scrolls a container that can scroll; a child's wheel bubbles up to it.
    TEventUI wheel;
    wheel.Type = UIEVENT_SCROLLWHEEL;
    wheel.wParam = SB_LINEDOWN;
    // The event goes straight to a child that has no use for it, and one step of 15 arrives at the
    // list.
    list->GetItemAt(1)->Event(wheel);
    EXPECT_EQ(list->GetScrollPos().cy, 15);

    // Shrinking the content clamps the position.
    list->RemoveAt(4);
    // Removing from the back keeps the lower indexes valid.
    list->RemoveAt(3);
    list->RemoveAt(2);
    // Lays out again with two children, 80 high in a room of 100. Nothing is left to scroll, so
    // the position of 15 from the wheel has to fall to 0.
    list->SetPos(RECT{0, 0, 50, 100});
    EXPECT_EQ(list->GetScrollRange().cy, 0);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST(Container, ChildrenAddInsertMoveAndRemove) {
    CVerticalLayoutUI box;
    // Children are created with new because the box owns them once it accepts them.
    auto* a = new CControlUI;
    auto* b = new CControlUI;
    auto* c = new CControlUI;
    EXPECT_TRUE(box.Add(a));
    EXPECT_TRUE(box.Add(c));
    EXPECT_TRUE(box.AddAt(b, 1));
    // On the stack on purpose: a refused child is never destroyed by the box.
    CControlUI stray;
    EXPECT_FALSE(box.AddAt(&stray, 9));  // out of range: refused, still the caller's
    EXPECT_FALSE(box.Add(a));            // already a child
    EXPECT_EQ(box.GetItemIndex(b), 1);
    EXPECT_EQ(b->GetParent(), &box);
    // Moves c from the last place to the first, giving the order c, a, b.
    EXPECT_TRUE(box.SetItemIndex(c, 0));
    EXPECT_EQ(box.GetItemAt(0), c);
    EXPECT_TRUE(box.Remove(b, true));  // detached, not destroyed
    EXPECT_EQ(box.GetCount(), 2);
    // A detached child belongs to the caller again, who has to delete it.
    delete b;
    EXPECT_FALSE(box.RemoveAt(5));
    // Destroys the two children still in the box.
    box.RemoveAll();
    EXPECT_EQ(box.GetCount(), 0);
}

}  // namespace
}  // namespace dui
