// CGameModeSetPage: the game-mode page of the device settings window. Every game mode of the
// user's list is a tile; a form shows the chosen one (picture, name, linked program, LED colour,
// kind) and saves it straight into the list file. No opener of the window offers the page yet.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "platform/dui/paint_manager.h"

namespace editor {

using dui::CDuiString;
using dui::LPCTSTR;

class CGameModeSetPage {
  public:
    // Builds the page from the list file and shows game mode `index`. False when the list does
    // not read: the window then closes.
    bool Init(dui::CPaintManagerUI& pm, win::HWND owner, int dpi, int index);
    // The page's clicks and selection changes; true when the message was the page's.
    bool Notify(dui::TNotifyUI& msg);

    void ShowGameMode(int index);
    // Writes the form into the shown game mode's entry; false when nothing was written.
    bool SaveGameMode();
    // The pickers' results, as the buttons hand them over.
    void TakePicture(const CDuiString& path);
    void TakeLinkedProgram(const CDuiString& path);
    void TakeColor(win::DWORD color);

    [[nodiscard]] int GetShownIndex() const { return m_nIndex; }
    [[nodiscard]] bool IsHardwareChosen() const { return m_bHardware; }

  private:
    void AddHardwareSlotRow(const CDuiString& name);
    void AddGameModeButton(int index);
    void ChooseKind(bool hardware);
    void PickGameModeImage();
    void PickLinkFile();
    void PickColor();
    [[nodiscard]] int CheckedSlotRow() const;
    [[nodiscard]] const Json::Value& Entries() const;
    [[nodiscard]] int ShowMessage(LPCTSTR key, int mode);
    [[nodiscard]] dui::CControlUI* Find(LPCTSTR name) const;

    dui::CPaintManagerUI* m_pm = nullptr;
    win::HWND m_hOwner = nullptr;
    int m_nDpi = 96;
    std::u16string m_strListPath;
    Json::Value m_jsonGameModeList;
    int m_nHardwareCount = 0;
    int m_nSlotRows = 0;
    std::vector<std::string> m_vecLinkedPrograms;
    int m_nIndex = 0;
    // The form.
    bool m_bAppLink = false;
    std::string m_strAppPath;
    std::string m_strAppName;
    std::string m_strImagePath;
    std::string m_strName;
    bool m_bShownHardware = false;  // the shown game mode as loaded
    bool m_bHardware = false;       // the kind chosen on the form
    int m_nRed = 0;
    int m_nGreen = 0;
    int m_nBlue = 0;
};

}  // namespace editor
