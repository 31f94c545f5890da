// HandlerListCopy: the copy a message walks, inline or on the heap.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dui/handler_list_copy.h"

namespace dui {
namespace {

// Sizes around the inline capacity: the copy walks the list as it stood, whatever the list does
// afterwards.
TEST(HandlerListCopy, WalksTheListAsItStoodAtEverySize) {
    for (const std::size_t size : {0U, 1U, 7U, 8U, 9U, 20U}) {
        std::vector<int> values(size);
        std::vector<int*> list;
        for (int& v : values)
            list.push_back(&v);
        const HandlerListCopy<int> copy(list);
        const std::vector<int*> before = list;
        list.clear();
        list.push_back(nullptr);
        EXPECT_EQ(std::vector<int*>(copy.begin(), copy.end()), before) << "size " << size;
    }
}

}  // namespace
}  // namespace dui
