// Rectangles, sizes and points with the helpers layout code needs.
#pragma once

#include <algorithm>

#include "platform/win/types.h"

namespace dui {

using win::LONG;
using win::POINT;
using win::RECT;
using win::SIZE;

// Adds rectangle arithmetic and convenient constructors to the plain RECT, SIZE and POINT structs
// without adding fields, so the classes stand in wherever the base structs are expected.
// Rectangles are half-open: left and top lie inside, right and bottom outside, so width is right -
// left and a rectangle with right <= left is empty. Intersect and Union change the object in
// place. The free functions wrap plain structs in a CDuiRect to reuse the same rules.
class CDuiRect : public RECT {
  public:
    CDuiRect() = default;
    CDuiRect(const RECT& rc) : RECT(rc) {}  // NOLINT
    CDuiRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}

    [[nodiscard]] int GetWidth() const { return right - left; }
    [[nodiscard]] int GetHeight() const { return bottom - top; }
    [[nodiscard]] bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Wider than IsNull: {5, 5, 5, 9} has no width and is empty, yet not null.
    [[nodiscard]] bool IsEmpty() const { return right <= left || bottom <= top; }
    void Empty() { left = top = right = bottom = 0; }
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void Deflate(int l, int t, int r, int b) {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    void Inflate(int dx, int dy) { Deflate(-dx, -dy, -dx, -dy); }
    [[nodiscard]] bool Contains(POINT pt) const {
        return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom;
    }
    // Intersection; an empty result is normalised to all zero.
    bool Intersect(const RECT& other) {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        right = std::min(right, other.right);
        bottom = std::min(bottom, other.bottom);
        // Disjoint inputs leave crossed edges: {0, 0, 10, 10} with {20, 0, 30, 10} gives left 20
        // and right 10.
        if (IsEmpty()) {
            Empty();
            return false;
        }
        return true;
    }
    void Union(const RECT& other) {
        if (CDuiRect(other).IsEmpty())
            return;
        // Taking min and max with an empty rectangle would stretch the result: {0, 0, 0, 0} with
        // {50, 50, 60, 60} would become {0, 0, 60, 60}.
        if (IsEmpty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

class CDuiSize : public SIZE {
  public:
    CDuiSize() = default;
    CDuiSize(const SIZE& sz) : SIZE(sz) {}  // NOLINT
    CDuiSize(LONG x, LONG y) : SIZE{x, y} {}
};

class CDuiPoint : public POINT {
  public:
    CDuiPoint() = default;
    CDuiPoint(const POINT& pt) : POINT(pt) {}  // NOLINT
    CDuiPoint(LONG left, LONG top) : POINT{left, top} {}
};

[[nodiscard]] inline bool PtInRect(const RECT& rc, POINT pt) {
    return CDuiRect(rc).Contains(pt);
}
[[nodiscard]] inline bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
    CDuiRect r(a);
    const bool any = r.Intersect(b);
    *out = r;
    return any;
}

// A size held within a control's minimum and maximum; a maximum below the minimum gives the
// minimum.
[[nodiscard]] inline int ClampToLimits(int v, int lo, int hi) {
    // std::clamp is undefined when its upper bound is below the lower one, so hi is raised first:
    // v 50, lo 100, hi 80 gives 100.
    return std::clamp(v, lo, std::max(lo, hi));
}

}  // namespace dui
