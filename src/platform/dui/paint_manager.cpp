// CPaintManagerUI: tree upkeep, event translation, notifications, filters, layout passes,
// window data, DPI, fonts, defaults and styles.
#include "platform/dui/paint_manager.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/dui/display.h"
#include "platform/win/clock.h"
#include "platform/win/codepage.h"
#include "platform/win/folders.h"
#include "platform/win/inline_list.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace dui {

namespace {

// A message walks its filter and notifier lists as they stood when it came (a handler may add or
// remove handlers); the lists are a few entries long, so that copy stays inline.
constexpr std::size_t kInlineHandlers = 8;

// The mutex covers managers and processDpi. The other fields are read and written without it, so
// they have to be used from one thread. Own entries of a manager come before the shared ones kept
// here; the lookups in this unit apply that order.
struct Globals {
    std::mutex mutex;  // guards managers (FromWindow may be asked from any thread)
    std::vector<CPaintManagerUI*> managers;
    HINSTANCE instance = nullptr;
    CDuiString instancePath;
    // A flag of its own, so that a path set to an empty string still counts as set and the
    // fallback is not used.
    bool instancePathSet = false;
    CDuiString resourcePath;
    bool resourcePathSet = false;
    int resourceType = static_cast<int>(UILIB_FILE);
    int processDpi = CDPI::kDefaultDpi;  // the last SetAllDPI; new managers start with it
    std::map<int, TFontInfo> sharedFonts;
    bool hasSharedDefaultFont = false;
    TFontInfo sharedDefaultFont;
    std::map<std::u16string, CDuiString> sharedDefaults;
    std::map<std::u16string, CDuiString> sharedStyles;
    std::map<std::u16string, CDuiString> sharedImages;
};

// Built on first use, so a manager constructed during static initialisation still finds the
// registry ready.
Globals& G() {
    static Globals g;
    return g;
}

// Control timers run on window timers with a procedure, so they never reach the window
// procedure. Ids start far above the ids windows use for their own timers.
struct TimerRecord {
    CPaintManagerUI* pm = nullptr;
    HWND hwnd = nullptr;
    CControlUI* control = nullptr;
    UINT localId = 0;
    UINT_PTR windowId = 0;
};

struct TimerTable {
    std::mutex mutex;
    std::vector<TimerRecord> records;
    UINT_PTR nextWindowId = 0x00F00000;
};

TimerTable& Timers() {
    static TimerTable t;
    return t;
}

// Drops the records `match` picks, then stops their window timers with the table unlocked.
template <class Match>
void KillTimersWhere(Match match) {
    // std::mutex is not recursive and a timer call may lead back into this table, so the records
    // are copied out under the lock and the platform calls follow once it is released. A tick that
    // was already queued finds no record and is dropped.
    std::vector<TimerRecord> killed;
    {
        std::lock_guard lock(Timers().mutex);
        std::erase_if(Timers().records, [&](const TimerRecord& r) {
            if (!match(r))
                return false;
            killed.push_back(r);
            return true;
        });
    }
    for (const auto& r : killed)
        win::KillTimer(r.hwnd, r.windowId);
}

// Finds the manager that owns the window timer and hands the tick over. The lock must end before
// OnControlTimer is called: that method locks the same mutex again, and so do SetTimer and
// KillTimer if the control's handler calls them.
void ControlTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    CPaintManagerUI* pm = nullptr;
    {
        std::lock_guard lock(Timers().mutex);
        for (const auto& r : Timers().records) {
            if (r.hwnd == hwnd && r.windowId == id) {
                pm = r.pm;
                break;
            }
        }
    }
    if (pm != nullptr)
        pm->OnControlTimer(id);
}

// Below the control timers' ids.
constexpr UINT_PTR kHoverTimerId = 0x00EFFFFF;

void HoverTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
    // Window timers repeat until they are killed; this makes the hover timer fire once for each
    // time it is armed.
    win::KillTimer(hwnd, kHoverTimerId);
    if (CPaintManagerUI* pm = CPaintManagerUI::FromWindow(hwnd))
        pm->OnHoverTime();
}

// Counts messages and notifications in progress; the delayed cleanup runs when the outermost
// one ends, so a control removed by its own handler is destroyed only after it returned.
class DepthGuard {
  public:
    DepthGuard(int& depth, std::function<void()> atZero)
        : m_depth(depth), m_atZero(std::move(atZero)) {
        // Example: a message raises the depth to 1 and a notification sent by its handler raises
        // it to 2. When the notification ends the depth is 1 and nothing is destroyed; when the
        // message ends it is 0 and m_atZero runs.
        ++m_depth;
    }
    ~DepthGuard() {
        if (--m_depth == 0)
            m_atZero();
    }
    // A copy would lower the shared counter a second time and start the cleanup while a handler is
    // still on the stack.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    int& m_depth;
    std::function<void()> m_atZero;
};

// Search callback that accepts whatever control it is offered, so the flags given to FindControl
// alone decide the result.
CControlUI* ReturnSelf(CControlUI* control, void*) {
    return control;
}

// Search callback; data is the wanted name as a null-terminated string. Returning null lets the
// walk go on, returning the control ends it.
CControlUI* MatchName(CControlUI* control, void* data) {
    return EqualsNoCase(control->GetName().view(), static_cast<const WCHAR*>(data)) ? control
                                                                                    : nullptr;
}

// Calls fn for the controls that root's FindControl visits with UIFIND_ALL. The callback is a
// plain function pointer and cannot capture, so fn travels through the void* argument. fn must not
// destroy or move controls while the walk runs.
template <typename Fn>
void ForEachInSubtree(CControlUI* root, Fn fn) {
    if (root == nullptr)
        return;
    struct Ctx {
        Fn* fn;
    } ctx{&fn};
    root->FindControl(
        [](CControlUI* c, void* data) -> CControlUI* {
            (*static_cast<Ctx*>(data)->fn)(c);
            // Null means "not found yet", which keeps the walk going to the end of the subtree.
            return nullptr;
        },
        &ctx, UIFIND_ALL);
}

// The coordinates are signed: a point left of or above the window is negative, as happens when a
// pressed button is dragged out.
POINT PointFromLParam(LPARAM lParam) {
    return POINT{win::GET_X_LPARAM(lParam), win::GET_Y_LPARAM(lParam)};
}

// Measures from the window's top left corner, so it relies on the client area starting there. With
// a window at (100, 50), the screen point (130, 90) becomes (30, 40).
POINT ScreenToClient(HWND hwnd, POINT pt) {
    RECT rc{};
    win::GetWindowRect(hwnd, &rc);
    return POINT{pt.x - rc.left, pt.y - rc.top};
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() {
    // One lock covers both steps, since SetAllDPI changes processDpi under the same mutex.
    // Registering here lets SetAllDPI reach the manager even before Init gives it a window.
    std::lock_guard lock(G().mutex);
    G().managers.push_back(this);
    m_dpi.SetDPI(G().processDpi);
}

// Compares addresses and does not dereference pm, so a pointer to a manager that is already gone
// may be passed.
bool CPaintManagerUI::IsLive(const CPaintManagerUI* pm) {
    std::lock_guard lock(G().mutex);
    return std::find(G().managers.begin(), G().managers.end(), pm) != G().managers.end();
}

CPaintManagerUI::~CPaintManagerUI() {
    // Timers go first, so that no tick can reach a control being destroyed. m_pRoot is cleared
    // before the delete, so code that runs from the controls' destructors finds no root instead of
    // a half-destroyed one. Controls still waiting for delayed cleanup follow, and the manager
    // leaves the registry last.
    RemoveAllTimers();
    CControlUI* root = m_pRoot;
    m_pRoot = nullptr;
    delete root;
    CleanupDelayed();
    std::lock_guard lock(G().mutex);
    std::erase(G().managers, this);
}

// From here on FromWindow can find the manager by its window. Until then MessageHandler, SetTimer
// and Invalidate do nothing, because they test m_hWndPaint.
void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
    m_hWndPaint = hWnd;
    m_sName = pstrName;
}

void CPaintManagerUI::SetInstance(HINSTANCE hInst) {
    G().instance = hInst;
}

HINSTANCE CPaintManagerUI::GetInstance() {
    return G().instance;
}

CDuiString CPaintManagerUI::GetInstancePath() {
    if (G().instancePathSet)
        return G().instancePath;
    return CDuiString::FromUtf8(win::GetProgramFolder());
}

void CPaintManagerUI::SetInstancePath(LPCTSTR pstrPath) {
    G().instancePath = pstrPath;
    G().instancePathSet = true;
}

CDuiString CPaintManagerUI::GetResourcePath() {
    // The folder name is appended as it is, so a path given to SetInstancePath must already end in
    // a separator for this default to work.
    if (!G().resourcePathSet)
        return GetInstancePath() + u"skin/";
    return G().resourcePath;
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
    CDuiString path(pStrPath);
    // Makes the path ready for a file name to be appended: "res" becomes "res/", while "res/" and
    // "res\" stay unchanged. An empty path stays empty, since a lone "/" would mean the root
    // folder.
    if (!path.IsEmpty()) {
        const WCHAR last = path[path.GetLength() - 1];
        if (last != u'\\' && last != u'/')
            path += u'/';
    }
    G().resourcePath = path;
    G().resourcePathSet = true;
}

void CPaintManagerUI::SetResourceType(int nType) {
    G().resourceType = nType;
}

int CPaintManagerUI::GetResourceType() {
    return G().resourceType;
}

// Returns a copy, so the caller can go through the managers without holding the lock and can call
// methods that take it. An entry may die during such a loop; IsLive tells whether it is still
// registered.
std::vector<CPaintManagerUI*> CPaintManagerUI::GetPaintManagers() {
    std::lock_guard lock(G().mutex);
    return G().managers;
}

CPaintManagerUI* CPaintManagerUI::GetPaintManager(LPCTSTR pstrName) {
    if (pstrName == nullptr)
        return nullptr;
    for (CPaintManagerUI* pm : GetPaintManagers()) {
        if (pm->m_sName == CDuiString(pstrName))
            return pm;
    }
    return nullptr;
}

CPaintManagerUI* CPaintManagerUI::FromWindow(HWND hWnd) {
    if (hWnd == nullptr)
        return nullptr;
    std::lock_guard lock(G().mutex);
    for (CPaintManagerUI* pm : G().managers) {
        if (pm->m_hWndPaint == hWnd)
            return pm;
    }
    return nullptr;
}

void CPaintManagerUI::SetAllDPI(int iDPI) {
    if (iDPI <= 0)
        return;
    {
        // The new value is stored first, so a manager created from now on starts with it. The lock
        // ends before the loop because GetPaintManagers takes the same mutex.
        std::lock_guard lock(G().mutex);
        G().processDpi = iDPI;
    }
    for (CPaintManagerUI* pm : GetPaintManagers())
        pm->SetDPI(iDPI);
}

void CPaintManagerUI::MessageLoop() {
    MSG msg{};
    // GetMessage gives 0 for WM_QUIT and -1 for an error; "> 0" ends the loop on both. A message
    // that a filter takes is neither translated nor dispatched, so a key taken this way produces
    // no WM_CHAR.
    while (win::GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateMessage(&msg)) {
            win::TranslateMessage(&msg);
            win::DispatchMessage(&msg);
        }
    }
}

// Offers the message to the pre-message filters of the target window's manager, then to those of
// each parent in turn, until one handles it. A key meant for a child window therefore passes the
// parent's PreMessageHandler too, which also keeps the parent's record of Shift and Control up to
// date.
bool CPaintManagerUI::TranslateMessage(const MSG* pMsg) {
    if (pMsg == nullptr || pMsg->hwnd == nullptr)
        return false;
    for (HWND h = pMsg->hwnd; h != nullptr; h = win::GetParent(h)) {
        if (CPaintManagerUI* pm = FromWindow(h)) {
            LRESULT lRes = 0;
            if (pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes))
                return true;
        }
        // Only child windows pass messages up; an owned popup is a window of its own.
        if ((win::GetWindowLongPtrW(h, win::GWL_STYLE) & win::WS_CHILD) == 0)
            break;
    }
    return false;
}

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    if (pControl == nullptr)
        return false;
    // The old tree is taken out of all the manager's tables before it is handed over for deletion:
    // AddDelayedCleanup may delete it at once, and ReapObjects has to walk it. Attaching the
    // current root again keeps the tree and only starts the set-up over.
    if (m_pRoot != nullptr && m_pRoot != pControl) {
        CControlUI* old = m_pRoot;
        m_pRoot = nullptr;
        ReapObjects(old);
        AddDelayedCleanup(old);
    }
    // These are dropped without leave or kill-focus events; the controls they pointed to belong to
    // the tree being replaced.
    m_pFocus = nullptr;
    m_pEventHover = nullptr;
    m_pEventClick = nullptr;
    m_pRoot = pControl;
    m_bUpdateNeeded = true;
    // Makes the next UpdateLayout send the window-init notification for the new root.
    m_bFirstLayout = true;
    InitControls(pControl);
    Invalidate();
    return true;
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (pControl == nullptr)
        return false;
    // The manager is set before the names are indexed. With no pParent given, the control keeps
    // the parent it already has.
    pControl->SetManager(this, pParent != nullptr ? pParent : pControl->GetParent(), true);
    RegisterSubtree(pControl);
    return true;
}

// Keeps two tables in step: m_nameIndex leads from a folded name to controls and may hold several
// under one name, while m_nameEntryOf leads from a control to its own entry there. A control has
// at most one entry, so registering a subtree twice adds nothing; unnamed controls are left out.
void CPaintManagerUI::RegisterSubtree(CControlUI* pControl) {
    ForEachInSubtree(pControl, [this](CControlUI* c) {
        const CDuiString name = c->GetName();
        if (name.IsEmpty())
            return;
        if (m_nameEntryOf.count(c) != 0)
            return;
        m_nameEntryOf.emplace(c, m_nameIndex.emplace(FoldName(name.view()), c));
    });
}

// Call this after the control has taken its new name, because the name is read from the control.
// The old entry is found through the control itself. With an empty new name the control just
// leaves the index.
void CPaintManagerUI::RenameControl(CControlUI* pControl, const CDuiString& oldName) {
    UnindexName(pControl, oldName);
    const CDuiString name = pControl->GetName();
    if (!name.IsEmpty())
        m_nameEntryOf.emplace(pControl, m_nameIndex.emplace(FoldName(name.view()), pControl));
}

// Removes every reference this manager holds to a subtree: press, hover, focus, root, timers,
// names and option groups. It must run before the controls are deleted, and it sends them no
// events. Callers that keep a control across an event rely on this: they compare it with
// m_pEventClick, m_pEventHover or m_pFocus afterwards to learn whether it is still there.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (pControl == nullptr)
        return;
    // The subtree is collected first, so the clean-up below does not run in the middle of the tree
    // walk.
    std::vector<CControlUI*> subtree;
    ForEachInSubtree(pControl, [&](CControlUI* c) { subtree.push_back(c); });
    if (subtree.empty())
        subtree.push_back(pControl);
    for (CControlUI* c : subtree) {
        if (c == m_pEventClick)
            m_pEventClick = nullptr;
        if (c == m_pEventHover) {
            m_pEventHover = nullptr;
            HideToolTip();
        }
        if (c == m_pFocus)
            m_pFocus = nullptr;
        if (c == m_pRoot)
            m_pRoot = nullptr;
        KillTimer(c);
        // RenameControl keeps each entry under the control's current name.
        UnindexName(c, c->GetName());
        // A control can be listed in several groups, so all of them are searched. Groups left
        // empty are erased on the way, which is why the iterator is taken from erase in that case.
        for (auto it = m_optionGroups.begin(); it != m_optionGroups.end();) {
            std::erase(it->second, c);
            it = it->second.empty() ? m_optionGroups.erase(it) : std::next(it);
        }
    }
}

void CPaintManagerUI::UnindexName(CControlUI* pControl, const CDuiString& /*name*/) {
    const auto entry = m_nameEntryOf.find(pControl);
    if (entry == m_nameEntryOf.end())
        return;
    // Erasing by iterator removes only this control's entry; erasing by name would also drop other
    // controls that share it. The index entry goes first, because its iterator is stored in the
    // record erased next.
    m_nameIndex.erase(entry->second);
    m_nameEntryOf.erase(entry);
}

// Takes ownership of the control. With no message or notification in progress it is deleted right
// here, otherwise when the outermost one ends. The caller must not use the pointer afterwards in
// either case, and must have called ReapObjects before.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (pControl == nullptr)
        return;
    if (m_nMessageDepth == 0) {
        delete pControl;
        return;
    }
    m_delayedCleanup.push_back(pControl);
}

void CPaintManagerUI::CleanupDelayed() {
    // A destructor may queue further controls. Swapping the list out keeps the inner loop's
    // iterators valid, and the outer loop repeats until nothing new has been added.
    while (!m_delayedCleanup.empty()) {
        std::vector<CControlUI*> batch;
        batch.swap(m_delayedCleanup);
        for (CControlUI* c : batch)
            delete c;
    }
}

// Gives the topmost visible control that accepts a hit at pt, in client coordinates, or null. The
// mouse messages use it to find their target.
CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (m_pRoot == nullptr)
        return nullptr;
    return m_pRoot->FindControl(ReturnSelf, &pt,
                                UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
    if (pstrName == nullptr || pstrName[0] == 0)
        return nullptr;
    // When several controls share the name, which of them comes back is not specified.
    // FindSubControlByName narrows the search to one parent.
    auto it = m_nameIndex.find(FoldName(pstrName));
    return it == m_nameIndex.end() ? nullptr : it->second;
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    if (pParent == nullptr)
        pParent = m_pRoot;
    if (pParent == nullptr)
        return nullptr;
    return pParent->FindControl(ReturnSelf, &pt,
                                UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// Walks the tree below pParent, or below the root when it is null, instead of using the name
// index, which knows nothing of parents. The const_cast only serves the void* parameter; MatchName
// does not write through it.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
    if (pParent == nullptr)
        pParent = m_pRoot;
    if (pParent == nullptr || pstrName == nullptr)
        return nullptr;
    return pParent->FindControl(MatchName, const_cast<WCHAR*>(pstrName), UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass,
                                                   int iIndex) const {
    // iIndex counts from 0 in the order of the tree walk. With three matches, 2 gives the last one
    // and 3 or -1 gives null.
    auto all = FindSubControlsByClass(pParent, pstrClass);
    if (iIndex < 0 || iIndex >= static_cast<int>(all.size()))
        return nullptr;
    return all[static_cast<std::size_t>(iIndex)];
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent,
                                                                 LPCTSTR pstrClass) const {
    std::vector<CControlUI*> found;
    if (pParent == nullptr)
        pParent = m_pRoot;
    if (pstrClass == nullptr)
        return found;
    ForEachInSubtree(pParent, [&](CControlUI* c) {
        if (EqualsNoCase(c->GetClass(), pstrClass))
            found.push_back(c);
    });
    return found;
}

bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    if (pStrGroupName == nullptr || pControl == nullptr)
        return false;
    // operator[] creates the group when its first member joins. A second attempt to add the same
    // control returns false and leaves the group as it is.
    auto& members = m_optionGroups[pStrGroupName];
    if (std::find(members.begin(), members.end(), pControl) != members.end())
        return false;
    members.push_back(pControl);
    return true;
}

// Returns a copy, so a caller can go through the group while handlers add or remove members.
std::vector<CControlUI*> CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) const {
    if (pStrGroupName == nullptr)
        return {};
    auto it = m_optionGroups.find(pStrGroupName);
    return it == m_optionGroups.end() ? std::vector<CControlUI*>{} : it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    if (pStrGroupName == nullptr)
        return;
    auto it = m_optionGroups.find(pStrGroupName);
    if (it == m_optionGroups.end())
        return;
    std::erase(it->second, pControl);
    if (it->second.empty())
        m_optionGroups.erase(it);
}

void CPaintManagerUI::RemoveAllOptionGroups() {
    m_optionGroups.clear();
}

bool CPaintManagerUI::AddNotifier(INotifyUI* pControl) {
    if (pControl == nullptr)
        return false;
    if (std::find(m_notifiers.begin(), m_notifiers.end(), pControl) != m_notifiers.end()) {
        return false;
    }
    m_notifiers.push_back(pControl);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pControl) {
    return std::erase(m_notifiers, pControl) > 0;
}

// Stamps the message with the mouse position and time, then calls the notifiers in the order they
// were added. All of them have run by the time this returns, so the sender may have been taken out
// of the tree by then. The guard keeps such a control alive until the outermost call ends.
void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool) {
    DepthGuard guard(m_nMessageDepth, [this] { CleanupDelayed(); });
    Msg.ptMouse = m_ptLastMousePos;
    Msg.dwTimestamp = win::GetTickCount();
    // A virtual window name that the caller has already put in the message is kept; only an empty
    // one is filled in from the sender.
    if (Msg.pSender != nullptr && Msg.sVirtualWnd.IsEmpty()) {
        Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
    }
    // A notifier may remove itself or others while handling; only those still listed are asked.
    const win::InlineList<INotifyUI*, kInlineHandlers> notifiers(m_notifiers);
    for (INotifyUI* n : notifiers) {
        if (std::find(m_notifiers.begin(), m_notifiers.end(), n) == m_notifiers.end())
            continue;
        n->Notify(Msg);
    }
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam,
                                 LPARAM lParam, bool bAsync) {
    TNotifyUI msg;
    msg.pSender = pControl;
    msg.sType = pstrMessage;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, bAsync);
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter, bool bFirst) {
    if (pFilter == nullptr || std::find(m_preMessageFilters.begin(), m_preMessageFilters.end(),
                                        pFilter) != m_preMessageFilters.end()) {
        return false;
    }
    // The position matters: filters are asked in list order, and the first one that handles a
    // message keeps it from the rest.
    if (bFirst)
        m_preMessageFilters.insert(m_preMessageFilters.begin(), pFilter);
    else
        m_preMessageFilters.push_back(pFilter);
    return true;
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
    return std::erase(m_preMessageFilters, pFilter) > 0;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
    if (pFilter == nullptr || std::find(m_messageFilters.begin(), m_messageFilters.end(),
                                        pFilter) != m_messageFilters.end()) {
        return false;
    }
    m_messageFilters.push_back(pFilter);
    return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
    return std::erase(m_messageFilters, pFilter) > 0;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    DepthGuard guard(m_nMessageDepth, [this] { CleanupDelayed(); });
    // The modifiers are followed before any filter can take the key away.
    if (uMsg == win::WM_KEYDOWN || uMsg == win::WM_KEYUP || uMsg == win::WM_SYSKEYDOWN ||
        uMsg == win::WM_SYSKEYUP) {
        // Any other key gives flag 0, and then both forms below leave the modifiers unchanged.
        // Example: Control down, Shift down, Control up leaves only MK_SHIFT set. MessageHandler
        // takes the key state from here, so key messages have to pass through this method before
        // they are dispatched.
        const WPARAM flag = wParam == win::VK_SHIFT     ? win::MK_SHIFT
                            : wParam == win::VK_CONTROL ? win::MK_CONTROL
                                                        : 0;
        const bool down = uMsg == win::WM_KEYDOWN || uMsg == win::WM_SYSKEYDOWN;
        m_wKeyModifiers = down ? (m_wKeyModifiers | flag) : (m_wKeyModifiers & ~flag);
    }
    const win::InlineList<IMessageFilterUI*, kInlineHandlers> filters(m_preMessageFilters);
    for (IMessageFilterUI* f : filters) {
        bool handled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::DeliverMouse(CControlUI* pControl, int type, POINT pt, WPARAM wParam,
                                   LPARAM lParam) {
    if (pControl == nullptr)
        return;
    TEventUI event;
    event.Type = type;
    event.pSender = pControl;
    event.ptMouse = pt;
    // For mouse messages the low word of wParam holds the MK_ flags, so it serves as the key state
    // directly.
    event.wKeyState = static_cast<WORD>(wParam);
    event.wParam = wParam;
    event.lParam = lParam;
    event.dwTimestamp = win::GetTickCount();
    pControl->Event(event);
}

void CPaintManagerUI::ShowToolTipOf(CControlUI* pControl) {
    // The two-part user tool tip wins over the plain (translated) one.
    CDuiString title = pControl->GetUserToolTitle();
    CDuiString text = pControl->GetUserToolText();
    if (title.IsEmpty() && text.IsEmpty())
        text = pControl->GetToolTip();
    if (title.IsEmpty() && text.IsEmpty())
        return;
    // The tip is placed by the control's rectangle, not by the pointer. The width is kept unscaled
    // in the control and scaled here.
    CurrentDisplay().ShowToolTip(m_hWndPaint, title, text, pControl->GetPos(),
                                 m_dpi.Scale(pControl->GetToolTipWidth()));
    m_bToolTipShown = true;
}

void CPaintManagerUI::HideToolTip() {
    if (!m_bToolTipShown)
        return;
    m_bToolTipShown = false;
    CurrentDisplay().HideToolTip(m_hWndPaint);
}

// Called for each mouse move. While the pointer stays within half of kHoverSlop of the anchor in
// both directions, the running timer is left alone, so a slightly trembling hand still counts as
// resting. A larger move sets a new anchor, and setting a timer with an id in use restarts it.
// Once the hover time has passed the timer is no longer armed, so the next move starts a new wait.
void CPaintManagerUI::TrackHover(POINT pt, WPARAM wParam) {
    // Refreshed even when the timer is left running, so the hover message carries the latest key
    // state.
    m_hoverKeys = wParam;
    if (m_pEventHover == nullptr) {
        CancelHover();
        return;
    }
    if (m_bHoverArmed && std::abs(pt.x - m_ptHoverAnchor.x) <= kHoverSlop / 2 &&
        std::abs(pt.y - m_ptHoverAnchor.y) <= kHoverSlop / 2)
        return;
    m_ptHoverAnchor = pt;
    m_bHoverArmed = win::SetTimer(m_hWndPaint, kHoverTimerId, kHoverTimeMs, HoverTimerProc) != 0;
}

void CPaintManagerUI::CancelHover() {
    if (!m_bHoverArmed)
        return;
    m_bHoverArmed = false;
    win::KillTimer(m_hWndPaint, kHoverTimerId);
}

void CPaintManagerUI::OnHoverTime() {
    // A tick may already be on its way when CancelHover runs; the flag makes it harmless.
    if (!m_bHoverArmed)
        return;
    m_bHoverArmed = false;
    // Posted like the system's own, so the window's handlers see it too.
    win::PostMessage(m_hWndPaint, win::WM_MOUSEHOVER, m_hoverKeys,
                     win::MAKELPARAM(static_cast<WORD>(m_ptLastMousePos.x),
                                     static_cast<WORD>(m_ptLastMousePos.y)));
}

void CPaintManagerUI::SetHover(CControlUI* pControl, POINT pt, WPARAM wParam) {
    if (pControl == m_pEventHover)
        return;
    // The new hover target is stored before the leave event goes out. The handler of that event
    // may change the hover again or remove pControl, and in both cases m_pEventHover no longer
    // equals pControl, so the enter event is left out.
    HideToolTip();
    CControlUI* old = m_pEventHover;
    m_pEventHover = pControl;
    if (old != nullptr)
        DeliverMouse(old, UIEVENT_MOUSELEAVE, pt, wParam, 0);
    if (pControl != nullptr && m_pEventHover == pControl) {
        DeliverMouse(pControl, UIEVENT_MOUSEENTER, pt, wParam, 0);
    }
}

// Turns a window message into events for controls. Message filters come first and can end the
// matter with their own result. True means handled, with the result in lRes; false leaves the
// message to the window's default handling. The guard covers the whole call, so a control removed
// by one of the handlers stays valid memory until the outermost message ends.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (m_hWndPaint == nullptr)
        return false;
    DepthGuard guard(m_nMessageDepth, [this] { CleanupDelayed(); });
    const win::InlineList<IMessageFilterUI*, kInlineHandlers> filters(m_messageFilters);
    for (IMessageFilterUI* f : filters) {
        bool handled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }
    lRes = 0;
    switch (uMsg) {
        case win::WM_PAINT:
            Paint();
            return true;
        case win::WM_SIZE:
            if (m_pRoot != nullptr) {
                // Nothing is laid out here: the tree is only marked, and the paint that follows
                // does the work once, however many size messages came before it. The notification
                // waits for the first layout, so handlers do not see a size change before
                // window-init.
                m_pRoot->NeedUpdate();
                NeedUpdate();
                Invalidate();
                if (!m_bFirstLayout) {
                    SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWSIZE, wParam, lParam);
                }
            }
            return true;
        case win::WM_MOUSEMOVE: {
            const POINT pt = PointFromLParam(lParam);
            m_ptLastMousePos = pt;
            CControlUI* hit = FindControl(pt);
            SetHover(hit, pt, wParam);
            TrackHover(pt, wParam);
            const int cursor = m_pEventHover != nullptr ? m_pEventHover->GetCursor() : 0;
            CurrentDisplay().SetCursor(cursor != 0 ? cursor : win::IDC_ARROW);
            // While a button is held, moves go to the pressed control even when the pointer is
            // over another one, so a drag can leave its bounds. Hover and cursor still follow what
            // lies under the pointer.
            if (m_pEventClick != nullptr) {
                DeliverMouse(m_pEventClick, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
            } else if (m_pEventHover != nullptr) {
                DeliverMouse(m_pEventHover, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
            }
            return true;
        }
        case win::WM_MOUSEHOVER: {
            const POINT pt = PointFromLParam(lParam);
            // The message was posted, so the tree may have changed since the timer fired; only a
            // control that is still under the point and still hovered gets the event. The second
            // comparison, after the event, covers a handler that removed the control.
            CControlUI* hit = FindControl(pt);
            if (hit != nullptr && hit == m_pEventHover) {
                DeliverMouse(hit, UIEVENT_MOUSEHOVER, pt, wParam, lParam);
                if (hit == m_pEventHover)
                    ShowToolTipOf(hit);
            }
            return true;
        }
        case win::WM_MOUSELEAVE:
            CancelHover();
            // The message carries no position, so the last known one is used. A pressed control
            // stays pressed and will still get its button-up.
            SetHover(nullptr, m_ptLastMousePos, 0);
            return true;
        case win::WM_LBUTTONDOWN:
        case win::WM_LBUTTONDBLCLK: {
            CancelHover();
            HideToolTip();
            const POINT pt = PointFromLParam(lParam);
            m_ptLastMousePos = pt;
            CControlUI* hit = FindControl(pt);
            if (hit == nullptr)
                return false;
            // Set before the focus changes: if a focus handler removes the control, ReapObjects
            // clears this pointer and the test below notices it. A double click arrives in place
            // of the second button-down, so it records the press too and the last release has a
            // target.
            m_pEventClick = hit;
            SetFocus(hit);
            if (m_pEventClick != hit)
                return true;  // the focus change removed it
            DeliverMouse(hit, uMsg == win::WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK,
                         pt, wParam, lParam);
            return true;
        }
        case win::WM_LBUTTONUP: {
            const POINT pt = PointFromLParam(lParam);
            m_ptLastMousePos = pt;
            // The release goes to the control that was pressed, wherever the pointer is now; pt
            // lets it see whether it was released inside. The press is cleared first, so messages
            // handled from within the event do not take the button for still held.
            CControlUI* target = m_pEventClick;
            m_pEventClick = nullptr;
            if (target == nullptr)
                return false;
            DeliverMouse(target, UIEVENT_BUTTONUP, pt, wParam, lParam);
            return true;
        }
        case win::WM_RBUTTONDOWN:
        case win::WM_RBUTTONUP: {
            const POINT pt = PointFromLParam(lParam);
            m_ptLastMousePos = pt;
            // A right press is not remembered as a left one is: press and release each go to
            // whatever lies under the pointer at that moment.
            CControlUI* hit = FindControl(pt);
            if (hit == nullptr)
                return false;
            if (uMsg == win::WM_RBUTTONDOWN)
                SetFocus(hit);
            DeliverMouse(hit, uMsg == win::WM_RBUTTONDOWN ? UIEVENT_RBUTTONDOWN : UIEVENT_RBUTTONUP,
                         pt, wParam, lParam);
            // The release goes on to the default procedure, which asks for the context menu.
            return uMsg == win::WM_RBUTTONDOWN;
        }
        case win::WM_MBUTTONDOWN: {
            const POINT pt = PointFromLParam(lParam);
            m_ptLastMousePos = pt;
            CControlUI* hit = FindControl(pt);
            if (hit == nullptr)
                return false;
            SetFocus(hit);
            DeliverMouse(hit, UIEVENT_MBUTTONDOWN, pt, wParam, lParam);
            return true;
        }
        case win::WM_CONTEXTMENU: {
            // An lParam of -1 means the menu was asked for by keyboard and has no position, so the
            // last mouse position stands in. Otherwise the point is in screen coordinates and is
            // converted.
            POINT pt = m_ptLastMousePos;
            if (lParam != -1)
                pt = ScreenToClient(m_hWndPaint, PointFromLParam(lParam));
            CControlUI* hit = FindControl(pt);
            if (hit == nullptr)
                return false;
            DeliverMouse(hit, UIEVENT_CONTEXTMENU, pt, wParam, lParam);
            return true;
        }
        case win::WM_MOUSEWHEEL: {
            // Unlike the other mouse messages, the wheel message gives its position in screen
            // coordinates. The event goes to the control under the pointer, not to the focused
            // one.
            const POINT pt = ScreenToClient(m_hWndPaint, PointFromLParam(lParam));
            m_ptLastMousePos = pt;
            CControlUI* hit = FindControl(pt);
            if (hit == nullptr)
                return false;
            // The high word is a signed distance; read as unsigned, -120 would be 65416 and
            // scrolling down would look like scrolling up. Only the sign is used: 120 becomes one
            // line up, -120 one line down, and the size of the step is dropped.
            const auto delta = static_cast<short>(win::HIWORD(wParam));
            TEventUI event;
            event.Type = UIEVENT_SCROLLWHEEL;
            event.pSender = hit;
            event.ptMouse = pt;
            event.wParam =
                static_cast<WPARAM>(win::MAKELONG(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0));
            event.lParam = lParam;
            event.wKeyState = win::LOWORD(wParam);
            event.dwTimestamp = win::GetTickCount();
            hit->Event(event);
            return true;
        }
        case win::WM_KEYDOWN:
        case win::WM_KEYUP:
        case win::WM_CHAR:
        case win::WM_SYSKEYDOWN: {
            // Tab walks the fields (with Shift, backwards), wherever the focus is.
            if (uMsg == win::WM_KEYDOWN && wParam == win::VK_TAB &&
                (m_wKeyModifiers & win::MK_CONTROL) == 0 &&
                SetNextTabControl((m_wKeyModifiers & win::MK_SHIFT) == 0))
                return true;
            // Without a focused control, keys are left to the default handling. This also applies
            // to Tab when no control can take the focus.
            if (m_pFocus == nullptr)
                return false;
            TEventUI event;
            event.Type = uMsg == win::WM_KEYDOWN ? UIEVENT_KEYDOWN
                         : uMsg == win::WM_KEYUP ? UIEVENT_KEYUP
                         : uMsg == win::WM_CHAR  ? UIEVENT_CHAR
                                                 : UIEVENT_SYSKEY;
            event.pSender = m_pFocus;
            event.chKey = static_cast<WCHAR>(wParam);
            event.wKeyState = static_cast<WORD>(m_wKeyModifiers);
            event.wParam = wParam;
            event.lParam = lParam;
            event.ptMouse = m_ptLastMousePos;
            event.dwTimestamp = win::GetTickCount();
            m_pFocus->Event(event);
            return true;
        }
        case win::WM_KILLFOCUS:
            // The release may now happen over another window, so the press is forgotten; a later
            // button-up here finds no target. m_pFocus is kept, so keys reach the same control
            // again when the window gets the focus back.
            m_pEventClick = nullptr;
            // Keys released elsewhere are never told.
            m_wKeyModifiers = 0;
            return false;
        case win::WM_CLOSE:
            // The controls get their leave and kill-focus events while the tree and the window
            // still exist. Returning false lets the close go on.
            SetHover(nullptr, m_ptLastMousePos, 0);
            m_pEventClick = nullptr;
            SetFocus(nullptr);
            return false;
        case win::WM_DESTROY:
            // Done while the window handle is still valid, since the timers belong to it.
            CancelHover();
            RemoveAllTimers();
            return false;
        default:
            return false;
    }
}

// Starts a timer under an id that needs to be unique only within the control. Two controls may
// both use id 1; the window timers behind them get, say, 0x00F00000 and 0x00F00001. Asking again
// for the same control and id reuses the window timer and just gives it the new interval.
bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    if (pControl == nullptr || m_hWndPaint == nullptr)
        return false;
    UINT_PTR windowId = 0;
    {
        std::lock_guard lock(Timers().mutex);
        auto& records = Timers().records;
        auto it = std::find_if(records.begin(), records.end(), [&](const TimerRecord& r) {
            return r.pm == this && r.control == pControl && r.localId == nTimerID;
        });
        if (it != records.end()) {
            windowId = it->windowId;
        } else {
            windowId = Timers().nextWindowId++;
            // Recorded before the timer starts, so that its first tick already finds an owner.
            records.push_back(TimerRecord{this, m_hWndPaint, pControl, nTimerID, windowId});
        }
    }
    if (win::SetTimer(m_hWndPaint, windowId, uElapse, ControlTimerProc) == 0) {
        // The timer did not start, so its record must go, or it would stay in the table with
        // nothing behind it.
        std::lock_guard lock(Timers().mutex);
        std::erase_if(Timers().records,
                      [&](const TimerRecord& r) { return r.pm == this && r.windowId == windowId; });
        return false;
    }
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    UINT_PTR windowId = 0;
    HWND hwnd = nullptr;
    {
        std::lock_guard lock(Timers().mutex);
        auto& records = Timers().records;
        auto it = std::find_if(records.begin(), records.end(), [&](const TimerRecord& r) {
            return r.pm == this && r.control == pControl && r.localId == nTimerID;
        });
        if (it == records.end())
            return false;
        // Copied out before the erase, which ends the record's life. The window comes from the
        // record, as that is the one the timer was set on.
        windowId = it->windowId;
        hwnd = it->hwnd;
        records.erase(it);
    }
    win::KillTimer(hwnd, windowId);
    return true;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    KillTimersWhere(
        [this, pControl](const TimerRecord& r) { return r.pm == this && r.control == pControl; });
}

// Stops the timers of this manager only; the table is shared by all of them.
void CPaintManagerUI::RemoveAllTimers() {
    KillTimersWhere([this](const TimerRecord& r) { return r.pm == this; });
}

void CPaintManagerUI::OnControlTimer(UINT_PTR windowTimerId) {
    // The record is looked up again because the timer may have been stopped since ControlTimerProc
    // found its manager. Control and id are copied, since the handler may stop or add timers and
    // so change the vector. The control gets its own id back in wParam, not the window timer's.
    CControlUI* control = nullptr;
    UINT localId = 0;
    {
        std::lock_guard lock(Timers().mutex);
        for (const auto& r : Timers().records) {
            if (r.pm == this && r.windowId == windowTimerId) {
                control = r.control;
                localId = r.localId;
                break;
            }
        }
    }
    if (control == nullptr)
        return;
    DepthGuard guard(m_nMessageDepth, [this] { CleanupDelayed(); });
    TEventUI event;
    event.Type = UIEVENT_TIMER;
    event.pSender = control;
    event.wParam = localId;
    event.ptMouse = m_ptLastMousePos;
    event.dwTimestamp = win::GetTickCount();
    control->Event(event);
}

// Moves the focus to the next or previous tab stop in tree order and wraps at the ends. False
// means that there is no stop at all, and the caller then treats Tab as an ordinary key.
bool CPaintManagerUI::SetNextTabControl(bool bForward) {
    if (m_pRoot == nullptr)
        return false;
    std::vector<CControlUI*> stops;
    m_pRoot->FindControl(
        [](CControlUI* c, void* data) -> CControlUI* {
            if ((c->GetControlFlags() & UIFLAG_TABSTOP) != 0 && c->IsKeyboardEnabled())
                static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
            return nullptr;
        },
        &stops, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    if (stops.empty())
        return false;
    const auto at = std::find(stops.begin(), stops.end(), m_pFocus);
    std::size_t next = 0;
    // With three stops, forward from the last gives (2 + 1) % 3 = 0 and backward from the first
    // gives (0 + 3 - 1) % 3 = 2. Adding the size before subtracting keeps the unsigned index from
    // going below zero. When the focus is on none of the stops, forward takes the first and
    // backward the last.
    if (at == stops.end())
        next = bForward ? 0 : stops.size() - 1;
    else if (bForward)
        next = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
    else
        next = (static_cast<std::size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
    SetFocus(stops[next]);
    return true;
}

// Moves the focus, or drops it when pControl is null. The old control gets its event and
// notification first, then the new one. A control of another manager, or one that is hidden or
// disabled, is refused before anything changes, so the old focus stays.
void CPaintManagerUI::SetFocus(CControlUI* pControl) {
    if (pControl == m_pFocus)
        return;
    if (pControl != nullptr &&
        (pControl->GetManager() != this || !pControl->IsVisible() || !pControl->IsEnabled())) {
        return;
    }
    if (m_pFocus != nullptr) {
        CControlUI* old = m_pFocus;
        // Cleared before the event, so a handler that asks for the focus sees none, and a nested
        // SetFocus does not send the old control a second kill-focus.
        m_pFocus = nullptr;
        TEventUI event;
        event.Type = UIEVENT_KILLFOCUS;
        // For the kill-focus event the sender is the control about to gain the focus, or null when
        // the focus is only dropped.
        event.pSender = pControl;
        event.dwTimestamp = win::GetTickCount();
        old->Event(event);
        SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
    }
    if (pControl == nullptr)
        return;
    m_pFocus = pControl;
    TEventUI event;
    event.Type = UIEVENT_SETFOCUS;
    event.pSender = pControl;
    event.dwTimestamp = win::GetTickCount();
    pControl->Event(event);
    // The event handler may have moved the focus on or removed the control; the notification goes
    // out only if it still holds the focus.
    if (m_pFocus == pControl)
        SendNotify(pControl, DUI_MSGTYPE_SETFOCUS);
}

void CPaintManagerUI::Invalidate() {
    if (m_hWndPaint != nullptr)
        CurrentDisplay().InvalidateRect(m_hWndPaint, nullptr);
}

// Ignored while painting, so a control that invalidates itself as it draws does not cause one
// paint after another. The form without a rectangle has no such test.
void CPaintManagerUI::Invalidate(const RECT& rcItem) {
    if (m_hWndPaint != nullptr && !m_bInPaint)
        CurrentDisplay().InvalidateRect(m_hWndPaint, &rcItem);
}

void CPaintManagerUI::LayoutRoot() {
    if (m_pRoot == nullptr || m_hWndPaint == nullptr)
        return;
    RECT client{};
    win::GetClientRect(m_hWndPaint, &client);
    // Cleared before SetPos, so a request for another layout made during this one is kept. An
    // empty client area, as in a minimised window, leaves the old positions in place.
    m_bUpdateNeeded = false;
    if (client.right > client.left && client.bottom > client.top)
        m_pRoot->SetPos(client, false);
}

void CPaintManagerUI::UpdateLayout() {
    if (m_pRoot == nullptr)
        return;
    // Runs a layout only when something asked for one. The first layout comes before window-init,
    // so its handlers see real positions, and a second pass takes in what they changed.
    if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded() || m_bFirstLayout)
        LayoutRoot();
    if (m_bFirstLayout) {
        // Cleared before the notification, so a layout started by one of its handlers does not
        // send it again. The handlers may also take the root away, hence the test after it.
        m_bFirstLayout = false;
        SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT);
        if (m_pRoot != nullptr && (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()))
            LayoutRoot();
    }
}

void CPaintManagerUI::Paint() {
    Display& display = CurrentDisplay();
    // Validated before the layout, so areas invalidated by the layout or by window-init handlers
    // stay pending for the next paint instead of being wiped out.
    display.ValidateRect(m_hWndPaint);
    if (m_pRoot == nullptr)
        return;
    UpdateLayout();
    // Window-init handlers run inside UpdateLayout and may have removed the root.
    if (m_pRoot == nullptr)
        return;
    RECT client{};
    win::GetClientRect(m_hWndPaint, &client);
    // Controls outside the area asked for keep what the last pass drew.
    RECT area = display.PaintArea(m_hWndPaint);
    // Clips the area to the client: 90 to 150 in a client 100 wide becomes 90 to 100. An area that
    // is empty or lies wholly outside stands for the whole client, so something is drawn in any
    // case.
    if (area.right <= area.left || area.bottom <= area.top || !IntersectRect(&area, area, client))
        area = client;
    IRenderContext& context = display.BeginPaint(m_hWndPaint);
    // The device context is valid only between BeginPaint and EndPaint, so the member is cleared
    // before EndPaint.
    m_hDcPaint = ToHdc(&context);
    m_bInPaint = true;
    m_pRoot->Paint(m_hDcPaint, area, nullptr);
    m_bInPaint = false;
    m_hDcPaint = nullptr;
    display.EndPaint(m_hWndPaint);
}

// The window measures are stored unscaled and multiplied on each read, so a change of DPI needs no
// update of the stored values. Callers get sizes for the current DPI and must not scale them
// again.
SIZE CPaintManagerUI::GetInitSize() const {
    return m_dpi.Scale(m_szInitWindowSize);
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInitWindowSize = SIZE{cx, cy};
    // The window is resized only as long as no root is attached; later calls just change the
    // stored size.
    if (m_pRoot == nullptr && m_hWndPaint != nullptr) {
        win::SetWindowPos(m_hWndPaint, nullptr, 0, 0, m_dpi.Scale(cx), m_dpi.Scale(cy),
                          win::SWP_NOZORDER | win::SWP_NOMOVE | win::SWP_NOACTIVATE);
    }
}

RECT CPaintManagerUI::GetSizeBox() const {
    return m_dpi.Scale(m_rcSizeBox);
}
RECT CPaintManagerUI::GetCaptionRect() const {
    return m_dpi.Scale(m_rcCaption);
}
SIZE CPaintManagerUI::GetRoundCorner() const {
    return m_dpi.Scale(m_szRoundCorner);
}
SIZE CPaintManagerUI::GetMinInfo() const {
    return m_dpi.Scale(m_szMinWindow);
}
SIZE CPaintManagerUI::GetMaxInfo() const {
    return m_dpi.Scale(m_szMaxWindow);
}

void CPaintManagerUI::SetDPI(int iDPI) {
    // The old value is a divisor below, so zero and negative values must not get in.
    if (iDPI <= 0)
        return;
    const int old = m_dpi.GetDPI();
    if (old == iDPI)
        return;
    // Set before the window is resized: size messages may be handled during SetWindowPos, and they
    // have to work with the new scale. A window 800 wide going from 96 to 144 becomes 800 * 144 /
    // 96 = 1200.
    m_dpi.SetDPI(iDPI);
    if (m_hWndPaint != nullptr && win::IsWindow(m_hWndPaint)) {
        RECT rc{};
        win::GetWindowRect(m_hWndPaint, &rc);
        const int w = CDPI::MulDiv(rc.right - rc.left, iDPI, old);
        const int h = CDPI::MulDiv(rc.bottom - rc.top, iDPI, old);
        win::SetWindowPos(m_hWndPaint, nullptr, 0, 0, w, h,
                          win::SWP_NOZORDER | win::SWP_NOMOVE | win::SWP_NOACTIVATE);
    }
    ResetDPIAssets();
}

void CPaintManagerUI::ResetDPIAssets() {
    // Fonts are scaled when used and images are drawn at the current scale, so a new layout and
    // paint pick the new DPI up.
    if (m_pRoot != nullptr)
        m_pRoot->NeedUpdate();
    NeedUpdate();
    Invalidate();
}

// Adding a font under an id in use overwrites it. The returned pointer leads into a std::map, so
// it survives the adding of other fonts and ends when this id or the whole table is removed.
TFontInfo* CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold,
                                    bool bUnderline, bool bItalic, bool bShared) {
    TFontInfo info{CDuiString(pStrFontName), nSize, bBold, bUnderline, bItalic};
    auto& table = bShared ? G().sharedFonts : m_fonts;
    table[id] = info;
    return &table[id];
}

bool CPaintManagerUI::HasFont(int id) const {
    return m_fonts.count(id) != 0 || G().sharedFonts.count(id) != 0;
}

// Looks in the window's own fonts, then in the shared ones, then takes the default font, so an
// unknown id still gives a usable result. HasFont tells the difference.
TFontInfo CPaintManagerUI::GetFontInfo(int id) const {
    if (auto it = m_fonts.find(id); it != m_fonts.end())
        return it->second;
    if (auto it = G().sharedFonts.find(id); it != G().sharedFonts.end())
        return it->second;
    return GetDefaultFontInfo();
}

void CPaintManagerUI::RemoveFont(int id, bool bShared) {
    (bShared ? G().sharedFonts : m_fonts).erase(id);
}

// Also drops the default font of the same scope; the other scope is untouched.
void CPaintManagerUI::RemoveAllFonts(bool bShared) {
    if (bShared) {
        G().sharedFonts.clear();
        G().hasSharedDefaultFont = false;
    } else {
        m_fonts.clear();
        m_bHasDefaultFont = false;
    }
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                     bool bItalic, bool bShared) {
    TFontInfo info{CDuiString(pStrFontName), nSize, bBold, bUnderline, bItalic};
    if (bShared) {
        G().sharedDefaultFont = info;
        G().hasSharedDefaultFont = true;
    } else {
        m_defaultFont = info;
        m_bHasDefaultFont = true;
    }
}

void CPaintManagerUI::CopyFontsFrom(const CPaintManagerUI& other) {
    if (&other == this)
        return;
    // Replaces the fonts, it does not merge them. Shared fonts need no copying, as every manager
    // already sees them.
    m_fonts = other.m_fonts;
    m_bHasDefaultFont = other.m_bHasDefaultFont;
    m_defaultFont = other.m_defaultFont;
}

// The window's own default wins over the shared one; with neither set, a default-constructed
// TFontInfo is returned.
TFontInfo CPaintManagerUI::GetDefaultFontInfo() const {
    if (m_bHasDefaultFont)
        return m_defaultFont;
    if (G().hasSharedDefaultFont)
        return G().sharedDefaultFont;
    return TFontInfo{};
}

namespace {

// A window's own named entry (default attributes, style, image) wins over the shared one.
CDuiString LookupOwnThenShared(const std::map<std::u16string, CDuiString>& own,
                               const std::map<std::u16string, CDuiString>& shared, LPCTSTR name) {
    // The name is folded just as the Add methods fold it, otherwise stored entries would not be
    // found. An own entry with an empty value still hides the shared one, and an empty result does
    // not tell a missing entry from an empty one.
    if (name == nullptr)
        return {};
    const std::u16string key = FoldName(name);
    if (auto it = own.find(key); it != own.end())
        return it->second;
    if (auto it = shared.find(key); it != shared.end())
        return it->second;
    return {};
}

}  // namespace

// A second call for the same control name replaces the earlier list, it does not add to it.
void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList,
                                              bool bShared) {
    if (pStrControlName == nullptr)
        return;
    (bShared ? G().sharedDefaults : m_defaultAttributes)[FoldName(pStrControlName)] =
        pStrControlAttrList;
}

CDuiString CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
    return LookupOwnThenShared(m_defaultAttributes, G().sharedDefaults, pStrControlName);
}

void CPaintManagerUI::RemoveAllDefaultAttributeList(bool bShared) {
    (bShared ? G().sharedDefaults : m_defaultAttributes).clear();
}

// Styles and images work like the default attributes: a later entry of the same name replaces the
// earlier one, and bShared picks the table that all managers see.
void CPaintManagerUI::AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared) {
    if (pName == nullptr)
        return;
    (bShared ? G().sharedStyles : m_styles)[FoldName(pName)] = pStyle;
}

CDuiString CPaintManagerUI::GetStyle(LPCTSTR pName) const {
    return LookupOwnThenShared(m_styles, G().sharedStyles, pName);
}

void CPaintManagerUI::RemoveAllStyle(bool bShared) {
    (bShared ? G().sharedStyles : m_styles).clear();
}

void CPaintManagerUI::AddImage(LPCTSTR pName, LPCTSTR pImage, bool bShared) {
    if (pName == nullptr)
        return;
    (bShared ? G().sharedImages : m_images)[FoldName(pName)] = pImage;
}

CDuiString CPaintManagerUI::GetImage(LPCTSTR pName) const {
    return LookupOwnThenShared(m_images, G().sharedImages, pName);
}

}  // namespace dui
