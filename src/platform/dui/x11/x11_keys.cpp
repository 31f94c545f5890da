// Key symbol and key code tables.
#include "platform/dui/x11/x11_keys.h"

#include <X11/keysym.h>

namespace dui::x11 {

namespace {

// Translates X key symbols and key codes into virtual-key codes, set-1 scan codes, key message
// parameters and typed characters. TranslateKey makes two independent lookups: the symbol gives
// the virtual key, so it follows the keyboard layout, and the key code gives the scan code, so it
// follows the physical key. The resulting KeyInfo goes on to KeyMessageParam, which uses its scan
// code and extended flag but not its virtual key. KeysymToChar stands apart and works from a
// symbol alone. Nothing here keeps state; the tables are constant.
struct SymVk {
    unsigned long sym;
    win::UINT vk;
};

// Several symbols share one code: both Shift keys give 0x10, and the keypad's Home gives the same
// 0x24 as the main one. What tells such keys apart is the scan code and extended flag, not this
// table. Letters, digits and F1 to F24 are absent because VirtualKey computes them.
constexpr SymVk kSymbols[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},          {XK_ISO_Left_Tab, 0x09},
    {XK_Return, 0x0D},      {XK_KP_Enter, 0x0D},     {XK_Shift_L, 0x10},
    {XK_Shift_R, 0x10},     {XK_Control_L, 0x11},    {XK_Control_R, 0x11},
    {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},        {XK_ISO_Level3_Shift, 0x12},
    {XK_Pause, 0x13},       {XK_Caps_Lock, 0x14},    {XK_Escape, 0x1B},
    {XK_space, 0x20},       {XK_Prior, 0x21},        {XK_Next, 0x22},
    {XK_End, 0x23},         {XK_Home, 0x24},         {XK_Left, 0x25},
    {XK_Up, 0x26},          {XK_Right, 0x27},        {XK_Down, 0x28},
    {XK_Print, 0x2C},       {XK_Insert, 0x2D},       {XK_Delete, 0x2E},
    {XK_Super_L, 0x5B},     {XK_Super_R, 0x5C},      {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},       {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},   {XK_KP_Divide, 0x6F},
    {XK_KP_Home, 0x24},     {XK_KP_Up, 0x26},        {XK_KP_Prior, 0x21},
    {XK_KP_Left, 0x25},     {XK_KP_Begin, 0x0C},     {XK_KP_Right, 0x27},
    {XK_KP_End, 0x23},      {XK_KP_Down, 0x28},      {XK_KP_Next, 0x22},
    {XK_KP_Insert, 0x2D},   {XK_KP_Delete, 0x2E},    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},    {XK_equal, 0xBB},
    {XK_comma, 0xBC},       {XK_minus, 0xBD},        {XK_period, 0xBE},
    {XK_slash, 0xBF},       {XK_grave, 0xC0},        {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},   {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
    {XK_less, 0xE2},
};

// Contiguous symbol ranges are computed first, then the table is searched. Both cases of a letter
// give the same key: XK_c and XK_C are each 2 past the start of their range, so both give 'A' + 2
// = 0x43.
win::UINT VirtualKey(unsigned long sym) {
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<win::UINT>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z)
        return static_cast<win::UINT>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<win::UINT>('0' + (sym - XK_0));
    // Keypad digits have codes of their own: XK_KP_5 gives 0x65, while the 5 of the main row gives
    // 0x35.
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<win::UINT>(0x60 + (sym - XK_KP_0));
    if (sym >= XK_F1 && sym <= XK_F24)
        return static_cast<win::UINT>(0x70 + (sym - XK_F1));
    for (const SymVk& entry : kSymbols) {
        if (entry.sym == sym)
            return entry.vk;
    }
    return 0;
}

// One row for a key whose set-1 code can't be taken from its evdev number; `evdev` is the X key
// code less 8.
struct CodeScan {
    unsigned evdev;
    win::UINT scan;
    bool extended;
};

// Codes past the first block, where evdev and set 1 part ways.
constexpr CodeScan kExtendedCodes[] = {
    {89, 0x73, false},   // ro
    {92, 0x79, false},   // henkan
    {93, 0x70, false},   // katakana / hiragana
    {94, 0x7B, false},   // muhenkan
    {96, 0x1C, true},    // keypad enter
    {97, 0x1D, true},    // right control
    {98, 0x35, true},    // keypad divide
    {99, 0x37, true},    // print screen
    {100, 0x38, true},   // right alt
    {102, 0x47, true},   // home
    {103, 0x48, true},   // up
    {104, 0x49, true},   // page up
    {105, 0x4B, true},   // left
    {106, 0x4D, true},   // right
    {107, 0x4F, true},   // end
    {108, 0x50, true},   // down
    {109, 0x51, true},   // page down
    {110, 0x52, true},   // insert
    {111, 0x53, true},   // delete
    {119, 0x45, false},  // pause
    {121, 0x7E, false},  // keypad comma
    {122, 0x72, false},  // hangeul
    {123, 0x71, false},  // hanja
    {124, 0x7D, false},  // yen
    {125, 0x5B, true},   // left windows
    {126, 0x5C, true},   // right windows
    {127, 0x5D, true},   // menu
    {183, 0x64, false}, {184, 0x65, false}, {185, 0x66, false}, {186, 0x67, false},
    {187, 0x68, false}, {188, 0x69, false}, {189, 0x6A, false}, {190, 0x6B, false},
    {191, 0x6C, false}, {192, 0x6D, false}, {193, 0x6E, false}, {194, 0x76, false},  // F13-F24
};

}  // namespace

KeyInfo TranslateKey(unsigned long keysym, unsigned keycode) {
    KeyInfo key;
    key.vk = VirtualKey(keysym);
    // Below 8 the unsigned subtraction would wrap to a huge number. The virtual key is already
    // set, so the caller still gets it, with scan code 0.
    if (keycode < 8)
        return key;
    const unsigned evdev = keycode - 8;
    // Key code 38 is evdev 30 and so scan 0x1E. Codes 0, 84 and 85 are kept out and have no row in
    // the table either, so they end with scan code 0.
    if (evdev >= 1 && evdev <= 88 && evdev != 84 && evdev != 85) {
        // The first block of evdev codes is the set-1 make code itself.
        key.scan = evdev;
        // Num Lock and right Shift come with the extended flag, as a low-level key hook reports
        // them; that flag is what tells them from Pause and left Shift.
        key.extended = evdev == 69 || evdev == 54;
        return key;
    }
    // The extended flag separates keys that share a make code: the up arrow (evdev 103) becomes
    // 0x48 extended, keypad 8 (evdev 72) 0x48 without the flag.
    for (const CodeScan& entry : kExtendedCodes) {
        if (entry.evdev == evdev) {
            key.scan = entry.scan;
            key.extended = entry.extended;
            break;
        }
    }
    return key;
}

// Releasing the up arrow (scan 0x48, extended) gives 1 + 0x00480000 + 0x01000000 + 0x40000000 +
// 0x80000000 = 0xC1480001.
win::LPARAM KeyMessageParam(const KeyInfo& key, bool up, bool repeat) {
    unsigned long param = 1;
    // The mask keeps the scan code within bits 16 to 23, so it can't spill into the extended flag
    // at bit 24.
    param |= static_cast<unsigned long>(key.scan & 0xFF) << 16;
    if (key.extended)
        param |= 1ul << 24;
    // A key being released was down before, so the previous-state bit is set on every key-up,
    // whatever `repeat` says.
    if (repeat || up)
        param |= 1ul << 30;
    if (up)
        param |= 1ul << 31;
    return static_cast<win::LPARAM>(param);
}

char32_t KeysymToChar(unsigned long keysym) {
    switch (keysym) {
        case XK_BackSpace:
            return 0x08;
        case XK_Tab:
        case XK_ISO_Left_Tab:
            return 0x09;
        case XK_Return:
        case XK_KP_Enter:
            return 0x0D;
        case XK_Escape:
            return 0x1B;
        default:
            break;
    }
    // Latin-1 symbols have the value of their character. The gap from 0x7F to 0x9F holds control
    // codes, which are not typed text.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<char32_t>(keysym);
    // Unicode symbols are the code point plus 0x01000000: 0x010020AC gives U+20AC. The upper bound
    // is the last code point, U+10FFFF.
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF)
        return static_cast<char32_t>(keysym - 0x01000000);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<char32_t>(U'0' + (keysym - XK_KP_0));
    switch (keysym) {
        case XK_KP_Space:
            return U' ';
        case XK_KP_Multiply:
            return U'*';
        case XK_KP_Add:
            return U'+';
        case XK_KP_Subtract:
            return U'-';
        case XK_KP_Decimal:
            return U'.';
        case XK_KP_Divide:
            return U'/';
        default:
            return 0;
    }
}

}  // namespace dui::x11
