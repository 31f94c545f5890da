// What a keyboard page computes before it writes a profile: the key-index map from the table the
// keyboard reported, the key table image with the profile's assignments, and a macro buffer that
// fills 4 KiB of macro memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "pages/key_code_table.h"
#include "pages/key_index_maps.h"
#include "pages/key_table_image.h"
#include "profile/macro_buffer.h"

namespace {

using win::BYTE;

// A full keyboard: the 126 own codes in reverse order, so each lookup walks the table.
std::vector<BYTE> DeviceTable() {
    std::vector<BYTE> table(512, 0);
    for (std::size_t i = 0; i < pages::g_KeyCodeTable.size(); ++i) {
        const win::DWORD code = pages::g_KeyCodeTable[pages::g_KeyCodeTable.size() - 1 - i];
        table[i * 3] = static_cast<BYTE>(code >> 16);
        table[i * 3 + 1] = static_cast<BYTE>(code >> 8);
        table[i * 3 + 2] = static_cast<BYTE>(code);
    }
    return table;
}

void BM_KeyIndexMap(benchmark::State& state) {
    const std::vector<BYTE> table = DeviceTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(pages::BuildKeyPositionMap(table, 126, pages::g_KeyCodeTable));
}
BENCHMARK(BM_KeyIndexMap);

void BM_KeyTableImage(benchmark::State& state) {
    const std::vector<BYTE> table = DeviceTable();
    const std::vector<int> positions =
        pages::BuildKeyPositionMap(table, 126, pages::g_KeyCodeTable);
    std::vector<profile::KeyAssignmentEntry> keys(126);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        keys[k].byType = 0x20;
        keys[k].byP2 = static_cast<BYTE>(k);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pages::BuildKeyTableImage(table, 126, positions, keys));
}
BENCHMARK(BM_KeyTableImage);

void BM_MacroBuffer4KiB(benchmark::State& state) {
    // Two macros of 1017 events: exactly 4096 bytes.
    const profile::MacroEventLists macros = {
        std::vector<profile::MacroActionRecord>(1000, {50, 0x84, 4}),
        std::vector<profile::MacroActionRecord>(17, {20, 0x04, 4})};
    for (auto _ : state)
        benchmark::DoNotOptimize(profile::BuildMacroBuffer(macros));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_MacroBuffer4KiB);

}  // namespace
