// Colour parsing for layout attributes.
#include "platform/dui/colour.h"

namespace dui {

// Reads a layout colour digit by digit into an ARGB word, giving 0 for malformed text.
DWORD ParseColour(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == u'#') {
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        text.remove_prefix(2);
    }
    // Eight hex digits fill the 32 bits; a ninth would push the first one out.
    if (text.empty() || text.size() > 8)
        return 0;
    DWORD value = 0;
    for (char16_t c : text) {
        int digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            return 0;
        }
        value = (value << 4) | static_cast<DWORD>(digit);
    }
    // Up to six digits leave no room for alpha, so "1E90FF" becomes 0xFF1E90FF.
    if (text.size() <= 6)
        value |= 0xFF000000;
    return value;
}

}  // namespace dui
