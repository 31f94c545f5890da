// The application's entry sequence and its release in reverse order.
#include "app/app_startup.h"

#include <array>
#include <memory>
#include <new>

#include "app/app_messages.h"
#include "app/main_wnd.h"
#include "app/memory_font.h"
#include "pages/page_controls.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/com.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/last_error.h"
#include "platform/win/message.h"
#include "platform/win/program_stop.h"
#include "platform/win/registered_message.h"
#include "platform/win/sync.h"
#include "ui/control_factories.h"

namespace app {
namespace {

using FontSet = std::array<CMemoryFont, std::size(kPrivateFontFiles)>;

// The font set is sized from kPrivateFontFiles, so one index serves both arrays.
void LoadFonts(FontSet& fonts) {
    LoadFontAliasFile(dui::CPaintManagerUI::GetInstancePath().str());
    for (std::size_t i = 0; i < fonts.size(); ++i)
        fonts[i].Load(kPrivateFontFiles[i]);
}

void ReleaseFonts(FontSet& fonts) {
    // The test compares before it decrements, so the body sees the last index down to 0 and the
    // unsigned counter never wraps inside it.
    for (std::size_t i = fonts.size(); i-- > 0;)
        fonts[i].Release();
}

}  // namespace

void InitResources() {
    dui::CPaintManagerUI::SetResourceType(dui::UILIB_FILE);
    // The resource list is named without a folder, so the resource type and path are set before it
    // is loaded.
    dui::CPaintManagerUI::SetResourcePath(dui::CPaintManagerUI::GetInstancePath() + u"skin/");
    dui::CResourceManager::GetInstance()->LoadResource(u"res.xml");
    ui::RegisterUiControls();
    pages::RegisterPageControls();
}

int WinMain(win::HINSTANCE hInstance, win::HINSTANCE hPrevInstance, const win::WCHAR* cmdLine,
            int nCmdShow) {
    (void)hPrevInstance;
    (void)cmdLine;
    (void)nCmdShow;

    FontSet fonts;
    LoadFonts(fonts);
    if (win::FAILED(win::CoInitialize(nullptr))) {
        // Only the fonts exist at this point, so they are all this exit gives back.
        ReleaseFonts(fonts);
        return 1;
    }
    win::OleInitialize(nullptr);
    // Has to precede the broadcast below, which would otherwise send message number 0.
    RegisterInstanceMessage();

    win::HANDLE mutex = win::CreateMutexW(nullptr, win::TRUE, kSingleInstanceMutexName);
    // CreateMutexW returns a valid handle even when the name exists, so only the last error tells
    // the copies apart; a call in between could overwrite it. With no mutex at all, this copy
    // carries on as the first.
    if (mutex != nullptr && win::GetLastError() == win::ERROR_ALREADY_EXISTS) {
        // Another copy runs: wake it (posted, so this copy never waits for it) and leave.
        win::DWORD recipients = win::BSM_APPLICATIONS;
        win::BroadcastSystemMessageW(win::BSF_POSTMESSAGE, &recipients, g_uInstanceMsg, 0, 1);
        win::CloseHandle(mutex);
        win::OleUninitialize();
        win::CoUninitialize();
        ReleaseFonts(fonts);
        return 0;
    }

    dui::CPaintManagerUI::SetInstance(hInstance);
    InitResources();
    RegisterFurtherAppMessages();

    int exitCode = 0;
    // A failed allocation gives null instead of throwing, so it reaches the shared release below
    // with exit code 1.
    std::unique_ptr<CMainWnd> mainWnd(new (std::nothrow) CMainWnd);
    if (mainWnd == nullptr) {
        exitCode = 1;
    } else if (mainWnd->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth,
                               kMainWindowHeight) == nullptr) {
        // No window would ever post the quit message: the loop is not entered.
        exitCode = 1;
    } else {
        mainWnd->CenterWindow();
        // A signal or a lost display closes the window as the tray menu's Exit does.
        win::SetProgramStopHandler(
            [hwnd = mainWnd->GetHWND()] { win::PostMessage(hwnd, win::WM_CLOSE, 0, 0); });
        dui::CPaintManagerUI::MessageLoop();
        // The handler holds the window's handle, so it is withdrawn before the window object is
        // destroyed.
        win::SetProgramStopHandler(nullptr);
    }
    // Destroyed here by hand; left to the end of the function, the window would outlive the
    // resource manager and COM.
    mainWnd.reset();

    dui::CResourceManager::GetInstance()->Release();
    win::OleUninitialize();
    win::CoUninitialize();
    // Closed after the window and COM are gone, so a copy started during shutdown still finds the
    // name taken.
    if (mutex != nullptr)
        win::CloseHandle(mutex);
    ReleaseFonts(fonts);
    return exitCode;
}

}  // namespace app
