// The window registry and window state.
#include "platform/win/window.h"

#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/message.h"
#include "platform/win/queue_state.h"
#include "platform/win/thread.h"

namespace win {

namespace {

using detail::KernelMutex;
using detail::WindowRecord;

// Keeps window records in one map behind a single mutex and implements the handle-based window
// calls on top of it. State calls go through WithRecord, which finds the record and runs a small
// lambda under the lock. Messages and observer calls happen only after the lock is released, so
// their handlers can call back into these functions. Creation registers the record before sending
// its messages and destruction erases it after sending them, so the handle is valid while the
// window procedure runs.
std::shared_ptr<WindowObserver>& ObserverSlot() {
    // Allocated once and never freed, so window calls made during program exit still find a live
    // slot.
    static auto* slot = new std::shared_ptr<WindowObserver>;
    return *slot;
}

// Returns a copy made under the lock: the caller can use the observer unlocked, and the copy keeps
// it alive even if SetWindowObserver replaces it meanwhile.
std::shared_ptr<WindowObserver> Observer() {
    std::lock_guard lock(KernelMutex());
    return ObserverSlot();
}

void NotifyStateChanged(HWND hwnd) {
    if (auto observer = Observer())
        observer->OnWindowStateChanged(hwnd);
}

// Runs `change` on the window's record under the lock; false when there is no such window.
template <typename F>
bool WithRecord(HWND hwnd, F&& change) {
    std::lock_guard lock(KernelMutex());
    auto record = detail::FindWindowLocked(hwnd);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The lock is held here, so callers only copy fields in or out and notify the observer after
    // WithRecord returns.
    change(*record);
    return true;
}

bool IsTopLevel(const WindowRecord& r) {
    // Decided by the style bit and not by the parent field: an owned popup has a parent and still
    // counts as top-level.
    return !(r.style & WS_CHILD);
}

}  // namespace

HWND CreateWindowHandle(WindowCreateInfo info) {
    HWND hwnd;
    {
        std::lock_guard lock(KernelMutex());
        auto& state = detail::Messages();
        // A null parent is accepted; any other must be registered, and this is checked before a
        // handle value is used up.
        if (info.parent != nullptr && !detail::FindWindowLocked(info.parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto record = std::make_shared<WindowRecord>();
        hwnd = reinterpret_cast<HWND>(state.nextWindow);
        // The counter only moves forward here, so a handle still held for a destroyed window does
        // not come to name a newer one.
        state.nextWindow += 0x10;
        record->hwnd = hwnd;
        // Binds the window to the calling thread; DestroyWindow later compares this queue's thread
        // id with its caller's.
        record->queue = detail::CurrentQueue();
        record->proc = std::move(info.proc);
        record->className = std::move(info.className);
        record->title = std::move(info.title);
        // Visibility lives in the record's visible flag, not in the stored style;
        // GetWindowLongPtrW merges the bit back in.
        record->style = info.style & ~WS_VISIBLE;
        record->exStyle = info.exStyle;
        record->rect = info.rect;
        record->parent = info.parent;
        // Enabled and topmost become flags of their own, seeded from the style words, and are what
        // IsWindowEnabled and IsWindowTopmost report.
        record->enabled = !(info.style & WS_DISABLED);
        record->topmost = (info.exStyle & WS_EX_TOPMOST) != 0;
        state.windows.emplace(hwnd, std::move(record));
    }
    // Only the procedure and the two strings were moved out of info, so createParam and style can
    // still be read.
    LPARAM param = reinterpret_cast<LPARAM>(info.createParam);
    // The procedure may destroy its own window while handling the message. IsWindow then skips the
    // second destruction, and the check after WM_CREATE returns null.
    if (SendMessage(hwnd, WM_NCCREATE, 0, param) == 0 && IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (SendMessage(hwnd, WM_CREATE, 0, param) == -1 && IsWindow(hwnd)) {
        // Aborting takes the normal destruction path, so the procedure still gets WM_DESTROY and
        // WM_NCDESTROY, and the observer may hear of the destruction without having heard of the
        // creation.
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    if (auto observer = Observer())
        observer->OnWindowCreated(hwnd);
    // Shown after OnWindowCreated, so the observer already knows the window when this state change
    // arrives.
    if (info.style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// Marks the window and collects its dependants under the lock, then sends messages and recurses
// without it. For a window A with owned popup B and child C, the order is: all of B, WM_DESTROY to
// A, all of C, WM_NCDESTROY to A, and last the removal of A's record.
BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> owned;
    std::vector<HWND> children;
    {
        std::lock_guard lock(KernelMutex());
        auto record = detail::FindWindowLocked(hwnd);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (record->queue->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler may call DestroyWindow again for the same window; the flag turns that call
        // into a successful no-op instead of endless recursion.
        if (record->destroying)
            return TRUE;
        record->destroying = true;
        // Handles are copied out first because the recursive calls erase entries from this map,
        // which would upset a loop still walking it.
        for (auto& [h, r] : detail::Messages().windows) {
            if (r->parent != hwnd)
                continue;
            (IsTopLevel(*r) ? owned : children).push_back(h);
        }
    }
    for (HWND h : owned)
        DestroyWindow(h);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    for (HWND h : children)
        DestroyWindow(h);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    {
        std::lock_guard lock(KernelMutex());
        // Looked up afresh because the lock was released while the handlers ran. The timers go
        // first, since finding their queue needs the record.
        auto record = detail::FindWindowLocked(hwnd);
        if (record) {
            detail::RemoveTimersOfWindowLocked(*record->queue, hwnd);
            detail::Messages().windows.erase(hwnd);
        }
    }
    // Sent after the erase, so IsWindow already returns FALSE for this handle inside the callback.
    if (auto observer = Observer())
        observer->OnWindowDestroyed(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    std::lock_guard lock(KernelMutex());
    return detail::FindWindowLocked(hwnd) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    DWORD thread = 0;
    if (!WithRecord(hwnd, [&](WindowRecord& r) { thread = r.queue->threadId; }))
        return 0;
    // Written only for a known window; on failure the caller's variable keeps its old value.
    if (processId != nullptr)
        *processId = GetCurrentProcessId();
    return thread;
}

// Gives the owner for a top-level window. Null means either no parent or an unknown handle; only
// the latter sets the last error.
HWND GetParent(HWND hwnd) {
    HWND parent = nullptr;
    WithRecord(hwnd, [&](WindowRecord& r) { parent = r.parent; });
    return parent;
}

// Both walk the window map, which is in creation order.
std::vector<HWND> GetTopLevelWindows() {
    std::vector<HWND> result;
    std::lock_guard lock(KernelMutex());
    for (auto& [h, r] : detail::Messages().windows) {
        // A window being destroyed stays in the map until its last message is handled, so it has
        // to be filtered out by its flag.
        if (IsTopLevel(*r) && !r->destroying)
            result.push_back(h);
    }
    return result;
}

// A null argument matches anything, so two nulls return the first top-level window in the map.
// Finding nothing leaves the last error untouched.
HWND FindWindowW(const WCHAR* className, const WCHAR* title) {
    std::lock_guard lock(KernelMutex());
    for (auto& [h, r] : detail::Messages().windows) {
        if (!IsTopLevel(*r) || r->destroying)
            continue;
        if (className != nullptr && r->className != className)
            continue;
        if (title != nullptr && r->title != title)
            continue;
        return h;
    }
    return nullptr;
}

// The result is the earlier visibility, not success: showing a hidden window returns FALSE, just
// as an unknown handle does.
BOOL ShowWindow(HWND hwnd, int command) {
    bool wasVisible = false;
    bool ok = WithRecord(hwnd, [&](WindowRecord& r) {
        wasVisible = r.visible;
        switch (command) {
            case SW_HIDE:
                r.visible = false;
                break;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
                r.visible = true;
                // The zoomed flag is left as it was, so a maximized window that is minimized
                // reports both IsIconic and IsZoomed.
                r.iconic = true;
                break;
            case SW_SHOWMAXIMIZED:
                r.visible = true;
                r.iconic = false;
                r.zoomed = true;
                break;
            case SW_RESTORE:
            case SW_SHOWNORMAL:
                r.visible = true;
                r.iconic = false;
                r.zoomed = false;
                break;
            // Other commands, such as the SW_SHOW used on creation, make the window visible
            // without touching its minimized or maximized state.
            default:
                r.visible = true;
                break;
        }
    });
    if (!ok)
        return FALSE;
    NotifyStateChanged(hwnd);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    bool v = false;
    WithRecord(hwnd, [&](WindowRecord& r) { v = r.visible; });
    return v ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    bool v = false;
    WithRecord(hwnd, [&](WindowRecord& r) { v = r.iconic; });
    return v ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    bool v = false;
    WithRecord(hwnd, [&](WindowRecord& r) { v = r.zoomed; });
    return v ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, so enabling an already enabled window
// gives FALSE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled = false;
    if (!WithRecord(hwnd, [&](WindowRecord& r) {
            wasDisabled = !r.enabled;
            r.enabled = enable != FALSE;
        })) {
        return FALSE;
    }
    NotifyStateChanged(hwnd);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    bool v = false;
    WithRecord(hwnd, [&](WindowRecord& r) { v = r.enabled; });
    return v ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (rect == nullptr)
        return FALSE;
    return WithRecord(hwnd, [&](WindowRecord& r) { *rect = r.rect; }) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (rect == nullptr)
        return FALSE;
    // The client area is the whole window rectangle moved to the origin, with no frame deducted:
    // {100, 50, 500, 350} gives {0, 0, 400, 300}.
    return WithRecord(
               hwnd,
               [&](WindowRecord& r) {
                   *rect = RECT{0, 0, r.rect.right - r.rect.left, r.rect.bottom - r.rect.top};
               })
               ? TRUE
               : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    bool ok = WithRecord(hwnd, [&](WindowRecord& r) {
        if (!(flags & SWP_NOMOVE)) {
            // The size is saved before the rectangle is overwritten, and the resize below builds
            // on the new corner. {10, 10, 110, 60} moved to 50, 20 becomes {50, 20, 150, 70}; with
            // cx 200 and cy 100 it then becomes {50, 20, 250, 120}.
            LONG w = r.rect.right - r.rect.left;
            LONG h = r.rect.bottom - r.rect.top;
            r.rect = RECT{x, y, x + w, y + h};
        }
        if (!(flags & SWP_NOSIZE)) {
            r.rect.right = r.rect.left + cx;
            r.rect.bottom = r.rect.top + cy;
        }
        // Only the two topmost markers have an effect; any other insertAfter is ignored, as no
        // stacking order is kept here.
        if (!(flags & SWP_NOZORDER)) {
            if (insertAfter == HWND_TOPMOST)
                r.topmost = true;
            if (insertAfter == HWND_NOTOPMOST)
                r.topmost = false;
        }
        if (flags & SWP_SHOWWINDOW)
            r.visible = true;
        // Tested after the show flag, so hiding wins when both are given.
        if (flags & SWP_HIDEWINDOW)
            r.visible = false;
    });
    if (!ok)
        return FALSE;
    NotifyStateChanged(hwnd);
    return TRUE;
}

std::u16string GetWindowText(HWND hwnd) {
    std::u16string title;
    WithRecord(hwnd, [&](WindowRecord& r) { title = r.title; });
    return title;
}

BOOL SetWindowTextW(HWND hwnd, const WCHAR* text) {
    bool changed = false;
    const std::u16string title = text != nullptr ? text : u"";
    if (!WithRecord(hwnd, [&](WindowRecord& r) {
            // Setting the same title again still succeeds but does not disturb the observer. Null
            // text counts as an empty title.
            changed = r.title != title;
            r.title = title;
        }))
        return FALSE;
    if (changed)
        NotifyStateChanged(hwnd);
    return TRUE;
}

BOOL IsWindowTopmost(HWND hwnd) {
    bool v = false;
    WithRecord(hwnd, [&](WindowRecord& r) { v = r.topmost; });
    return v ? TRUE : FALSE;
}

// An unsupported index and an unknown window both give 0; only the unknown window sets the last
// error.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    LONG_PTR value = 0;
    WithRecord(hwnd, [&](WindowRecord& r) {
        if (index == GWL_STYLE)
            value = static_cast<LONG_PTR>(r.style | (r.visible ? WS_VISIBLE : 0));
        if (index == GWL_EXSTYLE)
            value = static_cast<LONG_PTR>(r.exStyle);
        if (index == GWLP_USERDATA)
            value = r.userData;
    });
    return value;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    LONG_PTR previous = 0;
    bool ok = WithRecord(hwnd, [&](WindowRecord& r) {
        if (index == GWL_STYLE) {
            previous = static_cast<LONG_PTR>(r.style);
            // The visible bit is dropped, so writing a style neither shows nor hides the window;
            // ShowWindow and SetWindowPos do that.
            r.style = static_cast<DWORD>(value) & ~WS_VISIBLE;
        } else if (index == GWL_EXSTYLE) {
            previous = static_cast<LONG_PTR>(r.exStyle);
            r.exStyle = static_cast<DWORD>(value);
        } else if (index == GWLP_USERDATA) {
            previous = r.userData;
            r.userData = value;
        }
    });
    // User data is a value kept for the caller and not part of the window's look, so storing it
    // sends no notification.
    if (ok && index != GWLP_USERDATA)
        NotifyStateChanged(hwnd);
    return previous;
}

// Null switches notifications off. A thread that has already fetched the old observer may still
// finish a call to it after this returns.
void SetWindowObserver(std::shared_ptr<WindowObserver> observer) {
    std::lock_guard lock(KernelMutex());
    ObserverSlot() = std::move(observer);
}

}  // namespace win
