// The table of simulated models.
#include "sim/model_traits.h"

namespace sim {

// The table is built on the first call and stays unchanged until the process exits, so references
// and pointers to its rows can be kept, as ModelDevice does. Rows are filled by position: their
// columns must follow the member order of ModelTraits. For "mouse", 16 macro units are 2048 bytes,
// and 10 profiles at stride 128 take 1280 bytes of settings.
const std::vector<ModelTraits>& AllModelTraits() {
    // clang-format off
    static const std::vector<ModelTraits> kTraits = {
        // name           vid     pid     ver     kind                 events keys macro maxDpi minDpi fw      stride profiles linked
        {"keyboard",     0x3938, 0x1168, 0x0105, ModelKind::kKeyboard, true,  104, 32,   0,     0,     0x0000, 25,  10, {}},
        {"mouse",        0x3938, 0x1167, 0x0203, ModelKind::kMouse,    true,  6,   16,   16000, 200,   0x0203, 128, 10, {}},
        {"receiver",     0x450C, 0x6666, 0x0110, ModelKind::kReceiver, true,  0,   0,    0,     0,     0,      0,   0,  "mouse"},
        {"pad",          0x3938, 0x1144, 0x0102, ModelKind::kPad,      false, 0,   0,    0,     0,     0x0000, 64,  10, {}},
        {"pad2",         0x3938, 0x1156, 0x0101, ModelKind::kPad,      false, 0,   0,    0,     0,     0x0000, 64,  1,  {}},
        {"hub",          0x3938, 0x1142, 0x0100, ModelKind::kHub,      false, 0,   0,    0,     0,     0x0000, 64,  1,  {}},
        {"mouse330",     0x3938, 0x1184, 0x0301, ModelKind::kMouse,    true,  13,  16,   12000, 100,   0x0301, 128, 5,  {}},
        {"mouse350",     0x3938, 0x1172, 0x0302, ModelKind::kMouse,    true,  11,  16,   26000, 100,   0x0302, 128, 5,  {}},
        {"receiver350",  0x3938, 0x1218, 0x0120, ModelKind::kReceiver, true,  0,   0,    0,     0,     0,      0,   0,  "mouse350"},
        {"mouse335",     0x3938, 0x1251, 0x0303, ModelKind::kMouse,    true,  13,  16,   12000, 100,   0x0303, 128, 5,  {}},
        {"keyboard-r58", 0x0000, 0x0000, 0x0100, ModelKind::kKeyboard, true,  126, 32,   0,     0,     0x0000, 25,  1,  {}},
    };
    // clang-format on
    return kTraits;
}

// The match is exact, including case and blanks, so a caller trims the name first. The result
// points into the static table and must not be deleted; an unknown name, or "headset", gives null.
const ModelTraits* FindModelTraits(std::string_view name) {
    for (const ModelTraits& traits : AllModelTraits()) {
        if (traits.name == name)
            return &traits;
    }
    return nullptr;
}

}  // namespace sim
