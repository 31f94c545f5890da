// CLightEditPage: the lighting page of the device settings window. It fills the page from the
// profile, keeps the effect library (default effects, then the user's custom effects with their
// animation frames), the three colour-swatch rows and the capability tables in step with the
// controls, and writes the light setting when the window is confirmed. It lives inside the
// window and works on the window's controls; it does no device I/O.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "editor/light_caps.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/types.h"

namespace dui {
class CListUI;
class COptionUI;
class CContainerUI;
}  // namespace dui

namespace editor {

using dui::CDuiString;
using dui::LPCTSTR;

class CLightEditPage {
  public:
    explicit CLightEditPage(dui::CPaintManagerUI& pm) : m_pm(pm) {}
    CLightEditPage(const CLightEditPage&) = delete;
    CLightEditPage& operator=(const CLightEditPage&) = delete;

    // What the window edits: the device type (1 keyboard .. 5 hub), its index in the profile's
    // "Device" and the light lists, the zones (none or all: the whole device) and the profile.
    void SetTarget(win::HWND owner, int deviceType, int lightIndex, bool wholeDevice,
                   const win::BYTE* zones, int zoneCount, const CDuiString& profilePath, int dpi);

    // At the window's initialisation: the colour presets, then the page from the profile.
    void SetupLightPage(const Json::Value& profile);
    // A notification of the lighting page's controls; true when it was one (the window's own
    // handlers then leave it alone).
    bool Notify(dui::TNotifyUI& msg);
    // Leaving the page (OK or close) with unsaved frames asks whether to keep them.
    void ConfirmLeaveEffect();
    // The OK path: the whole-device or the zone setting into the profile.
    void Save();

    // Effect library.
    void AddLightEffect();
    void RenameLightEffect(int row);
    void BeginRenameLightEffect();
    void DeleteLightEffect();
    void OpenLightEffect();
    [[nodiscard]] static CDuiString GetDefaultDataFolder();

    // Animation frames.
    void AddAnimationFrame();
    void DeleteAnimationFrame();
    void ClearAnimationFrames();
    void SaveLightEffect();
    void ShowAnimationFrame();
    void UpdateAnimationFrame();
    void WriteLightEffectFile(const CDuiString& path, const Json::Value& record);
    bool LoadAnimationFrames(const CDuiString& path);

    // Colour presets and capability tables.
    void LoadColorPresets();
    void SaveColorPresets();
    void ResetColorPresets();
    void ApplyDefaultEffectCaps(int deviceType, int effect);
    void ApplyCustomEffectCaps(int deviceType, int mode);
    void ApplyAreaEffectCaps(int deviceType, int effect);

    // The OK path's two forms.
    void SaveDeviceLighting();
    void SaveZoneLighting();

    // State, for the tests.
    [[nodiscard]] int GetDefaultLightCount() const { return m_nDefaultLightCount; }
    [[nodiscard]] win::DWORD GetFrameColor() const { return m_dwFrameColor; }
    [[nodiscard]] bool HasUnsavedFrames() const { return m_bFramesDirty; }

  private:
    // Rows and controls.
    [[nodiscard]] dui::CControlUI* Find(LPCTSTR name) const { return m_pm.FindControl(name); }
    [[nodiscard]] dui::CListUI* EffectList() const;
    [[nodiscard]] dui::CListUI* FrameList() const;
    [[nodiscard]] static dui::COptionUI* RowCheck(dui::CControlUI* row);
    [[nodiscard]] int SelectedEffectRow() const;
    // The record of the chosen effect (null for a built-in effect or unreadable data) and, in
    // `row`, its row (-1 when none is chosen).
    [[nodiscard]] Json::Value SelectedEffectRecord(int* row = nullptr) const;
    [[nodiscard]] static Json::Value RowRecord(const dui::CControlUI* row);
    dui::CControlUI* AppendEffectRow(const CDuiString& text, bool languageKey, bool visible,
                                     const CDuiString& data);
    void AppendZoneRow(const CDuiString& text, bool visible, int index);
    [[nodiscard]] bool IsNameTaken(const CDuiString& name, int exceptRow) const;
    [[nodiscard]] std::string FreshEffectId() const;
    [[nodiscard]] CDuiString EffectFilePath(const Json::Value& record) const;
    void OnEffectChosen(int row);

    void AppendFrameRow(const Json::Value& step, bool loaded);
    void PaintFrameRow(dui::CControlUI* row, const Json::Value& step);
    [[nodiscard]] CDuiString ModeText(int mode) const;
    void ResetFrameControls();

    void SetSwatchColor(LPCTSTR prefix, int index, win::DWORD color);
    [[nodiscard]] win::DWORD SwatchColor(LPCTSTR prefix, int index) const;
    void OnPaletteChanged(LPCTSTR multiName, LPCTSTR prefix, int selection, win::DWORD color);
    void ApplyStates(const std::vector<LightControlState>& states);

    void Show(LPCTSTR name, bool visible);
    void Enable(LPCTSTR name, bool enabled);
    [[nodiscard]] bool IsSelected(LPCTSTR name) const;
    void SetSelected(LPCTSTR name, bool selected, bool notify);
    [[nodiscard]] int SliderValue(LPCTSTR name) const;
    void SetSliderValue(LPCTSTR name, int value);
    [[nodiscard]] int ComboSel(LPCTSTR name) const;
    void SetComboSel(LPCTSTR name, int index);
    void SelectTab(LPCTSTR name, int page);

    dui::CPaintManagerUI& m_pm;
    win::HWND m_hOwner = nullptr;
    int m_nDeviceType = 0;
    int m_nLightIndex = 0;
    bool m_bWholeDevice = true;
    std::vector<win::BYTE> m_ZoneMask;
    CDuiString m_strProfilePath;
    int m_nDpi = 96;

    int m_nDefaultLightCount = 0;
    int m_nAreaLightCount = 0;
    int m_nNextRowNumber = 0;
    // The custom effects as read, so the save knows which ones the user deleted.
    std::vector<std::string> m_vecLoadedGuids;
    bool m_bSetUp = false;

    bool m_bRenamingLight = false;
    int m_nRenameRow = -1;

    // The effect whose frames the editor shows, and whether they changed since it was opened
    // or saved.
    Json::Value m_OpenEffect;
    bool m_bFramesDirty = false;
    // While code moves the controls, their notifications are not the user's edits.
    bool m_bSilent = false;

    int m_nColorOptionSel = 4;
    int m_nDefaultColorOptionSel = 4;
    int m_nAreaColorOptionSel = 4;
    win::DWORD m_dwFrameColor = 0xFF0099FF;
};

}  // namespace editor
