// InlineList: a short list whose first N items live inside it, any further ones on the heap. For
// the lists the message and wait paths build on every call (the objects a wait is on, the threads
// a SetEvent wakes, the filters a message walks): they hold a few items and run many times a
// light tick, so they allocate nothing.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace win {

template <typename T, std::size_t N>
class InlineList {
  public:
    InlineList() = default;
    explicit InlineList(std::span<const T> items) {
        for (const T& item : items)
            push_back(item);
    }
    InlineList(const InlineList&) = delete;
    InlineList& operator=(const InlineList&) = delete;

    void push_back(T item) {
        if (m_more.empty() && m_nCount < N) {
            m_inline[m_nCount++] = std::move(item);
            return;
        }
        if (m_more.empty()) {
            m_more.reserve(2 * N);
            for (T& inlined : m_inline)
                m_more.push_back(std::move(inlined));
        }
        m_more.push_back(std::move(item));
        ++m_nCount;
    }
    void clear() {
        m_inline.fill(T{});
        m_more.clear();
        m_nCount = 0;
    }

    [[nodiscard]] std::span<const T> view() const {
        if (!m_more.empty())
            return m_more;
        return {m_inline.data(), m_nCount};
    }
    [[nodiscard]] const T* begin() const { return view().data(); }
    [[nodiscard]] const T* end() const { return begin() + m_nCount; }

  private:
    std::array<T, N> m_inline{};
    std::vector<T> m_more;  // every item, once past N
    std::size_t m_nCount = 0;
};

}  // namespace win
