// A list row that lights up under the mouse, asks for its context menu and reports activation:
// the behaviour the cloud-share and update rows have in common.
#pragma once

#include "platform/dui/controls/list_elements.h"

namespace ui {

class CHoverListRowUI : public dui::CListContainerElementUI {
  public:
    bool Activate() override;
    void DoEvent(dui::TEventUI& event) override;
};

}  // namespace ui
