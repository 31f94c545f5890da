// Status bytes turned into what the battery display and the key cover show.
#include "pages/builtin_status.h"

#include <algorithm>

namespace pages {

// Maps raw status bytes to display values without keeping state: battery charge and picture, the
// key cover to store, and the phone's language key. Missing or short battery status gives the
// default view, with `known` false.
BatteryView BatteryViewOf(std::optional<std::span<const win::BYTE>> status, bool wireless) {
    BatteryView view;
    if (!status || status->size() < 2)
        return view;
    view.known = true;
    view.percent = std::min<int>((*status)[0], 100);
    view.progress = 100 - view.percent;
    switch ((*status)[1]) {
        case 0:
            view.chargeImage = u"file='power/powered.png'";
            view.showProgress = true;
            break;
        case 1:
            view.chargeImage =
                wireless ? u"file='power/wuxian_powering.png'" : u"file='power/powering.png'";
            // Wireless charging is the one known state that hides the progress bar.
            view.showProgress = !wireless;
            break;
        case 2:
            view.chargeImage = u"file='power/power.png'";
            view.showProgress = true;
            break;
        default:
            break;
    }
    return view;
}

// The clamp comes before the comparison: a report of 7 becomes 3, and with 3 already stored the
// result is empty, so the caller stores nothing.
std::optional<int> CoverAfterReport(int stored, win::BYTE reported) {
    if (reported == 0)
        return std::nullopt;
    const int cover = reported > 4 ? 3 : reported;
    if (cover == stored)
        return std::nullopt;
    return cover;
}

const char16_t* PhoneTypeName(win::BYTE type) {
    switch (type) {
        case 1:
            return u"Phone_type_iphone";
        case 2:
            return u"Phone_type_samsung";
        case 3:
            return u"Phone_type_other";
        default:
            return u"Phone_type_no_device";
    }
}

}  // namespace pages
