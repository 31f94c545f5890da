// CInputDriver: the mouse page's binding to the input-simulation libraries, loaded once when the
// page's controls are bound; the mouse's own keys call its general entry point. Without the
// libraries (or with one that fails to start) the page works and the keys do nothing.
#pragma once

#include <array>
#include <atomic>

#include "platform/ext/input_simulation_api.h"
#include "platform/win/module.h"

namespace pages {

class CInputDriver {
  public:
    static constexpr std::size_t kEventCount = 16;

    CInputDriver() = default;
    // Closes the events and frees the libraries.
    ~CInputDriver();
    CInputDriver(const CInputDriver&) = delete;
    CInputDriver& operator=(const CInputDriver&) = delete;

    // Loads both libraries (only from the registered stand-ins or the program folder), resolves
    // every entry point, starts the action library and makes the named events; a failing step
    // leaves the binding unbound. Interface thread, before the event interfaces open.
    void Load();
    [[nodiscard]] bool IsBound() const { return m_uniFunc.load() != nullptr; }
    // Calls the general entry point with `function`; nothing while unbound. Any thread.
    void UniFunc(int function) const;
    // The names of the events, in the order they are made.
    static std::array<std::u16string, kEventCount> EventNames();

  private:
    void Release();

    win::HMODULE m_hActions = nullptr;
    win::HMODULE m_hFunctions = nullptr;
    std::array<win::FARPROC, ext::kInputActionEntryCount> m_actions{};
    win::FARPROC m_uniFunc2 = nullptr;
    std::array<win::HANDLE, kEventCount> m_events{};
    std::atomic<ext::UniFuncFn> m_uniFunc{nullptr};
};

}  // namespace pages
