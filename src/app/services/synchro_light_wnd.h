// CSynchroLightWnd: the synchronised-lighting window, opened by the main window and deleted by
// it. The window comes with the lighting engine; until then it is never opened.
#pragma once

namespace app {

class CSynchroLightWnd {
  public:
    virtual ~CSynchroLightWnd() = default;
    // Repaints the open window's texts after a language change.
    virtual void Repaint() {}
};

}  // namespace app
