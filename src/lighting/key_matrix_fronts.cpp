// The ripple fronts and the key-fade spread over the key matrix.
#include "lighting/key_matrix_fronts.h"

#include <algorithm>

namespace lighting {

namespace {

struct CellOffset {
    int dc;
    int dr;
};
// The key fade's neighbourhood of a cell, by how much a press raises it and a release lowers it.
constexpr CellOffset kNear[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr CellOffset kDiagonal[] = {{0, -2}, {0, 2}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr CellOffset kFar[] = {{-2, 0}, {2, 0}};

struct NeighbourClass {
    std::span<const CellOffset> offsets;
    int nRaise;
    int nLower;
};
// The classes hold 4, 6 and 2 offsets, twelve neighbours in all. A press raises the nearest keys
// most, and a release takes least from them: from 255 a near key drops at once to 240, a diagonal
// or far one to 165.
constexpr NeighbourClass kNeighbourClasses[] = {
    {kNear, 150, 15},
    {kDiagonal, 90, 90},
    {kFar, 60, 90},
};

}  // namespace

int KeyAt(int column, int row) {
    if (column < 0 || column >= kMatrixColumns || row < 0 || row >= kMatrixRows)
        return kNoLed;
    return g_KeyMatrix[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

// Scans column by column from row 0, so a key that fills several cells is known by the first one
// in its leftmost column. The range test is needed because kNoLed would match an empty cell. On
// false, column and row are left as they were.
bool FindMatrixCell(int led, int& column, int& row) {
    if (led < 0 || led >= kNoLed)
        return false;
    for (int c = 0; c < kMatrixColumns; ++c) {
        for (int r = 0; r < kMatrixRows; ++r) {
            if (KeyAt(c, r) == led) {
                column = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// A set cell copies itself sideways in its own row and also moves one row within its column, so a
// front grows into a slanted line. In planes[0], bit 3 of column 5 becomes bit 3 of column 4 and
// bit 2 of column 5. The four planes together draw a widening diamond.
void ShiftRipplePlanes(RipplePlanes& planes) {
    constexpr std::size_t last = kMatrixColumns - 1;
    auto up = [](BYTE v) { return static_cast<BYTE>(v >> 1); };
    auto down = [](BYTE v) { return static_cast<BYTE>(v << 1); };
    // Left-moving fronts: each column passes its cells to the one before it, then moves.
    auto shiftLeft = [&](std::array<BYTE, kMatrixColumns>& plane, auto move) {
        plane[0] = move(plane[0]);
        // Column c - 1 has already moved when it receives these bits, and column c passes them on
        // before its own move. Walking the other way would carry a cell across several columns in
        // one step.
        for (std::size_t c = 1; c <= last; ++c) {
            plane[c - 1] |= plane[c];
            plane[c] = move(plane[c]);
        }
    };
    auto shiftRight = [&](std::array<BYTE, kMatrixColumns>& plane, auto move) {
        plane[last] = move(plane[last]);
        for (std::size_t c = last; c-- > 0;) {
            plane[c + 1] |= plane[c];
            plane[c] = move(plane[c]);
        }
    };
    shiftLeft(planes[0], up);
    shiftLeft(planes[1], down);
    shiftRight(planes[2], up);
    shiftRight(planes[3], down);
}

void SetRippleCell(RipplePlanes& planes, int led) {
    int column = 0;
    int row = 0;
    if (!FindMatrixCell(led, column, row))
        return;
    // OR leaves fronts already under way in place, so ripples from several keys can overlap.
    for (auto& plane : planes)
        plane[static_cast<std::size_t>(column)] |= static_cast<BYTE>(1u << row);
}

// `led` is left out because SpreadKeyFadeIn clears the released key's held mark only at its end;
// counted in, that key would keep its own neighbours lit.
bool IsNearHeldKeyIn(std::span<const BYTE, kKeyboardLeds> held, int column, int row, int led) {
    auto heldAt = [&](int c, int r) {
        const int other = KeyAt(c, r);
        return other < kNoLed && other != led && held[static_cast<std::size_t>(other)] == 1;
    };
    if (heldAt(column, row))
        return true;
    for (const NeighbourClass& cls : kNeighbourClasses) {
        for (const CellOffset& o : cls.offsets) {
            if (heldAt(column + o.dc, row + o.dr))
                return true;
        }
    }
    return false;
}

void SpreadKeyFadeIn(const KeyFadeBuffers& keys, int led, int kind) {
    int column = 0;
    int row = 0;
    if (!FindMatrixCell(led, column, row))
        return;
    const auto self = static_cast<std::size_t>(led);
    if (kind == kKeyPressed) {
        keys.state[self] = 1;
        keys.held[self] = 1;
        keys.glow[self] = 255;
        for (const NeighbourClass& cls : kNeighbourClasses) {
            for (const CellOffset& o : cls.offsets) {
                const int n = KeyAt(column + o.dc, row + o.dr);
                if (n >= kNoLed)
                    continue;
                BYTE& glow = keys.glow[static_cast<std::size_t>(n)];
                // The sum is an int, so 200 + 150 is capped at 255 instead of wrapping in the
                // byte.
                glow = static_cast<BYTE>(std::min(255, glow + cls.nRaise));
                keys.state[static_cast<std::size_t>(n)] = 1;
            }
        }
        return;
    }
    if (kind == kKeyReleased) {
        for (const NeighbourClass& cls : kNeighbourClasses) {
            for (const CellOffset& o : cls.offsets) {
                const int c = column + o.dc;
                const int r = row + o.dr;
                const int n = KeyAt(c, r);
                // The test is made around the neighbour's cell, not the released key's, so a key
                // lying between two held keys stays lit when one of them is let go.
                if (n >= kNoLed || IsNearHeldKeyIn(keys.held, c, r, led))
                    continue;
                keys.state[static_cast<std::size_t>(n)] = 2;
                BYTE& glow = keys.glow[static_cast<std::size_t>(n)];
                glow = static_cast<BYTE>(glow < cls.nLower ? 0 : glow - cls.nLower);
            }
        }
        if (!IsNearHeldKeyIn(keys.held, column, row, led))
            keys.state[self] = 2;
    }
    keys.held[self] = 0;
}

}  // namespace lighting
