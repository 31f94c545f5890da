// Colours of the UI library: 32-bit ARGB words as written in layouts ("#FF1E90FF"), and the
// colour word of the tint drawing, whose bytes run red, blue, green.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/win/types.h"

namespace dui {

using win::DWORD;

constexpr DWORD MakeArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) |
           (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(b);
}
constexpr std::uint8_t ArgbAlpha(DWORD c) {
    return static_cast<std::uint8_t>(c >> 24);
}
constexpr std::uint8_t ArgbRed(DWORD c) {
    return static_cast<std::uint8_t>(c >> 16);
}
constexpr std::uint8_t ArgbGreen(DWORD c) {
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t ArgbBlue(DWORD c) {
    return static_cast<std::uint8_t>(c);
}

// Parses "#AARRGGBB", "#RRGGBB" (opaque), with or without '#', or "0x..."; hex digits in any
// case. Answers 0 (transparent) for text that is not a colour.
[[nodiscard]] DWORD ParseColour(std::u16string_view text);

// The tint colour word: red + blue * 256 + green * 65536. Changer words are stored and compared
// in this order everywhere the application builds them, so they are kept as they come.
constexpr DWORD MakeChangerWord(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<DWORD>(r) | (static_cast<DWORD>(b) << 8) | (static_cast<DWORD>(g) << 16);
}
// The opaque ARGB colour a changer word stands for.
constexpr DWORD ChangerWordToArgb(DWORD word) {
    return MakeArgb(0xFF, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 16),
                    static_cast<std::uint8_t>(word >> 8));
}

}  // namespace dui
