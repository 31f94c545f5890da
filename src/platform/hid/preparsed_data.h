// What a preparsed-data pointer points to: a copy of one collection's model, checked by a tag so
// that a stray pointer is refused instead of read.
#pragma once

#include <cstdint>

#include "platform/hid/collection_model.h"

namespace hid {

struct HIDP_PREPARSED_DATA {
    static constexpr std::uint32_t kTag = 0x50524550;  // "PREP"
    std::uint32_t tag = kTag;
    CollectionModel model;
};

// The model behind `data`, or null when `data` is not preparsed data.
inline const CollectionModel* ModelOf(PHIDP_PREPARSED_DATA data) {
    if (data == nullptr || data->tag != HIDP_PREPARSED_DATA::kTag)
        return nullptr;
    return &data->model;
}

}  // namespace hid
