// The screen metrics seam answered by a display's monitors (primary first), so the system
// metrics the application reads follow the real screen.
#pragma once

#include <memory>

#include "platform/dui/display.h"
#include "platform/win/screen_metrics.h"

namespace dui {

class DisplayScreenMetrics : public win::ScreenMetrics {
  public:
    explicit DisplayScreenMetrics(std::shared_ptr<Display> display);
    [[nodiscard]] std::vector<win::MonitorLayout> Monitors() const override;

  private:
    std::shared_ptr<Display> m_display;
};

}  // namespace dui
