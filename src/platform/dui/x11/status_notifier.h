// Tray icons as StatusNotifierItems on the session bus: each icon gets its own bus connection
// and name, registers with the StatusNotifierWatcher, and turns the panel's activate, secondary
// activate and context-menu calls into the icon's message (lParam WM_LBUTTONUP, WM_MBUTTONUP,
// WM_RBUTTONUP) posted to its window. Without a bus or a watcher there is simply no icon.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/dui/display.h"

namespace dui::x11 {

class StatusNotifierTray {
  public:
    // `busAddress` empty: the session bus.
    explicit StatusNotifierTray(std::string busAddress = {});
    ~StatusNotifierTray();
    StatusNotifierTray(const StatusNotifierTray&) = delete;
    StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

    // False when there is no bus or no watcher took the icon.
    bool Add(const TrayIconData& data);
    bool Modify(const TrayIconData& data);
    bool Remove(HWND hWnd, UINT uID);
    // The bus name of a shown icon (empty when none).
    [[nodiscard]] std::string BusName(HWND hWnd, UINT uID) const;

    // Theme icon the items show.
    static constexpr const char* kIconName = "input-gaming";

  private:
    struct Item;
    std::string m_address;
    void* m_context = nullptr;  // GMainContext serving the items' calls
    void* m_loop = nullptr;     // GMainLoop
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::pair<HWND, UINT>, std::shared_ptr<Item>> m_items;
    int m_counter = 0;
};

}  // namespace dui::x11
