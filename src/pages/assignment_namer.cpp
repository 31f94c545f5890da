// Assignment names from the key name table and the function name lists.
#include "pages/assignment_namer.h"

#include "pages/function_name_lists.h"
#include "pages/key_name_table.h"
#include "profile/key_code.h"

namespace pages {
namespace {

using win::BYTE;
using win::DWORD;

// The masks set how much of a code must match a table row: the type byte alone, type and p1, or
// all three bytes. Bits 24-31 are ignored.
constexpr DWORD kTypeMask = 0xFF0000;
constexpr DWORD kTypeP1Mask = 0xFFFF00;
constexpr DWORD kCodeMask = 0xFFFFFF;
constexpr BYTE kKeyboardKeyType = 0x20;

// The first row whose code equals `code` under `mask`.
template <typename Rows>
const char16_t* Find(const Rows& rows, DWORD code, DWORD mask) {
    // Row order matters where a mask drops bytes: several rows may then match, and the first gives
    // the name.
    for (const auto& row : rows) {
        if ((row.dwCode & mask) == (code & mask))
            return row.pszName;
    }
    return nullptr;
}

// The named modifiers of `modifiers`, lowest bit first, then the key `usage`; empty when none is
// named.
std::u16string Combination(BYTE modifiers, BYTE usage, const LanguageText& text) {
    std::u16string joined;
    auto add = [&](const char16_t* name) {
        // A missing name is skipped before the plus sign is added, so no stray separator appears.
        if (name == nullptr)
            return;
        if (!joined.empty())
            joined += u'+';
        joined += text(name);
    };
    // Relies on the modifiers being the first kModifierRowCount rows of the key table, each with
    // its bit in p1. Reordering that table would change or lose names here.
    for (int row = 0; row < kModifierRowCount; ++row) {
        const auto& modifier = g_KeyNameTable[static_cast<std::size_t>(row)];
        if ((modifiers & profile::KeyCodeP1(modifier.dwCode)) != 0)
            add(modifier.pszName);
    }
    // Usage 0 stands for no key, leaving the modifiers alone. A usage without a row is dropped in
    // the same way, so the result can name less than the code holds.
    if (usage != 0)
        add(Find(g_KeyNameTable, profile::MakeKeyCode(kKeyboardKeyType, 0, usage), kCodeMask));
    return joined;
}

std::optional<std::u16string> Text(const char16_t* name, const LanguageText& text) {
    // Turns a failed lookup into an empty result before the null pointer can reach the
    // translation.
    if (name == nullptr)
        return std::nullopt;
    return text(name);
}

}  // namespace

std::optional<std::u16string> NameAssignment(DWORD code,
                                             std::span<const dui::CDuiString> macroNames,
                                             const LanguageText& text, AssignmentNaming naming) {
    const BYTE type = profile::KeyCodeType(code);
    const BYTE p1 = profile::KeyCodeP1(code);
    const BYTE p2 = profile::KeyCodeP2(code);
    switch (type) {
        case 0x00:
        case kKeyboardKeyType: {
            // Type 0x00 is looked up as a keyboard key: 0x000004 becomes 0x200004. The full code
            // is tried first, so a row that includes p1 wins over a name joined from modifiers and
            // key.
            const DWORD keyboard = profile::MakeKeyCode(kKeyboardKeyType, p1, p2);
            if (const char16_t* name = Find(g_KeyNameTable, keyboard, kCodeMask))
                return text(name);
            std::u16string joined = Combination(p1, p2, text);
            if (joined.empty())
                return std::nullopt;
            return joined;
        }
        case 0x10:
            return Text(Find(g_MouseButtonNames, code, kTypeP1Mask), text);
        case 0x11:
            // The top bit of p2 picks the direction, as the sign of a signed byte would: 0xFF is
            // left, 0x01 is right, and 0 also counts as right.
            return text((p2 & 0x80) != 0 ? u"mouse_key_left_Swing" : u"mouse_key_right_Swing");
        case 0x12:
            return text((p2 & 0x80) != 0 ? u"mouse_key_down_Swing" : u"mouse_key_up_Swing");
        case 0x13:
            return Text(Find(g_DpiFunctionNames, code, kTypeP1Mask), text);
        case 0x14:
            return text(u"mouse_key_fire_key");
        case 0x16:
            // Only the type is compared, so every code of type 0x16 gets the same name; type 0x23
            // searches the same table by its full code.
            return Text(Find(g_MouseFunctionNames, code, kTypeMask), text);
        case 0x22:
            return Text(Find(g_OfficeFunctionNames, code, kCodeMask), text);
        case 0x23:
            return Text(Find(g_MouseFunctionNames, code, kCodeMask), text);
        case 0x30:
            return Text(Find(g_MediaFunctionNames, code, kCodeMask), text);
        case 0x40:
            return Text(Find(g_SystemFunctionNames, code, kCodeMask), text);
        case profile::KEYTYPE_MACRO:
        case profile::KEYTYPE_MACRO_REPEAT:
            // p1 is the index into the list, so an empty list or a macro no longer in it gives no
            // name. The name found is returned as it is, without translation.
            if (p1 >= macroNames.size())
                return std::nullopt;
            return macroNames[p1].str();
        case 0xD0:
            // For a mouse this type reads as the fixed text 关闭; under other naming it is looked up
            // like 0xA0.
            if (naming == AssignmentNaming::kMouse)
                return std::u16string(u"关闭");
            [[fallthrough]];
        case 0xA0: {
            // A match on type and p1 comes first, whatever p2 holds. Failing that, the full code
            // is sought in the key and special tables, and a special name replaces a key name.
            if (const char16_t* name = Find(g_MouseFunctionNames, code, kTypeP1Mask))
                return text(name);
            const char16_t* name = Find(g_KeyNameTable, code, kCodeMask);
            if (const char16_t* special = Find(g_SpecialFunctionNames, code, kCodeMask))
                name = special;
            return Text(name, text);
        }
        // Listed so that they give no name; without these cases they would reach the default and
        // read as 关闭.
        case 0x15:
        case 0x21:
        case 0x50:
        case 0x60:
        case 0xB0:
        case 0xC0:
            return std::nullopt;
        default:
            return std::u16string(u"关闭");
    }
}

}  // namespace pages
