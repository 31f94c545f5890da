// HandlerListCopy: the copy of a filter or notifier list a message walks, taken before the
// handlers run because a handler may add or remove handlers. Lists are a few entries long, so the
// copy stays off the heap: every message of every window takes one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace dui {

template <typename T>
class HandlerListCopy {
  public:
    explicit HandlerListCopy(const std::vector<T*>& list) : m_nCount(list.size()) {
        if (m_nCount <= m_inline.size())
            std::copy(list.begin(), list.end(), m_inline.begin());
        else
            m_heap = list;
    }
    HandlerListCopy(const HandlerListCopy&) = delete;
    HandlerListCopy& operator=(const HandlerListCopy&) = delete;

    [[nodiscard]] T* const* begin() const {
        return m_heap.empty() ? m_inline.data() : m_heap.data();
    }
    [[nodiscard]] T* const* end() const { return begin() + m_nCount; }

  private:
    static constexpr std::size_t kInline = 8;
    std::size_t m_nCount;
    std::array<T*, kInline> m_inline{};
    std::vector<T*> m_heap;
};

}  // namespace dui
