// The interface language: texts from the language's file, the fonts' face, the remembered choice.
#include <string>

#include "app/data/data_folders.h"
#include "app/data/language_settings.h"
#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "pages/sorvanel_keyboard_device.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/message.h"
#include "platform/win/no_case.h"
#include "platform/win/window.h"

namespace app {

// Switches the window's texts, fonts and titles to another language, and supplies two control
// texts that depend on it. ApplyLanguage drives the change: it swaps the fonts if the face
// differs, loads the entry's text file into the shared resource manager, then refreshes whatever
// the reload does not reach. ShowWindowTitles and QueryControlText read that same resource
// manager, so they give the new language only after it has been switched.
dui::LPCTSTR CMainWnd::QueryControlText(dui::LPCTSTR lpstrId, dui::LPCTSTR lpstrType) {
    (void)lpstrType;
    if (lpstrId == nullptr)
        return nullptr;
    // Two fixed texts by language; every other control keeps its own text.
    const bool english =
        win::EqualsNoCase(dui::CResourceManager::GetInstance()->GetLanguage().str(), u"en");
    if (win::EqualsNoCase(lpstrId, u"titletext"))
        return english ? u"Duilib Demo v1.1" : u"mouse";
    if (win::EqualsNoCase(lpstrId, u"hometext"))
        return english ? u"{a}Home Page{/a}" : u"{a}演示官网{/a}";
    return nullptr;
}

void CMainWnd::ShowWindowTitles() {
    // What a task bar and a window switcher show for each window.
    win::SetWindowTextW(m_hWnd, LanguageText(u"main_wnd_title_text").c_str());
    if (m_hSetWnd != nullptr)
        win::SetWindowTextW(m_hSetWnd, LanguageText(u"set_wnd_title_text").c_str());
    if (m_pSynchroLightWnd != nullptr)
        win::SetWindowTextW(m_pSynchroLightWnd->GetHWND(),
                            LanguageText(u"synchro_wnd_title_text").c_str());
}

void CMainWnd::ResetFonts(std::u16string_view face) {
    // The view need not end in a null character, which AddFont and SetDefaultFont need, so the
    // face is copied first.
    const std::u16string name(face);
    // Shared fonts and this manager's own fonts are separate sets, so both are emptied before the
    // same ids are added again as shared ones.
    m_pm.RemoveAllFonts(true);
    m_pm.RemoveAllFonts(false);
    for (const InterfaceFont& font : InterfaceFonts()) {
        m_pm.AddFont(font.nId, name.c_str(), font.nSize, font.bBold, font.bUnderline, false, true);
        if (font.nId == kDefaultFontId)
            m_pm.SetDefaultFont(name.c_str(), 15, false, false, false, true);
    }
}

void CMainWnd::ApplyLanguage(int index) {
    if (index == m_nLanguageIndex)
        return;
    // Must run before m_nLanguageIndex is overwritten, because the choice of face compares the old
    // index with the new one.
    if (const std::optional<std::u16string> face =
            FontFaceForLanguageChange(m_nLanguageIndex, index))
        ResetFonts(*face);
    m_nLanguageIndex = index;

    const std::vector<profile::LanguageEntry> list = ReadLanguageList(
        m_JsonFile, DefaultDataFolderOf(dui::CPaintManagerUI::GetInstancePath().str()));
    // With no entry at this index, the loaded texts and the stored language id stay as they are,
    // while the steps below still run.
    if (const std::optional<profile::LanguageEntry> entry = LanguageEntryAt(list, index)) {
        dui::CResourceManager& resources = *dui::CResourceManager::GetInstance();
        resources.SetLanguage(dui::CDuiString::FromUtf8(entry->strName));
        resources.LoadLanguage(dui::CDuiString::FromUtf8(entry->strFile));
        resources.ReloadText();
        WriteLanguageId(entry->nId);
    }
    // A text a page composes itself is not a language key the reload finds.
    for (pages::CSorvanelKeyboardDevice* page : m_Binding.KeyboardPages())
        page->ShowRepeatDelayTime(page->GetRepeatDelay());

    ShowWindowTitles();
    m_pm.Invalidate();
    // The kept handle may outlive its window, hence IsWindow. SendMessage returns only after the
    // settings window has handled the change.
    if (m_hSetWnd != nullptr && win::IsWindow(m_hSetWnd) != win::FALSE)
        win::SendMessage(m_hSetWnd, UWM_LANGUAGE_CHANGED_MSG, 0, 0);
    if (m_pSynchroLightWnd != nullptr)
        m_pSynchroLightWnd->Repaint();
    if (dui::CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    m_pm.NeedUpdate();
}

}  // namespace app
