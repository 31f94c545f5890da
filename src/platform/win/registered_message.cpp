// Registered messages, the recorded message filter and broadcasts.
#include "platform/win/registered_message.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/win/broadcast_bus.h"
#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/local_broadcast.h"
#include "platform/win/message.h"
#include "platform/win/named_lock.h"
#include "platform/win/no_case.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"

namespace win {

namespace {

// Gives message names ids and carries registered messages to this process's windows and to other
// processes. Ids are handed out per process, so a broadcast travels under its name: the sender
// turns the id into the name, and the receiving callback turns the name into its own id, asks the
// sender check and posts to the windows. The main mutex guards the name tables, the filter and the
// connections; the checks have their own.
struct Registry {
    std::mutex mutex;
    std::map<std::u16string, UINT> ids;    // folded name -> id
    std::map<UINT, std::u16string> names;  // id -> name as first registered
    UINT next = REGISTERED_MESSAGE_FIRST;
    std::set<UINT> filterAllowed;
    std::unique_ptr<BroadcastBus> bus;
    // Our other processes without a session bus: sockets in the private folder.
    std::unique_ptr<LocalBroadcastListener> local;
    std::string localFolder;
    // The sender checks, under a lock of their own: they run on the bus thread.
    std::mutex checkMutex;
    std::map<UINT, std::function<bool(int)>> senderChecks;
};

Registry& Reg() {
    static Registry* registry = new Registry;
    return *registry;
}

// Does not register an unknown name: 0 tells the receiving callback to drop the broadcast.
UINT LookupId(std::u16string_view name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.ids.find(FoldedAscii(name));
    return it == r.ids.end() ? 0 : it->second;
}

void DeliverLocally(DWORD flags, UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND hwnd : GetTopLevelWindows()) {
        if (flags & BSF_POSTMESSAGE) {
            PostMessage(hwnd, message, wParam, lParam);
        } else {
            SendMessage(hwnd, message, wParam, lParam);
        }
    }
}

}  // namespace

UINT RegisterWindowMessageW(const WCHAR* name) {
    if (name == nullptr || *name == 0)
        return 0;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::u16string key = FoldedAscii(name);
    auto it = r.ids.find(key);
    if (it != r.ids.end())
        return it->second;
    // The last id is still handed out; after it new names get 0, while names already known keep
    // working.
    if (r.next > REGISTERED_MESSAGE_LAST)
        return 0;
    UINT id = r.next++;
    r.ids.emplace(std::move(key), id);
    // Keeps the first spelling: registering Foo and then FOO gives one id, and broadcasts carry
    // Foo.
    r.names.emplace(id, name);
    return id;
}

std::u16string GetRegisteredMessageName(UINT message) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.names.find(message);
    return it == r.names.end() ? std::u16string() : it->second;
}

BOOL ChangeWindowMessageFilter(UINT message, DWORD action) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (action == MSGFLT_ADD) {
        r.filterAllowed.insert(message);
    } else if (action == MSGFLT_REMOVE) {
        r.filterAllowed.erase(message);
    } else {
        // An unknown action leaves the recorded set unchanged.
        return FALSE;
    }
    return TRUE;
}

bool IsMessageFilterAllowed(UINT message) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.filterAllowed.count(message) > 0;
}

long BroadcastSystemMessageW(DWORD flags, DWORD*, UINT message, WPARAM wParam, LPARAM lParam) {
    std::u16string name = GetRegisteredMessageName(message);
    if (name.empty())
        return -1;
    // Runs before the lock below is taken: a sent message can run a window procedure on this
    // thread, and one that registers or broadcasts a message would block on the mutex.
    if (!(flags & BSF_IGNORECURRENTTASK))
        DeliverLocally(flags, message, wParam, lParam);
    const BroadcastSignal signal{Utf16ToUtf8(name), wParam, lParam};
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // The local sockets are used only without a connected bus, so a broadcast leaves by one route,
    // never both.
    if (r.bus && r.bus->IsConnected()) {
        if (!r.bus->Send(signal))
            Trace("broadcast: send of %s failed: %s", signal.name.c_str(),
                  r.bus->ErrorText().c_str());
    } else if (!r.localFolder.empty()) {
        SendLocalBroadcast(r.localFolder, signal);
    }
    return 1;
}

bool ConnectBroadcastBus() {
    const auto receive = [](const BroadcastSignal& signal) {
        // Only names this process registered mean anything here; other applications' own
        // messages are none of our business.
        UINT id = LookupId(Utf8ToUtf16(signal.name));
        if (id == 0)
            return;
        {
            Registry& r = Reg();
            std::lock_guard lock(r.checkMutex);
            auto it = r.senderChecks.find(id);
            // A message without a check is accepted from any sender.
            if (it != r.senderChecks.end() && !it->second(signal.senderPid)) {
                Trace("broadcast: %s from process %d ignored", signal.name.c_str(),
                      signal.senderPid);
                return;
            }
        }
        // Posted whatever the sender's flags were, so the receiving thread does not wait for
        // window procedures. The check lock is already released here.
        DeliverLocally(BSF_POSTMESSAGE, id, signal.wParam, signal.lParam);
    };
    // Connecting and listening happen before the lock is taken, since the callback takes the same
    // mutex through LookupId.
    auto bus = BroadcastBus::Connect(receive);
    const std::string folder = NamedLock::PrivateFolder();
    auto local = LocalBroadcastListener::Listen(folder, receive);
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.bus = std::move(bus);
    r.local = std::move(local);
    r.localFolder = folder;
    if (r.bus && !r.bus->IsConnected()) {
        Trace("broadcast: no session bus (%s); broadcasts stay in this process",
              r.bus->ErrorText().c_str());
    }
    return r.bus && r.bus->IsConnected();
}

void SetBroadcastSenderCheck(UINT message, std::function<bool(int senderPid)> check) {
    Registry& r = Reg();
    // The callback holds this lock while a check runs, so once this returns the old check is no
    // longer running. A check must not call this function itself, or it would deadlock.
    std::lock_guard lock(r.checkMutex);
    if (check)
        r.senderChecks[message] = std::move(check);
    else
        r.senderChecks.erase(message);
}

void DisconnectBroadcastBus() {
    std::unique_ptr<BroadcastBus> bus;
    std::unique_ptr<LocalBroadcastListener> local;
    {
        Registry& r = Reg();
        std::lock_guard lock(r.mutex);
        bus = std::move(r.bus);
        local = std::move(r.local);
        r.localFolder.clear();
    }
    // Destroyed after unlocking: a destructor that waits for a running callback would deadlock if
    // this thread still held the mutex LookupId needs.
    bus.reset();
    local.reset();
}

}  // namespace win
