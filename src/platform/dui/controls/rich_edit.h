// CRichEditUI: the rich edit of layouts, served by the plain single-line edit (nothing in the
// application needs formatted text): same text, tip, keys and notifications.
#pragma once

#include "platform/dui/controls/edit.h"

namespace dui {

class CRichEditUI : public CEditUI {
  public:
    [[nodiscard]] LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
};

}  // namespace dui
