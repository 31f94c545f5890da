// Request checking, fault scripts and reply queuing of a simulated device's command interface.
#include "sim/command_interface.h"

#include <algorithm>
#include <utility>

namespace sim {

CommandInterface::CommandInterface(std::shared_ptr<ProtocolEndpoint> endpoint)
    : m_endpoint(std::move(endpoint)) {}

void CommandInterface::Connect(ReportSink commands, ReportSink events,
                               std::function<void()> unplug) {
    std::lock_guard lock(m_mutex);
    m_commandSink = std::move(commands);
    m_eventSink = std::move(events);
    m_unplug = std::move(unplug);
}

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
    std::vector<Outgoing> out;
    WriteOutcome outcome = WriteOutcome::kAccepted;
    {
        std::lock_guard lock(m_mutex);
        if (length != kCommandReportSize || data[0] != kCommandReportId) {
            ++m_malformed;
            return WriteOutcome::kAccepted;  // a device ignores reports it does not know
        }
        CommandReport request;
        std::copy_n(data, kCommandReportSize, request.begin());
        const Byte command = request[3];
        std::vector<Fault> faults = TakeFaults(command);
        auto has = [&](Fault::Kind kind) {
            return std::any_of(faults.begin(), faults.end(),
                               [kind](const Fault& f) { return f.kind == kind; });
        };
        auto find = [&](Fault::Kind kind) {
            return std::find_if(faults.begin(), faults.end(),
                                [kind](const Fault& f) { return f.kind == kind; });
        };
        if (has(Fault::Kind::kFailWrite))
            return WriteOutcome::kFailed;
        m_requests.push_back(request);
        if (has(Fault::Kind::kUnplug)) {
            outcome = WriteOutcome::kUnplug;
        } else if (!has(Fault::Kind::kNoReply)) {
            // The calibration start carries no checksum: its bytes 1-2 are zero.
            const unsigned sent = request[1] | (request[2] << 8);
            const unsigned expected = command == 0x19 ? 0u : SumOfFrame(request);
            ServeResult served;
            if (sent != expected) {
                ++m_malformed;
                served.reply[0] = kCommandReportId;
                served.reply[3] = command;
                served.reply[7] = 0xFF;
            } else {
                served = m_endpoint->Serve(request);
            }
            for (const Fault& f : faults) {
                if (f.kind == Fault::Kind::kStatus)
                    served.reply[7] = f.value;
                else if (f.kind == Fault::Kind::kWrongEcho)
                    served.reply[3] = f.value;
                else if (f.kind == Fault::Kind::kStrayBefore) {
                    CommandReport stray{};
                    stray[0] = kCommandReportId;
                    stray[3] = f.value;
                    out.push_back({false, {stray.begin(), stray.end()}, 0});
                }
            }
            std::vector<Byte> reply(served.reply.begin(), served.reply.end());
            auto delay = find(Fault::Kind::kDelayReply);
            if (has(Fault::Kind::kHoldReply)) {
                m_held.push_back(std::move(reply));
            } else {
                out.push_back(
                    {false, std::move(reply), delay != faults.end() ? delay->delayMs : 0});
            }
            for (Word code : served.events)
                out.push_back({true, MakeEventReport(code), 0});
        }
    }
    Emit(std::move(out));
    if (outcome == WriteOutcome::kUnplug) {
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

void CommandInterface::Emit(std::vector<Outgoing> out) {
    ReportSink commands;
    ReportSink events;
    {
        std::lock_guard lock(m_mutex);
        commands = m_commandSink;
        events = m_eventSink;
    }
    // Sinks are called without our lock: they lead into the HID backend, which may be calling
    // HandleOutputReport under its own lock at the same time.
    for (Outgoing& o : out) {
        const ReportSink& sink = o.toEvents ? events : commands;
        if (sink)
            sink(std::move(o.report), o.delayMs);
    }
}

void CommandInterface::AddFault(const Fault& fault) {
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

std::size_t CommandInterface::ReleaseHeldReplies() {
    std::vector<Outgoing> out;
    {
        std::lock_guard lock(m_mutex);
        for (auto& report : m_held)
            out.push_back({false, std::move(report), 0});
        m_held.clear();
    }
    std::size_t count = out.size();
    Emit(std::move(out));
    return count;
}

std::size_t CommandInterface::HeldReplyCount() const {
    std::lock_guard lock(m_mutex);
    return m_held.size();
}

std::vector<CommandReport> CommandInterface::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void CommandInterface::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

std::size_t CommandInterface::MalformedCount() const {
    std::lock_guard lock(m_mutex);
    return m_malformed;
}

void CommandInterface::InjectEvent(Word code) {
    InjectEventReport(MakeEventReport(code));
}

void CommandInterface::InjectEventReport(std::vector<Byte> report) {
    Emit({{true, std::move(report), 0}});
}

}  // namespace sim
