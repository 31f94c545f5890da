// The report shapes a simulated device speaks: 64-byte command reports and 3-byte event reports.
// The models check and build these bytes on their own, the way device firmware would, so that a
// host-side framing fault shows up as a refused request instead of being mirrored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

using Byte = std::uint8_t;
using Word = std::uint16_t;

constexpr std::size_t kCommandReportSize = 64;  // report id included
constexpr Byte kCommandReportId = 4;
constexpr std::size_t kPayloadOffset = 8;
constexpr std::size_t kMaxPayload = kCommandReportSize - kPayloadOffset;  // 56

constexpr Byte kEventReportId = 3;
constexpr std::size_t kEventReportSize = 3;  // id, code low byte, code high byte

using CommandReport = std::array<Byte, kCommandReportSize>;

// Sum of bytes 3..63, as the device firmware checks it.
[[nodiscard]] inline Word SumOfFrame(const CommandReport& r) {
    unsigned sum = 0;
    for (std::size_t i = 3; i < kCommandReportSize; ++i)
        sum += r[i];
    return static_cast<Word>(sum);
}

// Writes the checksum of a reply into bytes 1 and 2.
inline void SealReply(CommandReport& reply) {
    const Word sum = SumOfFrame(reply);
    reply[1] = static_cast<Byte>(sum & 0xFF);
    reply[2] = static_cast<Byte>(sum >> 8);
}

// Event codes a device sends on its consumer-usage collection.
namespace event {
constexpr Word kProfileChanged = 0x401;
constexpr Word kNextSuggestion = 0x404;
constexpr Word kCalibrationFailed = 0x408;
constexpr Word kCalibrationDone = 0x409;
constexpr Word kKeyPressBase = 0x500;    // + key index
constexpr Word kKeyReleaseBase = 0x600;  // + key index
}  // namespace event

[[nodiscard]] inline std::vector<Byte> MakeEventReport(Word code) {
    return {kEventReportId, static_cast<Byte>(code & 0xFF), static_cast<Byte>(code >> 8)};
}

}  // namespace sim
