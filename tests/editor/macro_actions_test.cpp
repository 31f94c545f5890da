// The macro event rules: what a key or button becomes, how a file's event is shown, delays as the
// files hold them, and name comparison.
#include "editor/macro_actions.h"

#include <gtest/gtest.h>

#include "editor/macro_name_compare.h"
#include "profile/json_file.h"
#include "ui/text_with_number.h"

namespace editor {
namespace {

TEST(MacroActions, KeysAndButtonsBecomeEvents) {
    // The arguments are scan code, extended flag and pressed. The event does not keep the scan
    // code: 0x1E turns into button 0x04, the value that the file events below show as
    // keyboard_key_A.
    const auto a = KeyEventOf(0x1E, false, true);
    // Stops the test when no event came back, because the lines after it dereference the optional.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, kEventKey);
    EXPECT_EQ(a->button, 0x04);
    EXPECT_TRUE(a->down);
    const auto rightShift = KeyEventOf(0x36, true, false);
    ASSERT_TRUE(rightShift);
    EXPECT_EQ(rightShift->type, kEventModifier);
    EXPECT_EQ(rightShift->button, 0x20);
    EXPECT_FALSE(KeyEventOf(0x36, false, true));  // right Shift always carries its flag
    EXPECT_FALSE(KeyEventOf(0x5E, false, true));  // not a key of the table

    struct Case {
        win::UINT message;
        win::WORD xButton;
        int button;  // -1: dropped
        bool down;
    };
    // Buttons are single bits: left 1, right 2, middle 4, back 8, forward 16. Both side buttons
    // share one message, so xButton tells them apart: 1 gives 8 and 2 gives 16, while 3 names
    // neither and the event is dropped.
    const Case cases[] = {
        {0x0201, 0, 1, true},   {0x0205, 0, 2, false}, {0x0207, 0, 4, true},
        {0x020B, 2, 16, true},  {0x020C, 1, 8, false}, {0x020B, 3, -1, false},
        {0x0200, 0, -1, false},  // a move is no button
    };
    for (const Case& c : cases) {
        const auto event = MouseEventOf(c.message, c.xButton);
        ASSERT_EQ(event.has_value(), c.button >= 0) << std::hex << c.message;
        if (event) {
            EXPECT_EQ(event->button, c.button);
            EXPECT_EQ(event->type, kEventMouseButton);
            EXPECT_EQ(event->down, c.down);
        }
    }
}

TEST(MacroActions, FileEventsShowTheirNames) {
    struct Case {
        const char* json;
        const char16_t* style;
        const char16_t* name;
        const char16_t* actionText;
    };
    // The meaning of Button depends on Type: a key code for 10, a modifier bit for 9, a mouse
    // button bit for 1, and a distance for the moves 4 and 5, which appears as the action text. An
    // unknown key such as 250 keeps its style with an empty name; an unknown type such as 77 has
    // no style either.
    const Case cases[] = {
        {R"({"Action":"down","Type":10,"Button":4})", u"macro_label_keyboard_style",
         u"keyboard_key_A", u""},
        {R"({"Action":"up","Type":10,"Button":250})", u"macro_label_keyboard_style", u"", u""},
        {R"({"Action":"down","Type":9,"Button":2})", u"macro_label_keyboard_style",
         u"keyboard_key_LShift", u""},
        {R"({"Action":"down","Type":1,"Button":16})", u"macro_label_mouse_style",
         u"mouse_key_forward", u""},
        {R"({"Action":"up","Type":1,"Button":8})", u"macro_label_mouse_style", u"mouse_key_back",
         u""},
        {R"({"Action":"down","Type":4,"Button":25})", u"macro_label_mouse_style",
         u"mouse_move_to_left_text", u"25"},
        {R"({"Action":"up","Type":5,"Button":3})", u"macro_label_mouse_style",
         u"mouse_move_to_down_text", u"3"},
        {R"({"Action":"down","Type":2,"Button":1})", u"macro_label_mouse_style", u"", u""},
        {R"({"Action":"down","Type":77,"Button":1})", nullptr, u"", u""},
    };
    for (const Case& c : cases) {
        Json::Value event;
        ASSERT_TRUE(profile::ParseJsonText(c.json, event));
        const EventRowLook look = LookOfEvent(event);
        // The null style needs its own branch, since a string_view cannot be built from a null
        // pointer.
        if (c.style == nullptr)
            EXPECT_EQ(look.pszNameStyle, nullptr) << c.json;
        else
            EXPECT_EQ(std::u16string_view(look.pszNameStyle), c.style) << c.json;
        EXPECT_EQ(look.strName, c.name) << c.json;
        EXPECT_EQ(look.strActionText, c.actionText) << c.json;
    }
}

TEST(MacroActions, DelaysAsTheRowsShowThem) {
    // Delays may be text or numbers. Text is read as decimal, so "0012" is 12 and not octal;
    // "70000" is cut to 65535, and "-5" lands on that upper limit too, not on 0. Text without
    // digits and a null value count as 0.
    const std::pair<Json::Value, int> cases[] = {
        {Json::Value("250"), 250},  {Json::Value("0012"), 12},
        {Json::Value("abc"), 0},    {Json::Value("70000"), 65535},
        {Json::Value("-5"), 65535}, {Json::Value(1000), 1000},
        {Json::Value(), 0},
    };
    for (const auto& [delay, shown] : cases)
        EXPECT_EQ(EventDelay(delay), shown) << delay.toStyledString();
    MacroEvent event;
    event.down = true;
    event.button = 4;
    event.type = kEventKey;
    // The limit holds for writing as well: 90000 is stored as 65535, and as text, the form in
    // which the macro files hold a delay.
    const Json::Value object = MakeEventObject(event, 90000);
    EXPECT_EQ(object["Delay"].asString(), "65535");
    EXPECT_EQ(object["Action"].asString(), "down");
}

TEST(MacroNames, CaseIsIgnoredInEveryScriptWeFold) {
    EXPECT_TRUE(SameMacroName(u"Reload", u"rELOAD"));
    EXPECT_TRUE(SameMacroName(u"ÉCLAIR", u"éclair"));
    EXPECT_TRUE(SameMacroName(u"ŁÓDŹ", u"łódź"));
    EXPECT_TRUE(SameMacroName(u"ΑΛΦΑ", u"αλφα"));
    // The distance between capital and small letters varies inside one script: Ё and ё are 0x50
    // apart, Ж and ж 0x20, so a single offset for Cyrillic would fail here.
    EXPECT_TRUE(SameMacroName(u"ЁЖИК", u"ёжик"));
    EXPECT_TRUE(SameMacroName(u"ＡＢＣ", u"ａｂｃ"));
    EXPECT_FALSE(SameMacroName(u"宏一", u"宏二"));
    EXPECT_FALSE(SameMacroName(u"ab", u"abc"));
    // These two capitals are neighbours, U+0178 and U+0179. A fold that pairs each even code point
    // with the next one would wrongly call them equal.
    EXPECT_FALSE(SameMacroName(u"Ÿ", u"Ź"));
}

TEST(TextWithNumber, OnlyOneIntegerIsEverSubstituted) {
    EXPECT_EQ(ui::TextWithNumber(u"at most %d macros", 50), u"at most 50 macros");
    // Other sequences stay as written: the text is no format.
    EXPECT_EQ(ui::TextWithNumber(u"%s %d %d %n", 50), u"%s 50 %d %n");
    // Without a %d the number is dropped and the text returned unchanged.
    EXPECT_EQ(ui::TextWithNumber(u"full", 50), u"full");
}

}  // namespace
}  // namespace editor
