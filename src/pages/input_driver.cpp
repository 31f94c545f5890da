// Loading the input-simulation libraries and making the events they share with other pages.
#include "pages/input_driver.h"

#include "platform/dui/dui_string.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace pages {

// Brings up two libraries one step at a time and publishes m_uniFunc last, so a non-null value
// there means that both loaded, their entry points resolved and the start call gave a positive
// result. A Load that stops halfway leaves its partial results in the members, and the next Load
// or the destructor clears them through Release.
CInputDriver::~CInputDriver() {
    Release();
}

std::array<std::u16string, CInputDriver::kEventCount> CInputDriver::EventNames() {
    constexpr const char16_t* kPrefix = u"MouCustom_Event_";
    std::array<std::u16string, kEventCount> names;
    std::size_t n = 0;
    // The three loops make 10 + 4 + 2 = 16 names, which must equal kEventCount, since n indexes
    // the array unchecked.
    for (int i = 1; i <= 10; ++i)
        names[n++] = dui::FormatString(u"%sTertiary_%02d", kPrefix, i).str();
    for (int i = 1; i <= 4; ++i)
        names[n++] = dui::FormatString(u"%sMain_%02d", kPrefix, i).str();
    for (int i = 1; i <= 2; ++i)
        names[n++] = dui::FormatString(u"%sSecond_%02d", kPrefix, i).str();
    return names;
}

void CInputDriver::Load() {
    if (IsBound())
        return;
    // An earlier attempt that failed may still hold a library; without this its handle would be
    // overwritten and never freed.
    Release();
    m_hActions = win::LoadLibraryW(ext::kInputActionLibraryName);
    if (m_hActions == nullptr)
        return;
    for (std::size_t i = 0; i < ext::kInputActionEntryCount; ++i) {
        m_actions[i] = win::GetProcAddress(m_hActions, ext::kInputActionEntryNames[i]);
        if (m_actions[i] == nullptr)
            return;
    }
    const auto init = reinterpret_cast<ext::InputInitFn>(m_actions[0]);
    if (init() <= 0)
        return;
    m_hFunctions = win::LoadLibraryW(ext::kInputFunctionLibraryName);
    if (m_hFunctions == nullptr)
        return;
    const win::FARPROC uniFunc = win::GetProcAddress(m_hFunctions, "UniFunc");
    m_uniFunc2 = win::GetProcAddress(m_hFunctions, "UniFunc2");
    if (uniFunc == nullptr || m_uniFunc2 == nullptr)
        return;
    // Another mouse page made them already: creating the same name opens the shared event.
    const auto names = EventNames();
    for (std::size_t i = 0; i < kEventCount; ++i)
        m_events[i] = win::CreateEventW(nullptr, win::FALSE, win::FALSE, names[i].c_str());
    m_uniFunc = reinterpret_cast<ext::UniFuncFn>(uniFunc);
}

void CInputDriver::UniFunc(int function) const {
    // One load serves both the test and the call, so a concurrent reset cannot put null between
    // them.
    if (const ext::UniFuncFn call = m_uniFunc.load())
        static_cast<void>(call(function));
}

void CInputDriver::Release() {
    // Cleared before the libraries go, so that calls starting later find the driver unbound.
    m_uniFunc = nullptr;
    for (win::HANDLE& event : m_events) {
        if (event != nullptr)
            win::CloseHandle(event);
        event = nullptr;
    }
    m_actions.fill(nullptr);
    m_uniFunc2 = nullptr;
    if (m_hFunctions != nullptr)
        win::FreeLibrary(m_hFunctions);
    if (m_hActions != nullptr)
        win::FreeLibrary(m_hActions);
    m_hFunctions = nullptr;
    m_hActions = nullptr;
}

}  // namespace pages
