// CMpDevicePowerUI: the battery display of a wireless device (level as text and bar, charge
// picture, wireless logo of a mouse, phone type of a mouse pad), with a smoothed level.
#pragma once

#include "platform/dui/layouts.h"

namespace dui {
class CProgressUI;
}

namespace ui {

class CMpDevicePowerUI : public dui::CHorizontalLayoutUI {
  public:
    [[nodiscard]] dui::LPCTSTR GetClass() const override { return u"MpDevicePower"; }
    bool Activate() override;

    void SetDeviceType(int type, int subType);
    void ShowPowerLayout(int show);
    // `status` as the device page passes it: byte 0 level, 1 charge state, 3 receiver link,
    // 5 phone type; missing bytes read as 0. A first reading is shown at once; otherwise a level
    // more than 5 away from the shown one is shown at its sixth reading in a row.
    void UpdatePowerState(const win::BYTE* status, int length, bool firstReading);

    [[nodiscard]] int GetShownValue() const { return m_nShownValue; }

  private:
    dui::CControlUI* Child(dui::CControlUI*& slot, dui::LPCTSTR name);

    dui::CControlUI* m_pLayout = nullptr;
    dui::CControlUI* m_pValue = nullptr;
    dui::CControlUI* m_pWirelessLogo = nullptr;
    dui::CControlUI* m_pProgress = nullptr;
    dui::CControlUI* m_pStatus = nullptr;
    dui::CControlUI* m_pPhoneType = nullptr;
    int m_nDeviceType = 0;
    int m_nDeviceSubType = 0;
    int m_nShownValue = 0;
    int m_nChangeCount = 0;
};

}  // namespace ui
