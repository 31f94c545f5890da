// CVelmoMoueseCorrectWnd: the modal window in which the user calibrates the mouse's sensor and
// keeps the results as named calibration profiles ("CorrectInfo" of the mouse's node in the
// current game mode's profile). It does no device I/O: it asks the main window to start a
// calibration and to apply a profile's values, and hears the result or the failure back.
#pragma once

#include <json/value.h>

#include "platform/dui/window_impl_base.h"

namespace editor {

using dui::CDuiString;
using dui::LPCTSTR;

constexpr win::UINT_PTR CORRECT_RESULT_TIMER_ID = 1;
constexpr win::UINT_PTR CORRECT_FAIL_TIMER_ID = 2;
constexpr win::UINT kCorrectTimerMs = 100;

// Pages of "correct_status".
constexpr int kCorrectReady = 0;
constexpr int kCorrectRunning = 1;
constexpr int kCorrectResult = 2;

class CVelmoMoueseCorrectWnd : public dui::WindowImplBase {
  public:
    CVelmoMoueseCorrectWnd() = default;

    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"VelmoMoueseCorrectWnd"; }

    // After Create: the profile, its path, the DPI (48..192 in steps of 24, else 96) and the
    // window that runs the calibrations.
    void SetCorrectTarget(const Json::Value& profile, const CDuiString& path, int dpi);
    void SetMainWindow(win::HWND mainWnd) { m_hMainWnd = mainWnd; }

    [[nodiscard]] int GetDpi() const { return m_nDpi; }
    [[nodiscard]] int GetResultMinSq() const { return m_nResultMinSq; }
    [[nodiscard]] int GetResultPixThresh() const { return m_nResultPixThresh; }

    void InitWindow() override;
    void Notify(dui::TNotifyUI& msg) override;
    void OnClick(dui::TNotifyUI& msg) override;

  protected:
    CDuiString GetSkinFile() override { return u"velmomousecorrect.xml"; }
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override;
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;

  private:
    void LoadCorrectProfiles();
    void OnSelectChanged(dui::TNotifyUI& msg);
    void OnTextChanged(dui::TNotifyUI& msg);
    void OnTimer(win::UINT_PTR id);
    void AddCorrectProfile();
    void DeleteCorrectProfile();
    void SaveCorrectProfiles(bool keepValues);
    void StartCalibration();

    dui::CControlUI* AppendRow(const Json::Value& profile);
    [[nodiscard]] bool IsNameTaken(const CDuiString& name) const;
    [[nodiscard]] dui::CControlUI* Find(LPCTSTR name) const { return m_pm.FindControl(name); }
    void SetStatusPage(int page);
    void SetAnimation(bool playing);

    Json::Value m_jsonProfile;
    CDuiString m_strProfilePath;
    // Before any calibration a new profile takes the values that leave the sensor as it comes.
    int m_nResultMinSq = 0;
    int m_nResultPixThresh = 0;
    int m_nDpi = 96;
    int m_nNextRow = 0;
    win::HWND m_hMainWnd = nullptr;
};

// The opener's sequence: create over `owner`, set up, centre, run modally. `openWindow` holds the
// window's handle while it runs and is null again afterwards.
void RunMouseCorrectWindow(win::HWND owner, const Json::Value& profile, const CDuiString& path,
                           int dpi, win::HWND& openWindow);

}  // namespace editor
