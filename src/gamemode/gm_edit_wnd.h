// CGMEditWnd: the modal dialog in which the user adds a game mode, edits one, or moves a software
// game mode into a hardware slot. It works on a copy of the game-mode list; on OK it places the
// entry (PlaceGameMode), makes or updates the game mode's profile file and closes with 1. The
// opener takes the list back and writes it.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "platform/dui/window_impl_base.h"

namespace gamemode {

using dui::CDuiString;
using dui::LPCTSTR;

inline constexpr const char* kNoImagePicture = "gamemode/no_image.png";

class CGMEditWnd : public dui::WindowImplBase {
  public:
    CGMEditWnd() = default;

    [[nodiscard]] LPCTSTR GetWindowClassName() const override { return u"GMEditWnd"; }
    void OnFinalMessage(win::HWND hWnd) override { WindowImplBase::OnFinalMessage(hWnd); }

    // After Create, before the window is shown.
    void Init(bool edit, int index, Json::Value list, int dpi, bool softwareAllowed,
              bool deviceBound);
    // Assign mode: the product codes of the connected multi-profile and single-profile models.
    void ShowAssignedDevices(const std::vector<std::u16string>& high,
                             const std::vector<std::u16string>& low, bool showHigh, bool showLow);
    void ShowAssignMode();
    [[nodiscard]] Json::Value GetGameModeList() const { return m_jsonGameModeList; }

    void InitWindow() override;
    void Notify(dui::TNotifyUI& msg) override;
    void OnClick(dui::TNotifyUI& msg) override;
    dui::CControlUI* CreateControl(LPCTSTR pstrClass) override;

    // The steps the buttons start; public for the tests' driver.
    bool OnOk();
    void TakeLinkedProgram(const CDuiString& path);
    void TakePicture(const CDuiString& picture);
    void TakeColor(win::DWORD color);

  protected:
    CDuiString GetSkinFile() override { return u"gmedit.xml"; }
    win::LRESULT OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                              win::BOOL& bHandled) override;

  private:
    void OnSelectChanged(dui::TNotifyUI& msg);
    void OnCheckClick(dui::TNotifyUI& msg);
    void OnTextChanged(dui::TNotifyUI& msg);
    void OnHandImageDelete();
    void PickPicture();
    void PickLinkedProgram();
    void PickColor();
    void ClearLinkedProgram();
    void AddReplacementRow(const CDuiString& name);
    void ShowForm();
    void ShowPicture(const CDuiString& picture);
    void Resize(int width, int height);
    void ShowPanelPage(int page);
    [[nodiscard]] int CheckedReplacementRow() const;
    [[nodiscard]] CDuiString LanguageText(LPCTSTR key);
    [[nodiscard]] dui::CControlUI* Find(LPCTSTR name) const { return m_pm.FindControl(name); }
    [[nodiscard]] int ShowMessage(LPCTSTR key, int mode);
    void SaveGameModeProfile(const Json::Value& entry);

    std::string m_strGameModeName;
    CDuiString m_strImagePath = u"gamemode/no_image.png";
    std::string m_strAppPath;
    std::string m_strAppName;
    std::vector<std::string> m_vecOtherNames;
    int m_bAppLink = 0;
    int m_bHardware = 0;
    int m_bHardwareChecked = 0;
    int m_nRed = 0;
    int m_nGreen = 153;
    int m_nBlue = 255;
    int m_nHardwareCount = 0;
    Json::Value m_jsonGameMode;
    Json::Value m_jsonGameModeList;
    int m_nIndex = 0;
    int m_bEdit = 0;
    int m_nDpi = 96;
    int m_bSoftwareAllowed = 1;
    int m_bDeviceBound = 0;
    int m_nReplacementRows = 0;
};

// What the opener gets back: the dialog's result and, after OK, the changed list.
struct GameModeEditResult {
    int result = 0;
    Json::Value list;
};

struct GameModeEditRequest {
    bool edit = false;
    int index = 0;
    Json::Value list;
    int dpi = 96;
    bool softwareAllowed = true;
    bool deviceBound = false;
    // Assign mode: the connected models' product codes by kind.
    bool assign = false;
    std::vector<std::u16string> highModels;
    std::vector<std::u16string> lowModels;
};

// The opener's sequence: create over `owner`, set up, centre, run modally; `openWindow` holds the
// dialog's handle while it runs.
GameModeEditResult RunGameModeEditor(win::HWND owner, const GameModeEditRequest& request,
                                     win::HWND& openWindow);

}  // namespace gamemode
