// The factory colours of the lighting page's swatch rows, swatch 0 to 12 (ARGB).
#pragma once

#include <array>

#include "platform/win/types.h"

namespace editor {

constexpr int kPresetSwatchCount = 13;

inline constexpr std::array<win::DWORD, kPresetSwatchCount> kFactoryPresetColors{
    0xFFFF0000, 0xFFFF7200, 0xFFFFF005, 0xFF00D70F, 0xFF00FF64, 0xFF3153FF, 0xFF5E01D2,
    0xFFEE00F1, 0xFFFF008A, 0xFFFFA800, 0xFF8DFF8D, 0xFF3DEFFF, 0xFF004891,
};

}  // namespace editor
