// Macro buffer layout; offsets and counts are little-endian 16-bit values.
#include "profile/macro_buffer.h"

namespace profile {

namespace {

// Lays out macros as one byte image: a header, a table of block offsets and a block per macro.
// MacroBufferLength has to agree with what BuildMacroBuffer writes, since the buffer is sized once
// and PutWord stores without a bounds check.
void PutWord(std::vector<BYTE>& buffer, std::size_t at, std::size_t value) {
    buffer[at] = static_cast<BYTE>(value & 0xFF);
    buffer[at + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

}  // namespace

std::size_t MacroBufferLength(const MacroEventLists& macros) {
    // Each macro costs 2 bytes of offset and 4 of block head. Two macros with 3 and 1 events need
    // 16 + 12 + 16 = 44 bytes.
    std::size_t length = kMacroBufferHeaderSize + 6 * macros.size();
    for (const auto& events : macros) {
        length += sizeof(MacroActionRecord) * events.size();
    }
    return length;
}

std::vector<BYTE> BuildMacroBuffer(const MacroEventLists& macros) {
    const std::size_t length = MacroBufferLength(macros);
    std::vector<BYTE> buffer(length, 0);
    PutWord(buffer, 0, kMacroBufferSignature);
    PutWord(buffer, 2, length);
    PutWord(buffer, 4, macros.size());
    // Blocks start behind the offset table: in that example at 20 and 36.
    std::size_t block = kMacroBufferHeaderSize + 2 * macros.size();
    for (std::size_t m = 0; m < macros.size(); ++m) {
        PutWord(buffer, kMacroBufferHeaderSize + 2 * m, block);
        PutWord(buffer, block, macros[m].size());
        std::size_t at = block + 4;
        for (const MacroActionRecord& event : macros[m]) {
            PutWord(buffer, at, event.wDelay);
            buffer[at + 2] = event.byType;
            buffer[at + 3] = event.byButton;
            at += sizeof(MacroActionRecord);
        }
        block = at;
    }
    return buffer;
}

int MacroEventsOverCapacity(std::size_t length, std::size_t capacity) {
    // Returning early also keeps the unsigned subtraction below from wrapping. An excess of 9
    // bytes gives (9 + 3) / 4 = 3 events.
    if (length <= capacity) {
        return 0;
    }
    const std::size_t unit = sizeof(MacroActionRecord);
    return static_cast<int>((length - capacity + unit - 1) / unit);
}

}  // namespace profile
