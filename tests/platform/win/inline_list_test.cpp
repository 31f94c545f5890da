// InlineList: the per-call lists of the message and wait paths, inline or on the heap.
#include "platform/win/inline_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace win {
namespace {

// Sizes around the inline capacity: the list holds its items in order, a copy taken from a list
// keeps them whatever the list does afterwards, and clear lets go of every item.
TEST(InlineList, HoldsItsItemsInOrderAtEverySize) {
    for (const std::size_t size : {0U, 1U, 3U, 4U, 5U, 20U}) {
        std::vector<std::shared_ptr<int>> items;
        for (std::size_t i = 0; i < size; ++i)
            items.push_back(std::make_shared<int>(static_cast<int>(i)));
        InlineList<std::shared_ptr<int>, 4> list;
        for (const auto& item : items)
            list.push_back(item);
        EXPECT_EQ(std::vector<std::shared_ptr<int>>(list.begin(), list.end()), items) << size;

        std::vector<int*> source;
        for (const auto& item : items)
            source.push_back(item.get());
        const InlineList<int*, 4> copy(source);
        const std::vector<int*> before = source;
        source.assign(1, nullptr);
        EXPECT_EQ(std::vector<int*>(copy.begin(), copy.end()), before) << size;

        list.clear();
        EXPECT_TRUE(list.view().empty());
        for (const auto& item : items)
            EXPECT_EQ(item.use_count(), 1) << size;
    }
}

}  // namespace
}  // namespace win
