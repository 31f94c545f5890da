// Tray icons as StatusNotifierItems on the session bus: each icon gets its own bus connection
// and name, registers with the StatusNotifierWatcher, and turns the panel's activate, secondary
// activate and context-menu calls into the icon's message (lParam WM_LBUTTONUP, WM_MBUTTONUP,
// WM_RBUTTONUP) posted to its window. The watcher's name is followed on the bus: an icon made
// while there is none waits for one, and a panel that starts or restarts later takes the icons
// again. Without a bus there is simply no icon.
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

    // False when there is no bus (or the window has an icon with this id already). The watcher
    // takes the icon a moment later; without one the icon is kept, unseen, until one appears.
    bool Add(const TrayIconData& data);
    bool Modify(const TrayIconData& data);
    bool Remove(HWND hWnd, UINT uID);
    // Whether the watcher there now took the icon, so that a panel shows it.
    [[nodiscard]] bool IsShown(HWND hWnd, UINT uID) const;
    // The bus name of a shown icon (empty when none).
    [[nodiscard]] std::string BusName(HWND hWnd, UINT uID) const;

    // Theme icon the items show.
    static constexpr const char* kIconName = "input-gaming";

  private:
    struct Item;
    // The watch on the watcher's name, made on the loop's thread with the first icon.
    void StartWatch();
    void EndWatch();
    // On the loop's thread: a watcher appeared (`present`) or went.
    void OnWatcher(bool present);
    // On the loop's thread: asks the watcher there now to take the item.
    void Register(const std::shared_ptr<Item>& item);

    std::string m_address;
    void* m_watchConnection = nullptr;  // GDBusConnection
    unsigned m_watchId = 0;
    void* m_cancel = nullptr;  // GCancellable of the registrations asked
    // The loop's thread only: whether a watcher is there, and how often one came or went.
    bool m_bWatcherPresent = false;
    unsigned m_nWatcherGeneration = 0;
    void* m_context = nullptr;  // GMainContext serving the items' calls
    void* m_loop = nullptr;     // GMainLoop
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::pair<HWND, UINT>, std::shared_ptr<Item>> m_items;
    int m_counter = 0;
};

}  // namespace dui::x11
