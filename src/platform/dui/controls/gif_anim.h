// CGifAnimUI: an animated picture. Its image (bkimage) is a multi-frame file; the frame count
// and the delay of each frame come from the animation frame source, which the image loader
// installs. Playing steps through the frames on a control timer with each frame's own delay
// and loops; every frame is drawn as the image string with frame='n' added.
#pragma once

#include <functional>
#include <vector>

#include "platform/dui/control.h"

namespace dui {

// Delay of every frame of an animation, in milliseconds (one entry per frame).
struct AnimationFrames {
    std::vector<UINT> delaysMs;
};

// Answers the frames of an image string (no frames: a still picture or an unreadable file).
using AnimationFrameSource = std::function<AnimationFrames(const CDuiString& image)>;
// Installs the process-wide source and returns the previous one.
AnimationFrameSource SetAnimationFrameSource(AnimationFrameSource source);

class CGifAnimUI : public CControlUI {
  public:
    CGifAnimUI();
    ~CGifAnimUI() override;
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    void DoInit() override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;

    // Starts (or resumes) the animation; nothing happens for fewer than two frames.
    void PlayGif();
    // Holds the current frame.
    void PauseGif();
    // Holds and goes back to the first frame.
    void StopGif();
    [[nodiscard]] bool IsPlaying() const { return m_bPlaying; }
    [[nodiscard]] int GetFrameCount() const { return static_cast<int>(m_frames.delaysMs.size()); }
    [[nodiscard]] int GetCurrentFrame() const { return m_nFrame; }
    // Delay of a frame; frames without a usable delay show for 100 ms, as browsers do.
    [[nodiscard]] UINT GetFrameDelay(int nFrame) const;

    void SetAnimationImage(LPCTSTR pStrImage);
    void SetAutoPlay(bool bAuto) { m_bAutoPlay = bAuto; }
    [[nodiscard]] bool IsAutoPlay() const { return m_bAutoPlay; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkImage(HDC hDC) override;

    static constexpr UINT kFrameTimerId = 1;

  private:
    void LoadFrames();
    void ArmTimer();

    AnimationFrames m_frames;
    CDuiString m_sLoadedImage;
    bool m_bLoaded = false;
    int m_nFrame = 0;
    bool m_bPlaying = false;
    bool m_bAutoPlay = true;
    bool m_bPlayRequested = false;
};

}  // namespace dui
