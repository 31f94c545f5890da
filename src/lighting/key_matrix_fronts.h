// The key-matrix helpers both keyboard engines (the main window's and the keyboard page's) share:
// the four ripple fronts that spread over the matrix, and the key fade that a held key spreads to
// its neighbours.
#pragma once

#include <array>
#include <span>

#include "lighting/keyboard_tables.h"

namespace lighting {

// Key report kinds.
constexpr int kKeyPressed = 1;
constexpr int kKeyReleased = 2;

// Four planes of one byte per matrix column; bit r of a column is the cell in row r (bits 6 and 7
// lie below the matrix and are carried along). Two fronts run towards column 0, two towards
// column 22, one of each pair up and one down.
using RipplePlanes = std::array<std::array<BYTE, kMatrixColumns>, 4>;

// Moves every front one column sideways and one row up or down.
void ShiftRipplePlanes(RipplePlanes& planes);
// Sets the LED's first cell in all four planes; an LED outside the matrix changes nothing.
void SetRippleCell(RipplePlanes& planes, int led);
// The first cell (column, row) of the matrix that holds the LED; false when none does.
bool FindMatrixCell(int led, int& column, int& row);
// The LED at (column, row), or kNoLed outside the matrix or for an empty cell.
int KeyAt(int column, int row);

// Per-LED key fade state: glow, fade state (0 idle, 1 rising, 2 falling) and the held mark.
struct KeyFadeBuffers {
    std::span<BYTE, kKeyboardLeds> glow;
    std::span<BYTE, kKeyboardLeds> state;
    std::span<BYTE, kKeyboardLeds> held;
};

// A press lights the key and raises its twelve neighbours; a release lets them fall unless a
// neighbour of theirs is still held (pressed 1, released 2; other kinds clear the held mark).
void SpreadKeyFadeIn(const KeyFadeBuffers& keys, int led, int kind);
// Whether (column, row) or one of its neighbours holds a key other than `led` that is held.
bool IsNearHeldKeyIn(std::span<const BYTE, kKeyboardLeds> held, int column, int row, int led);

}  // namespace lighting
