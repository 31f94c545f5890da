// CEventFilterCapture: the input capture over the UI library's pre-message filter of the target
// window. Only that window's own events are seen, so the rest of the desktop keeps its keyboard
// whatever happens to the capture.
#pragma once

#include "editor/input_capture.h"
#include "platform/dui/paint_manager.h"

namespace editor {

class CEventFilterCapture final : public IInputCapture, private dui::IMessageFilterUI {
  public:
    CEventFilterCapture() = default;
    ~CEventFilterCapture() override;
    CEventFilterCapture(const CEventFilterCapture&) = delete;
    CEventFilterCapture& operator=(const CEventFilterCapture&) = delete;

    bool Start(win::HWND target, IInputSink* sink) override;
    void Stop() override;
    [[nodiscard]] bool IsActive() const override { return m_pManager != nullptr; }

  private:
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                bool& bHandled) override;

    dui::CPaintManagerUI* m_pManager = nullptr;
    win::HWND m_hTarget = nullptr;
    IInputSink* m_pSink = nullptr;
};

}  // namespace editor
