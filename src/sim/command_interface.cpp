// Request checking, fault scripts and reply queuing of a simulated device's command interface.
#include "sim/command_interface.h"

#include <algorithm>
#include <utility>

namespace sim {

// Each output report is checked, matched against scripted faults, logged and passed to the
// endpoint, and the answer goes out through the connected sinks. One mutex guards the sinks, fault
// list, held replies and request log, and is released before a sink or the unplug callback runs.
// Tests script faults beforehand, release held replies or inject events at will, and read back the
// log and the malformed count.
CommandInterface::CommandInterface(std::shared_ptr<ProtocolEndpoint> endpoint)
    : m_endpoint(std::move(endpoint)) {}

namespace {

void Send(const CommandInterface::ReportSink& sink, std::span<const Byte> report,
          unsigned delayMs) {
    if (sink)
        sink(report, delayMs);
}

}  // namespace

void CommandInterface::Connect(ReportSink commands, ReportSink events,
                               std::function<void()> unplug) {
    // The pair is shared and constant, so a delivery that already took the old pointer can finish
    // with it while this call installs a new one.
    auto sinks = std::make_shared<const Sinks>(Sinks{std::move(commands), std::move(events)});
    std::lock_guard lock(m_mutex);
    m_sinks = std::move(sinks);
    m_unplug = std::move(unplug);
}

// The caller must hold the mutex. A fault fires once and is then removed; `skip` counts down only
// on requests it applies to, so a skip of 2 lets two of them pass and fires on the third. A
// negative `onlyCommand` matches any command.
std::vector<Fault> CommandInterface::TakeFaults(Byte command) {
    std::vector<Fault> due;
    for (auto it = m_faults.begin(); it != m_faults.end();) {
        if (it->onlyCommand >= 0 && it->onlyCommand != command) {
            ++it;
            continue;
        }
        if (it->skip > 0) {
            --it->skip;
            ++it;
            continue;
        }
        due.push_back(*it);
        it = m_faults.erase(it);
    }
    return due;
}

WriteOutcome CommandInterface::HandleOutputReport(const Byte* data, std::size_t length) {
    // What goes out, in this order: stray replies, the reply, the events the request set off.
    // Only faults and calibrations fill the lists: a plain request allocates nothing.
    std::vector<CommandReport> strays;
    ServeResult served;
    bool replies = false;
    unsigned delayMs = 0;
    std::shared_ptr<const Sinks> sinks;
    WriteOutcome outcome = WriteOutcome::kAccepted;
    {
        std::lock_guard lock(m_mutex);
        // The length is tested first, so a report of the wrong size is never read.
        if (length != kCommandReportSize || data[0] != kCommandReportId) {
            ++m_malformed;
            return WriteOutcome::kAccepted;  // a device ignores reports it does not know
        }
        CommandReport request;
        std::copy_n(data, kCommandReportSize, request.begin());
        const Byte command = request[3];
        // Every due fault is used up here, even if a failed write or an unplug below keeps the
        // others from having an effect.
        std::vector<Fault> faults = TakeFaults(command);
        auto has = [&](Fault::Kind kind) {
            return std::any_of(faults.begin(), faults.end(),
                               [kind](const Fault& f) { return f.kind == kind; });
        };
        auto find = [&](Fault::Kind kind) {
            return std::find_if(faults.begin(), faults.end(),
                                [kind](const Fault& f) { return f.kind == kind; });
        };
        // Returning before LogRequest keeps a failed write out of the log and away from the
        // endpoint.
        if (has(Fault::Kind::kFailWrite))
            return WriteOutcome::kFailed;
        LogRequest(request);
        if (has(Fault::Kind::kUnplug)) {
            // With an unplug or a missing reply the request is logged but not served, so the
            // endpoint's state does not change and no events follow.
            outcome = WriteOutcome::kUnplug;
        } else if (!has(Fault::Kind::kNoReply)) {
            // The calibration start carries no checksum: its bytes 1-2 are zero.
            const unsigned sent = request[1] | (request[2] << 8);
            const unsigned expected = command == 0x19 ? 0u : SumOfFrame(request);
            // A wrong checksum is answered with status 0xFF under the same command byte, without
            // asking the endpoint.
            if (sent != expected) {
                ++m_malformed;
                served.reply[0] = kCommandReportId;
                served.reply[3] = command;
                served.reply[7] = 0xFF;
            } else {
                served = m_endpoint->Serve(request);
            }
            // Faults patch the finished reply in the order they were added, so the last of two
            // status faults wins, while each stray fault adds its own report.
            for (const Fault& f : faults) {
                if (f.kind == Fault::Kind::kStatus)
                    served.reply[7] = f.value;
                else if (f.kind == Fault::Kind::kWrongEcho)
                    served.reply[3] = f.value;
                else if (f.kind == Fault::Kind::kStrayBefore) {
                    CommandReport& stray = strays.emplace_back();
                    stray[0] = kCommandReportId;
                    stray[3] = f.value;
                }
            }
            auto delay = find(Fault::Kind::kDelayReply);
            // Holding beats a delay, which is then dropped. The events of the request still go out
            // now, ahead of the held reply.
            if (has(Fault::Kind::kHoldReply)) {
                m_held.push_back(served.reply);
            } else {
                replies = true;
                delayMs = delay != faults.end() ? delay->delayMs : 0;
            }
        }
        sinks = m_sinks;
    }
    // Sinks are called without our lock: they lead into the HID backend, which may be calling
    // HandleOutputReport under its own lock at the same time.
    if (sinks) {
        for (const CommandReport& stray : strays)
            Send(sinks->commands, stray, 0);
        if (replies)
            Send(sinks->commands, served.reply, delayMs);
        for (Word code : served.events)
            Send(sinks->events, MakeEventReport(code), 0);
    }
    if (outcome == WriteOutcome::kUnplug) {
        // The callback is copied so that it runs without the mutex and may call back into this
        // object.
        std::function<void()> unplug;
        {
            std::lock_guard lock(m_mutex);
            unplug = m_unplug;
        }
        if (unplug)
            unplug();
    }
    return outcome;
}

void CommandInterface::AddFault(const Fault& fault) {
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

std::size_t CommandInterface::ReleaseHeldReplies() {
    std::vector<CommandReport> held;
    std::shared_ptr<const Sinks> sinks;
    {
        std::lock_guard lock(m_mutex);
        // Copying and clearing under one lock means that two callers cannot release the same reply
        // twice.
        held.assign(m_held.begin(), m_held.end());
        m_held.clear();
        sinks = m_sinks;
    }
    if (sinks) {
        for (const CommandReport& report : held)
            Send(sinks->commands, report, 0);
    }
    // Counts the replies taken from the queue, even when no sinks were connected to receive them.
    return held.size();
}

std::size_t CommandInterface::HeldReplyCount() const {
    std::lock_guard lock(m_mutex);
    return m_held.size();
}

// The caller must hold the mutex. Once the log is full, the newest request replaces the oldest and
// the start moves on by one, wrapping at the limit.
void CommandInterface::LogRequest(const CommandReport& request) {
    if (m_requests.size() < kRequestLogLimit) {
        m_requests.push_back(request);
        return;
    }
    m_requests[m_requestStart] = request;
    m_requestStart = (m_requestStart + 1) % kRequestLogLimit;
}

std::vector<CommandReport> CommandInterface::Requests() const {
    std::lock_guard lock(m_mutex);
    // In a full log of four with start 2, the slots are returned in the order 2, 3, 0, 1. Until
    // the log is full the start is 0 and the second insert adds nothing.
    const auto oldest = m_requests.begin() + static_cast<std::ptrdiff_t>(m_requestStart);
    std::vector<CommandReport> requests(oldest, m_requests.end());
    requests.insert(requests.end(), m_requests.begin(), oldest);
    return requests;
}

void CommandInterface::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    // The start must return to 0 too, or the refilled log would be read back in the wrong order.
    m_requestStart = 0;
}

// Covers both reports of the wrong size or id and requests with a wrong checksum.
std::size_t CommandInterface::MalformedCount() const {
    std::lock_guard lock(m_mutex);
    return m_malformed;
}

void CommandInterface::InjectEvent(Word code) {
    InjectEventReport(MakeEventReport(code));
}

// Takes the bytes as they are, so a test can also send an event report that MakeEventReport would
// not build.
void CommandInterface::InjectEventReport(std::vector<Byte> report) {
    std::shared_ptr<const Sinks> sinks;
    {
        std::lock_guard lock(m_mutex);
        sinks = m_sinks;
    }
    if (sinks)
        Send(sinks->events, report, 0);
}

}  // namespace sim
