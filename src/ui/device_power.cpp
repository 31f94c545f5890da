// The battery display: level smoothing and the pictures of the status bytes.
#include "ui/device_power.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/dui/controls/progress.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/trace.h"

namespace ui {

// Turns a device's status bytes into level text, bar, charge picture, wireless logo and phone
// type. UpdatePowerState does the work: it copies the bytes, finds the child controls, smooths the
// level against the one last shown and then sets the pictures. SetDeviceType has to come first,
// because the logo and phone type are touched only for types 2 and 3. Found children are kept, and
// missing ones are looked up again at the next call.
dui::CControlUI* CMpDevicePowerUI::Child(dui::CControlUI*& slot, dui::LPCTSTR name) {
    if (slot == nullptr)
        slot = FindSubControl(name);
    return slot;
}

bool CMpDevicePowerUI::Activate() {
    if (!CHorizontalLayoutUI::Activate())
        return false;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, dui::DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CMpDevicePowerUI::SetDeviceType(int type, int subType) {
    m_nDeviceType = type;
    m_nDeviceSubType = subType;
}

void CMpDevicePowerUI::ShowPowerLayout(int show) {
    if (dui::CControlUI* layout = Child(m_pLayout, u"device_power_Layout"))
        layout->SetVisible(show != 0);
}

void CMpDevicePowerUI::UpdatePowerState(const win::BYTE* status, int length, bool firstReading) {
    // The zeroed buffer lets the code below read bytes 0 to 5 whatever the length; input beyond 64
    // bytes is cut off.
    std::array<win::BYTE, 64> bytes{};
    if (status != nullptr && length > 0)
        std::copy_n(status, std::min<int>(length, 64), bytes.begin());

    dui::CControlUI* value = Child(m_pValue, u"device_power_value");
    dui::CControlUI* logo = Child(m_pWirelessLogo, u"device_wuxian_logo");
    dui::CControlUI* bar = Child(m_pProgress, u"device_Power_progress");
    dui::CControlUI* charge = Child(m_pStatus, u"device_power_status");
    dui::CControlUI* phone = Child(m_pPhoneType, u"device_phone_type");
    if (value == nullptr || logo == nullptr || bar == nullptr || charge == nullptr ||
        phone == nullptr) {
        // One missing child skips the whole reading, and the smoothing state stays as it was.
        return;
    }

    int v = bytes[0];
    if (firstReading) {
        m_nShownValue = v;
        m_nChangeCount = 0;
    } else if (std::abs(v - m_nShownValue) > 5) {
        // A jump is believed only once it has come six times in a row.
        if (++m_nChangeCount <= 5) {
            // With 80 shown, five readings of 50 still show 80 and the sixth shows 50. The
            // readings need not be equal, only each more than 5 away from 80; one of 76 would be
            // shown at once and restart the count.
            v = m_nShownValue;
        } else {
            m_nChangeCount = 0;
            m_nShownValue = v;
        }
    } else {
        m_nShownValue = v;
        m_nChangeCount = 0;
    }
    if (m_nShownValue == 0)
        win::OutputDebugStringA("battery display: level 0");

    if (auto* progress = static_cast<dui::CProgressUI*>(bar->GetInterface(u"Progress")))
        progress->SetValue(100 - v);
    // Red starts below 30: a level of 30 is white, 29 is red.
    bar->SetBkColor(v >= 30 ? 0xFFFFFFFF : 0xFFFF0000);
    value->SetText(dui::FormatString(u"%d%s", v, u"%"));

    if (m_nDeviceType == 2)
        logo->SetVisible(bytes[3] != 0);

    static constexpr std::array<const char16_t*, 3> kChargeImages{
        u"file='power/powered.png'", u"file='power/powering.png'", u"file='power/power.png'"};
    // Only states 0 to 2 have a picture; a higher value keeps the earlier one.
    if (bytes[1] < kChargeImages.size()) {
        bar->SetVisible(true);
        charge->SetBkImage(kChargeImages[bytes[1]]);
    }

    if (m_nDeviceType == 3) {
        // One name serves as tool tip key and file name: byte value 3 gives Phone_type_other and
        // power/Phone_type_other.png, while 0 or 4 keeps this default.
        const char16_t* type = u"Phone_type_no_device";
        if (bytes[5] == 1)
            type = u"Phone_type_iphone";
        else if (bytes[5] == 2)
            type = u"Phone_type_samsung";
        else if (bytes[5] == 3)
            type = u"Phone_type_other";
        phone->SetToolTip(type);
        phone->SetBkImage(dui::CDuiString(u"file='power/") + type + u".png'");
    }
}

}  // namespace ui
