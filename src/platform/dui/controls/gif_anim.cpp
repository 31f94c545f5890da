// CGifAnimUI: frame timing and drawing.
#include "platform/dui/controls/gif_anim.h"

#include <mutex>

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace dui {

namespace {

// Delays this short are treated as missing, the way browsers treat them.
constexpr UINT kMinDelayMs = 20;
constexpr UINT kDefaultDelayMs = 100;

struct SourceSlot {
    std::mutex mutex;
    AnimationFrameSource source;
};

// A function-local static is built on first use, so a source can be installed even while other
// globals are still being initialised.
SourceSlot& Slot() {
    static SourceSlot slot;
    return slot;
}

AnimationFrames FramesOf(const CDuiString& image) {
    AnimationFrameSource source;
    {
        // The source is copied under the lock but called after it is released. A slow source then
        // blocks nobody, and one that installs another source does not deadlock on this
        // non-recursive mutex.
        std::lock_guard lock(Slot().mutex);
        source = Slot().source;
    }
    // Calling an empty std::function would throw, so having no source counts as having no frames.
    return source ? source(image) : AnimationFrames{};
}

}  // namespace

AnimationFrameSource SetAnimationFrameSource(AnimationFrameSource source) {
    std::lock_guard lock(Slot().mutex);
    AnimationFrameSource previous = std::move(Slot().source);
    Slot().source = std::move(source);
    return previous;
}

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI() = default;

LPCTSTR CGifAnimUI::GetClass() const {
    return u"GifAnimUI";
}

void* CGifAnimUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"GifAnim"))
        return static_cast<CGifAnimUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CGifAnimUI::LoadFrames() {
    // Frames are asked for once per image string. A source installed later is consulted only after
    // the string changes.
    if (m_bLoaded && m_sLoadedImage == m_sBkImage)
        return;
    m_frames = m_sBkImage.IsEmpty() ? AnimationFrames{} : FramesOf(m_sBkImage);
    m_sLoadedImage = m_sBkImage;
    m_bLoaded = true;
    m_nFrame = 0;
}

UINT CGifAnimUI::GetFrameDelay(int nFrame) const {
    if (nFrame < 0 || nFrame >= GetFrameCount())
        return kDefaultDelayMs;
    const UINT delay = m_frames.delaysMs[static_cast<std::size_t>(nFrame)];
    // A stored delay of 10 ms becomes 100, while 20 ms stays 20.
    return delay < kMinDelayMs ? kDefaultDelayMs : delay;
}

void CGifAnimUI::DoInit() {
    LoadFrames();
    if ((m_bAutoPlay || m_bPlayRequested) && IsVisible())
        PlayGif();
}

// Runs again after each step, because the next frame may have a different delay.
void CGifAnimUI::ArmTimer() {
    if (m_pManager != nullptr)
        m_pManager->SetTimer(this, kFrameTimerId, GetFrameDelay(m_nFrame));
}

void CGifAnimUI::PlayGif() {
    // Timers need the window: a request made before the control joined one waits for it.
    if (m_pManager == nullptr) {
        m_bPlayRequested = true;
        return;
    }
    m_bPlayRequested = false;
    LoadFrames();
    // A second call while playing must not restart the current frame's delay.
    if (m_bPlaying || GetFrameCount() < 2)
        return;
    m_bPlaying = true;
    ArmTimer();
}

void CGifAnimUI::PauseGif() {
    // Cleared even when nothing is playing, so that a pause before the control joins a window
    // cancels the waiting request.
    m_bPlayRequested = false;
    if (!m_bPlaying)
        return;
    m_bPlaying = false;
    if (m_pManager != nullptr)
        m_pManager->KillTimer(this, kFrameTimerId);
}

void CGifAnimUI::StopGif() {
    PauseGif();
    if (m_nFrame != 0) {
        m_nFrame = 0;
        Invalidate();
    }
}

void CGifAnimUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    // Tests IsVisible after the base call instead of the argument, so the control's resulting
    // state decides.
    if (!IsVisible())
        StopGif();
    else if (m_bAutoPlay && m_pManager != nullptr)
        PlayGif();
}

void CGifAnimUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    if (!IsVisible())
        StopGif();
}

void CGifAnimUI::SetAnimationImage(LPCTSTR pStrImage) {
    // Read before StopGif, which clears m_bPlaying; otherwise a running animation would not
    // continue with the new image.
    const bool wasPlaying = m_bPlaying;
    StopGif();
    SetBkImage(pStrImage);
    LoadFrames();
    // Before the control joins a window, DoInit starts it (autoplay is read then).
    if (wasPlaying || (m_bAutoPlay && m_bInited && IsVisible()))
        PlayGif();
}

void CGifAnimUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimerId) {
        // A tick that arrives after a pause is swallowed without moving the frame or arming the
        // timer again.
        if (!m_bPlaying || GetFrameCount() < 2)
            return;
        // Wraps around at the end: three frames run 0, 1, 2, 0.
        m_nFrame = (m_nFrame + 1) % GetFrameCount();
        Invalidate();
        ArmTimer();
        return;
    }
    CControlUI::DoEvent(event);
}

void CGifAnimUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    // Handled here and not by the base class, so that the frames are reloaded along with the
    // image.
    if (EqualsNoCase(name, u"bkimage")) {
        SetAnimationImage(pstrValue);
    } else if (EqualsNoCase(name, u"autoplay")) {
        SetAutoPlay(ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CGifAnimUI::PaintBkImage(HDC hDC) {
    if (m_sBkImage.IsEmpty())
        return;
    const CDuiString modify = FormatString(u"frame='%d'", m_nFrame);
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sBkImage, modify);
}

}  // namespace dui
