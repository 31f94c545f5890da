// libFuzzer target: a device answering every command with bytes of the input, through the command
// channel's own commands, and the protocol's reply and chunk rules on raw bytes. Nothing may crash
// or write past a caller's buffer; every result is one of the channel's codes; a device record is
// filled only by a read that succeeded.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "device/hid_report_channel.h"
#include "device/hid_report_protocol.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/hid/sim/sim_device.h"
#include "platform/win/constants.h"

namespace {

using device::BYTE;
using device::CHidReportChannel;
using device::ReportBytes;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckResult(int result) {
    Check(result == device::kResultOk || result == device::kResultNothingDone ||
          result == device::kResultWriteFailed || result == device::kResultNotLinked ||
          result == device::kResultStatusFF || result == device::kResultStatusFE ||
          result == device::kResultBadProfileIndex);
}

// Answers each request with the next 63 bytes of the input behind the report id (an echo of the
// request once they run out). A reply the channel does not take is followed by a second one, so
// that the channel, which reads two at most, never waits for its time-out.
class ScriptedDevice final : public hid::sim::SimDevice {
  public:
    ScriptedDevice()
        : SimDevice(Identity(), {{hid::sim::kVendorCommandDescriptor.begin(),
                                  hid::sim::kVendorCommandDescriptor.end()}}) {}

    void SetScript(std::span<const BYTE> script, bool wireless) {
        std::lock_guard lock(m_mutex);
        m_script = script;
        m_wireless = wireless;
    }

    hid::DWORD OnOutputReport(std::size_t collection, std::span<const BYTE> request) override {
        const BYTE command = request.size() > 3 ? request[3] : 0;
        const ReportBytes first = NextReply(command);
        QueueInputReport(collection, first);
        if (device::ClassifyReply(first.data(), command, Wireless()) == device::ReplyMatch::kOther)
            QueueInputReport(collection, NextReply(command));
        return win::ERROR_SUCCESS;
    }

  private:
    static hid::sim::SimDeviceIdentity Identity() {
        hid::sim::SimDeviceIdentity identity;
        identity.vendorId = 0x3938;
        identity.productId = 0x1172;
        identity.versionNumber = 0x0100;
        return identity;
    }

    bool Wireless() {
        std::lock_guard lock(m_mutex);
        return m_wireless;
    }

    ReportBytes NextReply(BYTE command) {
        std::lock_guard lock(m_mutex);
        ReportBytes reply{};
        reply[3] = command;
        const std::size_t n = std::min(m_script.size(), reply.size() - 1);
        std::copy_n(m_script.begin(), n, reply.begin() + 1);
        m_script = m_script.subspan(n);
        // The collection's only input report.
        reply[0] = device::kCommandReportId;
        return reply;
    }

    std::mutex m_mutex;
    std::span<const BYTE> m_script;
    bool m_wireless = false;
};

struct Setup {
    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
    std::u16string path;
    Setup() {
        backend->Plug(device);
        path = backend->PathsOf(*device).at(0);
    }
};

Setup& Fixture() {
    static Setup* setup = new Setup;  // lives as long as the process
    return *setup;
}

// The protocol's rules on raw bytes.
void CheckProtocol(std::span<const BYTE> bytes) {
    ReportBytes reply{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), reply.size()), reply.begin());
    for (const bool wireless : {false, true}) {
        const device::ReplyMatch match = device::ClassifyReply(reply.data(), reply[4], wireless);
        Check(match == device::ReplyMatch::kEcho || match == device::ReplyMatch::kNotLinked ||
              match == device::ReplyMatch::kOther);
    }
    const int status = device::ReplyStatusResult(reply.data());
    Check(status == 1 || status == device::kResultStatusFF || status == device::kResultStatusFE);
    (void)device::ReportChecksum(reply);
    const std::size_t total = (reply[1] | reply[2] << 8) % 4096;
    const std::size_t chunkSize = reply[3] % 64 + 1;
    const device::ChunkPlan plan(total, reply[5] | reply[6] << 8, chunkSize);
    std::size_t covered = 0;
    std::size_t count = 0;
    for (const device::Chunk chunk : plan) {
        Check(chunk.dataOffset == covered && chunk.length > 0 && chunk.length <= chunkSize);
        covered += chunk.length;
        ++count;
    }
    Check(covered == total && count == plan.Count());
}

void RunCommand(CHidReportChannel& channel, BYTE which, BYTE a, BYTE b) {
    switch (which % 10) {
        case 0:
            CheckResult(channel.BeginSession());
            break;
        case 1: {
            device::DeviceInfoRecord info;
            info.bytes.fill(0xEE);
            const int result = channel.ReadDeviceInfo(info);
            CheckResult(result);
            if (result != device::kResultOk)
                Check(std::all_of(info.bytes.begin(), info.bytes.end(),
                                  [](BYTE x) { return x == 0xEE; }));
            break;
        }
        case 2: {
            const auto length = static_cast<device::WORD>(a * 4 + 1);
            std::vector<BYTE> out(length);
            CheckResult(
                channel.ReadSettings(out.data(), length, static_cast<device::WORD>(b * 128)));
            break;
        }
        case 3: {
            CheckResult(channel.SetBlockSize(static_cast<device::WORD>(a * 3)) == 1 ? 1 : 0);
            std::vector<BYTE> out(channel.m_nBlockSize);
            CheckResult(channel.ReadKeyTable(out.data()));
            break;
        }
        case 4: {
            std::vector<BYTE> out(std::max<std::size_t>(channel.m_nBlockSize / 3, 1));
            CheckResult(channel.ReadKeyCodes(out.data()));
            break;
        }
        case 5: {
            // At most one report's payload is copied, whatever the count asked.
            std::vector<BYTE> out(
                std::max<std::size_t>(std::min<std::size_t>(a, device::kMaxPayload), 1));
            CheckResult(channel.ReadStatus(out.data(), a, b));
            break;
        }
        case 6:
            (void)channel.IsLinkUp();
            break;
        case 7: {
            const std::vector<BYTE> in(static_cast<std::size_t>(a) + 1, b);
            CheckResult(channel.WriteSettings(in.data(), static_cast<device::WORD>(in.size()), b));
            break;
        }
        case 8:
            CheckResult(channel.Command1C());
            break;
        default: {
            const std::vector<BYTE> table(CHidReportChannel::kMaxBlockSize, a);
            CheckResult(channel.WriteKeyTable(table.data(), b % 12, 384));
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8)
        return 0;
    const std::span<const BYTE> input(data, size);
    CheckProtocol(input.subspan(0, std::min<std::size_t>(size, 64)));

    // Bytes 0..7: the link and two commands with their arguments; the rest is replies.
    Setup& setup = Fixture();
    const bool wireless = (input[0] & 1) != 0;
    setup.device->SetScript(input.subspan(8), wireless);
    CHidReportChannel channel;
    const bool opened = wireless
                            ? channel.OpenRecord(CHidReportChannel::Record::kReceiver, setup.path,
                                                 CHidReportChannel::kWirelessLinkMode)
                            : channel.OpenRecord(CHidReportChannel::Record::kCable, setup.path,
                                                 CHidReportChannel::kWiredLinkMode);
    Check(opened);
    for (std::size_t at = 1; at + 2 < 8; at += 3)
        RunCommand(channel, input[at], input[at + 1], input[at + 2]);
    channel.CloseRecords();
    setup.device->SetScript({}, false);
    return 0;
}
