// CWPButton: the tile of one game mode on the game-mode bars (picture, name, LED colour square
// and, under the pointer, remove and edit icons and an edit label); also the tile that adds a
// game mode and the tile of the special mode. It reports what the user hit as notifications.
#pragma once

#include "platform/dui/button.h"

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;

enum WpButtonType : int {
    WPBUTTON_NONE = 0,     // disabled and hidden
    WPBUTTON_ADD = 1,      // adds a game mode
    WPBUTTON_GAME = 2,     // a game mode
    WPBUTTON_SPECIAL = 3,  // the special mode: no remove icon
};

class CWPButton : public dui::CButtonUI {
  public:
    // The tile's areas for its current item rectangle, scaled to the DPI.
    struct HotRects {
        dui::RECT picture;
        dui::RECT selection;
        dui::RECT remove;
        dui::RECT edit;
        dui::RECT editLabel;
        dui::RECT name;
        dui::RECT led;
    };

    void DoEvent(dui::TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(win::HDC hDC) override;
    void PaintStatusImage(win::HDC hDC) override;
    // The base's text painting would draw the name a second time.
    void PaintText(win::HDC) override {}

    // Type 0 disables and hides the tile; any other type enables it (the caller shows it).
    void SetButtonType(int type);
    [[nodiscard]] int GetButtonType() const { return m_nType; }
    void SetHandImage(LPCTSTR image);
    void SetGameModeName(LPCTSTR name);
    [[nodiscard]] CDuiString GetGameModeName() const { return m_sGameModeName; }
    void SetLedColor(win::DWORD argb);
    [[nodiscard]] win::DWORD GetLedColor() const { return m_dwLedColor; }
    // The game mode's own colour, kept while the drawn square shows another (a software game
    // mode draws none).
    void SetGameModeColor(win::DWORD argb) { m_dwGameModeColor = argb; }
    [[nodiscard]] win::DWORD GetGameModeColor() const { return m_dwGameModeColor; }
    void SetSelected(bool selected);
    [[nodiscard]] bool IsSelected() const { return m_bSelected; }
    void ShowLedColor(bool show);
    void SetNameTextColor(win::DWORD argb) { m_dwNameTextColor = argb; }
    void SetConnectModeTextColor(win::DWORD argb) { m_dwConnectModeTextColor = argb; }
    void SetSelectImage(LPCTSTR image) { m_sSelectImage = image; }
    void SetAddImage(LPCTSTR image) { m_sAddImage = image; }
    void SetAddHotImage(LPCTSTR image) { m_sAddHotImage = image; }
    void SetAddPushImage(LPCTSTR image) { m_sAddPushImage = image; }
    void SetEditText(LPCTSTR text);
    void SetEditFont(int font);
    // The edit text; a language key's text when the button uses resource text.
    [[nodiscard]] CDuiString GetEditText() const;
    // Size of the edit text in a box as wide as the larger of `width` and the fixed width.
    [[nodiscard]] dui::RECT CalcEditTextSize(int width, int height) const;
    [[nodiscard]] HotRects GetHotRects() const;

  private:
    void UpdateIcons(dui::POINT pt);

    int m_nType = WPBUTTON_NONE;
    CDuiString m_sWpImage;
    CDuiString m_sToolbarImage;
    CDuiString m_sFavImage, m_sFavNormalImage, m_sFavHotImage;
    CDuiString m_sSetImage, m_sSetNormalImage, m_sSetHotImage;
    CDuiString m_sEditImage, m_sEditNormalImage, m_sEditHotImage;
    CDuiString m_sSelectImage;
    CDuiString m_sHandImage;
    CDuiString m_sAddImage, m_sAddHotImage, m_sAddPushImage;
    CDuiString m_sGameModeName;
    CDuiString m_sEditText;
    int m_iEditFont = -1;
    win::DWORD m_dwNameTextColor = 0xFF000000;
    win::DWORD m_dwConnectModeTextColor = 0xFFFFFFFF;
    win::DWORD m_dwLedColor = 0;
    win::DWORD m_dwGameModeColor = 0;
    bool m_bSelected = false;
    bool m_bShowLed = true;
};

}  // namespace ui
