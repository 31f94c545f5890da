// CUpdateInfoListItemUI: one row of the settings window's update list (a device model or the
// application), whose whole look follows from its update state.
#pragma once

#include "platform/dui/controls/list_elements.h"
#include "ui/hover_list_row.h"

namespace dui {
class CCheckBoxUI;
}

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;

// The states of a row; also the status values of an update record.
enum UpdateItemState : int {
    UPDATE_ITEM_LESS = 0,
    UPDATE_ITEM_NEED = 1,
    UPDATE_ITEM_NEED_OTHER = 2,
    UPDATE_ITEM_DOWNLOAD_WAIT = 3,
    UPDATE_ITEM_DOWNLOADING = 4,
    UPDATE_ITEM_DOWNLOAD_OK = 5,
    UPDATE_ITEM_UPDATING = 6,
    UPDATE_ITEM_UPDATE_OK = 7,
    UPDATE_ITEM_UPDATE_FAIL = 8,
    // The service gave no answer that could be read for the model: neither offered nor up to
    // date.
    UPDATE_ITEM_CHECK_FAIL = 9,
};

class CUpdateInfoListItemUI : public CHoverListRowUI {
  public:
    static dui::CControlUI* CreateInstance();

    [[nodiscard]] LPCTSTR GetClass() const override { return u"UpdateInfoListItemUI"; }
    void DrawItemBk(win::HDC hDC, const dui::RECT& rcItem) override;

    // Applies the state's row of texts, marks and colours; the current state changes nothing,
    // values outside 0..9 are only stored.
    void SetState(int state);
    [[nodiscard]] int GetState() const { return m_nState; }

    void SetItemName(LPCTSTR text);
    void SetOldVersion(LPCTSTR text);
    // An empty version hides "updateRev".
    void SetNewVersion(LPCTSTR text);
    [[nodiscard]] CDuiString GetNewVersion();
    // A language key: the state's own, or one that says why the row failed.
    void SetStatusText(LPCTSTR key);
    void ShowProgress(bool show);
    void SetProgress(int percentage);
    [[nodiscard]] int GetProgress() const { return m_nProgress; }
    void ShowOkMark(bool show);
    [[nodiscard]] bool IsChecked();
    void SetChecked(bool selected);
    void EnableCheck(bool enabled);
    void SetCheckTextColor(win::DWORD color);
    void SetCheckDisabledTextColor(win::DWORD color);
    void SetCheckSelectedTextColor(win::DWORD color);

  private:
    dui::CControlUI* Sub(dui::CControlUI*& slot, LPCTSTR name);
    dui::CCheckBoxUI* CheckName();

    dui::CControlUI* m_pCheckName = nullptr;
    dui::CControlUI* m_pNewVersion = nullptr;
    dui::CControlUI* m_pOldVersion = nullptr;
    dui::CControlUI* m_pStatusText = nullptr;
    dui::CControlUI* m_pOkMark = nullptr;
    dui::CControlUI* m_pProgressRing = nullptr;
    dui::CControlUI* m_pProgressValue = nullptr;
    int m_nState = 0;
    int m_nProgress = 0;
};

}  // namespace ui
