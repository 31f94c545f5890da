// The transport side of a simulated device: takes the host's output reports, checks them, lets the
// model answer, plays scripted faults, records every request and queues the input reports.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "sim/protocol_endpoint.h"

namespace sim {

enum class WriteOutcome {
    kAccepted,  // the report was taken (replies, if any, are queued)
    kFailed,    // the write fails on the host side
    kUnplug,    // the report was taken and the device then left the bus
};

// A scripted fault. Faults wait in order; each request that matches a fault's command filter
// first uses up that fault's `skip` count, then the fault applies and is gone. Several faults can
// apply to the same request (a stray reply and a wrong echo, say).
struct Fault {
    enum class Kind {
        kStatus,       // the reply carries status `value` (0xFF or 0xFE)
        kNoReply,      // the request is taken but never answered (nor carried out)
        kHoldReply,    // the reply waits until ReleaseHeldReplies: a slow or late device
        kStrayBefore,  // an extra reply with command byte `value` goes out before the real one
        kWrongEcho,    // the real reply carries command byte `value`
        kFailWrite,    // the host's write fails; nothing reaches the device
        kUnplug,       // the request is taken, then the device is unplugged without replying
        kDelayReply,   // the reply is queued to arrive `delayMs` clock milliseconds later
    };
    Kind kind = Kind::kStatus;
    Byte value = 0;
    unsigned skip = 0;
    int onlyCommand = -1;  // -1: any command
    unsigned delayMs = 0;
};

class CommandInterface {
  public:
    // Where input reports go: the report (id byte first; valid during the call only) and how
    // many clock milliseconds later it should be readable (0: now).
    using ReportSink = std::function<void(std::span<const Byte> report, unsigned delayMs)>;

    // How many requests the log keeps: the oldest go beyond this, so a device streaming light
    // for hours does not grow without end.
    static constexpr std::size_t kRequestLogLimit = 8192;

    explicit CommandInterface(std::shared_ptr<ProtocolEndpoint> endpoint);

    // Wires the interface to its collections; `events` may be empty for a device without an
    // event collection, `unplug` is called (without any lock held) for Fault::Kind::kUnplug.
    void Connect(ReportSink commands, ReportSink events, std::function<void()> unplug);

    // One output report from the host, report id byte first.
    WriteOutcome HandleOutputReport(const Byte* data, std::size_t length);

    void AddFault(const Fault& fault);
    // Queues the held replies, oldest first; returns how many.
    std::size_t ReleaseHeldReplies();
    [[nodiscard]] std::size_t HeldReplyCount() const;

    // The output reports that reached the device, oldest first (failed writes not included):
    // every one, up to the last kRequestLogLimit.
    [[nodiscard]] std::vector<CommandReport> Requests() const;
    void ClearRequests();
    // Requests refused for a bad checksum, wrong size or report id.
    [[nodiscard]] std::size_t MalformedCount() const;

    // An input report on the event collection carrying `code` (nothing without one).
    void InjectEvent(Word code);
    // Any raw report on the event collection (tests of odd reports).
    void InjectEventReport(std::vector<Byte> report);

  private:
    struct Sinks {
        ReportSink commands;
        ReportSink events;
    };
    // Faults that apply to this request, removed from the queue.
    std::vector<Fault> TakeFaults(Byte command);
    void LogRequest(const CommandReport& request);

    std::shared_ptr<ProtocolEndpoint> m_endpoint;
    mutable std::mutex m_mutex;
    // Replaced whole by Connect; a request takes a reference and calls them without the lock.
    std::shared_ptr<const Sinks> m_sinks;
    std::function<void()> m_unplug;
    std::deque<Fault> m_faults;
    std::deque<CommandReport> m_held;
    // A ring once full: m_requestStart is the oldest entry.
    std::vector<CommandReport> m_requests;
    std::size_t m_requestStart = 0;
    std::size_t m_malformed = 0;
};

}  // namespace sim
