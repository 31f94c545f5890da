// Row controls of lists: a shared profile of the cloud window (id, name, time, language, grade)
// and a macro event row of the device settings window built from its own layout.
#pragma once

#include "platform/dui/controls/list_elements.h"
#include "ui/hover_list_row.h"

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;

class CCloudShareListItemUI : public CHoverListRowUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override { return u"CloudShareListItemUI"; }
    void DrawItemBk(win::HDC hDC, const dui::RECT& rcItem) override;

    void ShowShareIdLayout(bool show);
    void SetShareId(LPCTSTR text);
    // The id as a decimal number (0 when it is none); -1 without the id control.
    [[nodiscard]] int GetShareId();
    void SetCheckText(LPCTSTR text);
    // "NULL" without the check box.
    [[nodiscard]] CDuiString GetCheckText();
    void SetChecked(bool checked);
    [[nodiscard]] bool IsChecked();
    void SetShareName(LPCTSTR text);
    void SetShareTime(LPCTSTR text);
    [[nodiscard]] CDuiString GetShareTime();
    void SetShareLanguage(LPCTSTR text);
    void SetFileUrl(LPCTSTR url) { m_sFileUrl = url; }
    [[nodiscard]] CDuiString GetFileUrl() const { return m_sFileUrl; }
    void SetFileName(LPCTSTR name) { m_sFileName = name; }
    [[nodiscard]] CDuiString GetFileName() const { return m_sFileName; }
    void SetCategoryId(int id) { m_nCategoryId = id; }
    [[nodiscard]] int GetCategoryId() const { return m_nCategoryId; }
    // Stars 1..g selected (without notification) and the slider at g.
    void SetGrade(int grade);
    // The grade, first brought into 1..5 (and applied again) when it lies outside.
    [[nodiscard]] int GetGrade();
    void SetGradeUserData(LPCTSTR text);

  private:
    dui::CControlUI* Child(dui::CControlUI*& slot, LPCTSTR name);

    dui::CControlUI* m_pShareIdLayout = nullptr;
    dui::CControlUI* m_pCheckName = nullptr;
    dui::CControlUI* m_pShareId = nullptr;
    dui::CControlUI* m_pShareLanguage = nullptr;
    dui::CControlUI* m_pGradeSlider = nullptr;
    int m_nGrade = 1;
    CDuiString m_sFileUrl;
    CDuiString m_sFileName;
    int m_nCategoryId = 0;
    dui::CControlUI* m_pShareName = nullptr;
    dui::CControlUI* m_pShareTime = nullptr;
};

class CComboEditContainerElementUI : public dui::CListContainerElementUI, public dui::INotifyUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override { return u"ComboEditContainerElement"; }
    void* GetInterface(LPCTSTR pstrName) override;
    void DoInit() override;
    void DoEvent(dui::TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(win::HDC) override {}
    void Notify(dui::TNotifyUI& msg) override;

    [[nodiscard]] bool IsChanged() const { return m_bChanged; }

  private:
    dui::CControlUI* m_pText1 = nullptr;
    dui::CControlUI* m_pText2 = nullptr;
    dui::CControlUI* m_pDelayEdit = nullptr;
    bool m_bChanged = false;
};

}  // namespace ui
