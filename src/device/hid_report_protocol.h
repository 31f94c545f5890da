// The 64-byte command report protocol: frame layout, command bytes, checksum, chunking, results.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

namespace device {

using win::BYTE;
using win::WORD;

// Every request and reply is one report of this size, report id byte included.
constexpr std::size_t kReportSize = 64;
constexpr BYTE kCommandReportId = 0x04;
// Payload bytes one report can carry (bytes 8..63).
constexpr std::size_t kMaxPayload = 56;

// Byte positions in a request and a reply.
constexpr std::size_t kFrameReportId = 0;
constexpr std::size_t kFrameChecksumLow = 1;
constexpr std::size_t kFrameChecksumHigh = 2;
constexpr std::size_t kFrameCommand = 3;
constexpr std::size_t kFrameLength = 4;  // chunk length, or the byte count wanted by 0x1A
constexpr std::size_t kFrameOffsetLow = 5;
constexpr std::size_t kFrameOffsetHigh = 6;
constexpr std::size_t kFrameStatus = 7;
constexpr std::size_t kFramePayload = 8;

namespace cmd {
constexpr BYTE kBeginSession = 0x01;
constexpr BYTE kEndSession = 0x02;
constexpr BYTE kReadDeviceInfo = 0x03;
constexpr BYTE kReadSettings = 0x05;
constexpr BYTE kWriteSettings = 0x06;
constexpr BYTE kReadKeyTable = 0x07;
constexpr BYTE kWriteKeyTable = 0x09;
constexpr BYTE kLightFrame = 0x12;
constexpr BYTE kWriteMacroData = 0x15;
constexpr BYTE kStartCalibration = 0x19;  // the one request sent without a checksum
constexpr BYTE kReadStatus = 0x1A;
constexpr BYTE kReadKeyCodes = 0x1B;
constexpr BYTE kCommand1C = 0x1C;
constexpr BYTE kLinkQuery = 0xAA;  // also what a receiver without a linked mouse puts in byte 3
}  // namespace cmd

// Highest profile index a device keeps key tables for (profiles 0..9).
constexpr int kMaxProfileIndex = 9;

// Reply status byte values that mean failure.
constexpr BYTE kStatusFailFF = 0xFF;
constexpr BYTE kStatusFailFE = 0xFE;
// Link query reply byte 8 when a mouse is linked.
constexpr BYTE kLinkUp = 0xFF;

// Results of every channel operation. Negative codes are faults; they cannot be byte counts.
enum ReportResult : int {
    kResultOk = 1,
    kResultNothingDone = 0,         // not connected, suspended, or no reply within the time-out
    kResultWriteFailed = -1,        // the request was not written
    kResultNotLinked = -101,        // the receiver answered 0xAA: no mouse linked
    kResultStatusFF = -102,         // reply status byte 0xFF
    kResultStatusFE = -103,         // reply status byte 0xFE
    kResultBadProfileIndex = -201,  // key table profile index above 9; nothing sent
};

using ReportBytes = std::array<BYTE, kReportSize>;

// Sum of bytes 3..63 modulo 65536.
[[nodiscard]] WORD ReportChecksum(const ReportBytes& frame);

// A request under construction. It is zero-filled only when a command starts; the chunks after
// the first overwrite just their own payload length, so bytes beyond it keep what the previous
// chunk put there and are sent (and summed) as they are. Devices expect exactly that.
class RequestFrame {
  public:
    // Zero-fills the frame and sets the report id and command byte.
    void Begin(BYTE command);
    // Bytes 4..6 and the first `length` payload bytes (none when `payload` is null).
    void SetChunk(BYTE length, unsigned offset, const BYTE* payload);
    // Writes the checksum into bytes 1..2; call last.
    void Seal();
    [[nodiscard]] const ReportBytes& Bytes() const { return m_bytes; }
    [[nodiscard]] ReportBytes& Bytes() { return m_bytes; }

  private:
    ReportBytes m_bytes{};
};

// One report of a chunked transfer.
struct Chunk {
    std::size_t dataOffset;  // position in the caller's data
    unsigned deviceOffset;   // base + dataOffset (only the low 16 bits go out)
    BYTE length;
};

// Splits `total` bytes starting at device offset `base` into chunks of `chunkSize`, the last
// one shorter. Use as a range: for (Chunk c : ChunkPlan(37, 0, 24)).
class ChunkPlan {
  public:
    ChunkPlan(std::size_t total, unsigned base, std::size_t chunkSize);

    class Iterator {
      public:
        Chunk operator*() const;
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return m_pos != other.m_pos; }

      private:
        friend class ChunkPlan;
        Iterator(const ChunkPlan* plan, std::size_t pos) : m_plan(plan), m_pos(pos) {}
        const ChunkPlan* m_plan;
        std::size_t m_pos;
    };
    [[nodiscard]] Iterator begin() const { return {this, 0}; }
    [[nodiscard]] Iterator end() const { return {this, m_total}; }
    [[nodiscard]] std::size_t Count() const;

  private:
    std::size_t m_total;
    unsigned m_base;
    std::size_t m_chunkSize;
};

// How a reply relates to the request it answers.
enum class ReplyMatch {
    kEcho,       // byte 3 echoes the command
    kNotLinked,  // wireless mode and byte 3 is 0xAA for another command: the receiver has no mouse
    kOther,      // something else (a late reply to an earlier request, a light-frame reply)
};
[[nodiscard]] ReplyMatch ClassifyReply(const BYTE* reply, BYTE command, bool wireless);

// 1, or -102 / -103 for the failure status bytes.
[[nodiscard]] int ReplyStatusResult(const BYTE* reply);

// The 37-byte device information block read with command 0x03.
struct DeviceInfoRecord {
    static constexpr std::size_t kSize = 37;
    std::array<BYTE, kSize> bytes{};

    [[nodiscard]] BYTE KeyCount() const { return bytes[5]; }
    [[nodiscard]] BYTE MacroUnits() const { return bytes[6]; }  // units of 128 bytes
    [[nodiscard]] WORD MaxDpi() const { return Le16(12); }
    [[nodiscard]] WORD MinDpi() const { return Le16(14); }
    // Firmware version of a device reached through a receiver.
    [[nodiscard]] WORD FirmwareVersion() const { return Le16(25); }

  private:
    [[nodiscard]] WORD Le16(std::size_t at) const {
        return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
    }
};

}  // namespace device
