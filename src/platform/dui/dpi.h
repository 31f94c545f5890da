// CDPI: one paint manager's scale. Layouts are written at 96 DPI and scaled by dpi / 96.
#pragma once

#include "platform/win/types.h"

namespace dui {

class CDPI {
  public:
    // The steps the application offers; others are accepted as given.
    static constexpr int kDefaultDpi = 96;

    [[nodiscard]] int GetDPI() const { return m_dpi; }
    // Percentage (96 -> 100, 144 -> 150).
    [[nodiscard]] int GetScale() const { return m_dpi * 100 / kDefaultDpi; }
    // Values at or below zero are ignored.
    void SetDPI(int dpi) {
        if (dpi > 0)
            m_dpi = dpi;
    }
    void SetScale(int percent) { SetDPI(percent * kDefaultDpi / 100); }

    // Rounded to nearest, symmetric around zero.
    [[nodiscard]] int Scale(int value) const { return MulDiv(value, m_dpi, kDefaultDpi); }
    [[nodiscard]] int ScaleBack(int value) const { return MulDiv(value, kDefaultDpi, m_dpi); }
    [[nodiscard]] win::RECT Scale(win::RECT rc) const {
        return win::RECT{Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom)};
    }
    void Scale(win::RECT* rc) const { *rc = Scale(*rc); }
    [[nodiscard]] win::RECT ScaleBack(win::RECT rc) const {
        return win::RECT{ScaleBack(rc.left), ScaleBack(rc.top), ScaleBack(rc.right),
                         ScaleBack(rc.bottom)};
    }
    void ScaleBack(win::RECT* rc) const { *rc = ScaleBack(*rc); }
    [[nodiscard]] win::SIZE Scale(win::SIZE sz) const {
        return win::SIZE{Scale(sz.cx), Scale(sz.cy)};
    }
    void Scale(win::SIZE* sz) const { *sz = Scale(*sz); }
    [[nodiscard]] win::POINT Scale(win::POINT pt) const {
        return win::POINT{Scale(pt.x), Scale(pt.y)};
    }
    void Scale(win::POINT* pt) const { *pt = Scale(*pt); }

    static int MulDiv(int value, int num, int den) {
        if (den == 0)
            return 0;
        const long long p = static_cast<long long>(value) * num;
        const long long half = den / 2;
        return static_cast<int>(p >= 0 ? (p + half) / den : (p - half) / den);
    }

  private:
    int m_dpi = kDefaultDpi;
};

}  // namespace dui
