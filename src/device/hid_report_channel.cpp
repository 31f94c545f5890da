// The command channel: exchanges, chunked commands, light frames, calibration and link query.
#include "device/hid_report_channel.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win/clock.h"
#include "platform/win/trace.h"

namespace device {

namespace {

// A request or reply of any length as one 64-byte report: shorter ones padded with zeros,
// longer ones cut.
ReportBytes AsReport(const BYTE* bytes, DWORD length) {
    ReportBytes frame{};
    std::memcpy(frame.data(), bytes, std::min<std::size_t>(length, kReportSize));
    return frame;
}

void CopyReply(const ReportBytes& reply, BYTE* out, DWORD outLength) {
    if (out != nullptr)
        std::memcpy(out, reply.data(), std::min<std::size_t>(outLength, kReportSize));
}

// How often a caller with a stop event looks again at a lock that another exchange holds. That
// exchange may wait seconds for a device that does not answer; the caller must be able to give
// up as soon as it is stopped (its owner may be the interface thread, joining it).
constexpr DWORD kLockRetryMs = 10;

// Takes the lock; with a stop event, false (not taken) once the event is set first.
bool LockUnlessStopped(std::unique_lock<win::CCriticalSection>& lock, HANDLE stop) {
    if (stop == nullptr) {
        lock.lock();
        return true;
    }
    while (!lock.try_lock()) {
        if (win::WaitForSingleObject(stop, kLockRetryMs) == win::WAIT_OBJECT_0)
            return false;
    }
    return true;
}

}  // namespace

CHidReportChannel::CHidReportChannel() {
    HidChannelInit(&m_Hid);
    HidChannelInit(&m_HidWireless);
}

CHidReportChannel::~CHidReportChannel() {
    m_nVendorId = m_nProductId = m_nUsage = m_nUsagePage = 0;
    m_bConnected = 0;
    HidChannelDestroy(&m_HidWireless);
    HidChannelDestroy(&m_Hid);
}

void CHidReportChannel::SetDeviceIds(WORD vendorId, WORD productId, WORD usage, WORD usagePage) {
    m_nVendorId = vendorId;
    m_nProductId = productId;
    m_nUsage = usage;
    m_nUsagePage = usagePage;
    m_bConnected = 0;
}

void CHidReportChannel::SetLinkMode(int mode) {
    const bool wireless = mode == kWirelessLinkMode;
    m_bWireless = wireless ? 1 : 0;
    m_nChunkSize = wireless ? kWirelessChunkSize : kWiredChunkSize;
}

int CHidReportChannel::SetBlockSize(WORD size) {
    if (size > kMaxBlockSize)
        return 0;
    m_nBlockSize = size;
    return 1;
}

int CHidReportChannel::ExchangeReport(const BYTE* request, DWORD requestLength, BYTE* reply,
                                      DWORD replyLength, DWORD* bytesRead, HANDLE stop) {
    m_bBusy = true;
    if (bytesRead != nullptr)
        *bytesRead = 0;
    int result = kResultNothingDone;
    if (m_bConnected && !m_bSuspended) {
        ReportBytes frame = AsReport(request, requestLength);
        const BYTE command = frame[kFrameCommand];
        // One hold of the I/O lock from the write to the last read: a light frame or another
        // exchange cannot slip in between and take this request's reply. The link mode is read
        // under it too, so record, time-out and reply rules belong to one link.
        std::unique_lock io(m_csIo, std::defer_lock);
        if (!LockUnlessStopped(io, stop)) {
            m_bBusy = false;
            return kResultNothingDone;
        }
        const bool wireless = m_bWireless != 0;
        const DWORD timeout = ActiveTimeout();
        HidChannel& record = ActiveRecord();
        DWORD written = 0;
        if (!HidChannelWrite(&record, frame.data(), kReportSize, &written, timeout, stop)) {
            result = kResultWriteFailed;
        } else {
            ReportBytes answer{};
            for (int read = 0; read < 2; ++read) {
                answer.fill(0);
                DWORD got = 0;
                if (!HidChannelRead(&record, answer.data(), kReportSize, &got, timeout, stop)) {
                    result = kResultNothingDone;
                    if (stop != nullptr && win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
                        break;
                    continue;
                }
                const ReplyMatch match = ClassifyReply(answer.data(), command, wireless);
                if (match == ReplyMatch::kEcho) {
                    CopyReply(answer, reply, replyLength);
                    if (bytesRead != nullptr)
                        *bytesRead = std::min<DWORD>(got, replyLength);
                    result = kResultOk;
                    break;
                }
                if (match == ReplyMatch::kNotLinked) {
                    CopyReply(answer, reply, replyLength);
                    result = kResultNotLinked;
                    break;
                }
                // Another command's reply (a late one, say): never taken as this one's data.
                result = kResultNothingDone;
            }
        }
    }
    m_bBusy = false;
    return result;
}

int CHidReportChannel::ExchangeLightFrame(const BYTE* request, DWORD requestLength, BYTE* reply,
                                          DWORD replyLength, DWORD* bytesRead, HANDLE stop) {
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (!TakesLight())
        return kResultNothingDone;
    ReportBytes frame = AsReport(request, requestLength);
    std::lock_guard io(m_csIo);
    DWORD count = 0;
    if (!HidChannelWrite(&m_Hid, frame.data(), kReportSize, &count, kWiredTimeoutMs, stop))
        return kResultWriteFailed;
    ReportBytes answer{};
    if (!HidChannelRead(&m_Hid, answer.data(), kReportSize, &count, kWiredTimeoutMs, stop))
        return kResultNothingDone;
    CopyReply(answer, reply, replyLength);
    if (bytesRead != nullptr)
        *bytesRead = std::min<DWORD>(count, replyLength);
    return kResultOk;
}

int CHidReportChannel::ExchangeUnchecked(BYTE* frame, DWORD length) {
    if (!m_bConnected)
        return kResultNothingDone;
    ReportBytes report = AsReport(frame, length);
    // The active record: the receiver's channel is open on its second record only.
    std::lock_guard io(m_csIo);
    HidChannel& record = ActiveRecord();
    const DWORD timeout = ActiveTimeout();
    DWORD count = 0;
    // A request that was not written gets no reply; do not wait for one.
    if (!HidChannelWrite(&record, report.data(), kReportSize, &count, timeout))
        return kResultNothingDone;
    if (!HidChannelRead(&record, report.data(), kReportSize, &count, timeout))
        return kResultNothingDone;
    std::memcpy(frame, report.data(), std::min<std::size_t>(length, kReportSize));
    return kResultOk;
}

int CHidReportChannel::CommandExchange(const RequestFrame& frame, ReportBytes& reply, HANDLE stop) {
    int result;
    {
        std::unique_lock lock(m_csCommand, std::defer_lock);
        if (!LockUnlessStopped(lock, stop))
            return kResultNothingDone;
        result = ExchangeReport(frame.Bytes().data(), kReportSize, reply.data(), kReportSize,
                                nullptr, stop);
    }
    return result == kResultOk ? ReplyStatusResult(reply.data()) : result;
}

int CHidReportChannel::SimpleCommand(BYTE command) {
    RequestFrame frame;
    frame.Begin(command);
    frame.Seal();
    ReportBytes reply{};
    return CommandExchange(frame, reply);
}

int CHidReportChannel::Transfer(BYTE command, const BYTE* in, BYTE* out, std::size_t total,
                                unsigned base) {
    if (total == 0)
        return (m_bConnected && !m_bSuspended) ? kResultOk : kResultNothingDone;
    RequestFrame frame;
    frame.Begin(command);
    for (Chunk chunk : ChunkPlan(total, base, m_nChunkSize)) {
        frame.SetChunk(chunk.length, chunk.deviceOffset,
                       in != nullptr ? in + chunk.dataOffset : nullptr);
        frame.Seal();
        ReportBytes reply{};
        const int result = CommandExchange(frame, reply);
        if (result != kResultOk)
            return result;
        if (out != nullptr)
            std::memcpy(out + chunk.dataOffset, &reply[kFramePayload], chunk.length);
    }
    return kResultOk;
}

int CHidReportChannel::BeginSession() {
    return SimpleCommand(cmd::kBeginSession);
}

int CHidReportChannel::EndSession() {
    // The pause lets the device finish what the session wrote; with no device there is nothing
    // to wait for (and nothing is sent).
    if (m_bConnected && !m_bSuspended)
        win::Sleep(10);
    return SimpleCommand(cmd::kEndSession);
}

int CHidReportChannel::Command1C() {
    return SimpleCommand(cmd::kCommand1C);
}

int CHidReportChannel::ReadDeviceInfo(DeviceInfoRecord& info) {
    DeviceInfoRecord read;
    int result = Transfer(cmd::kReadDeviceInfo, nullptr, read.bytes.data(), read.bytes.size(), 0);
    if (result == kResultOk)
        info = read;
    return result;
}

int CHidReportChannel::WriteKeyTable(const BYTE* table, int profileIndex, WORD stride) {
    if (profileIndex > kMaxProfileIndex || profileIndex < 0)
        return kResultBadProfileIndex;
    return Transfer(cmd::kWriteKeyTable, table, nullptr, m_nBlockSize,
                    static_cast<unsigned>(profileIndex) * stride);
}

int CHidReportChannel::WriteMacroData(const BYTE* data, WORD length) {
    return Transfer(cmd::kWriteMacroData, data, nullptr, length, 0);
}

int CHidReportChannel::ReadKeyTable(BYTE* out) {
    return Transfer(cmd::kReadKeyTable, nullptr, out, m_nBlockSize, 0);
}

int CHidReportChannel::ReadKeyCodes(BYTE* out) {
    return Transfer(cmd::kReadKeyCodes, nullptr, out, m_nBlockSize / 3, 0);
}

int CHidReportChannel::WriteSettings(const BYTE* data, WORD length, WORD address) {
    return Transfer(cmd::kWriteSettings, data, nullptr, length, address);
}

int CHidReportChannel::ReadSettings(BYTE* out, WORD length, WORD address) {
    return Transfer(cmd::kReadSettings, nullptr, out, length, address);
}

bool CHidReportChannel::PrepareLightChunk(RequestFrame& request, const Chunk& chunk,
                                          const BYTE* frame) {
    request.SetChunk(chunk.length, chunk.deviceOffset, frame + chunk.dataOffset);
    if (m_bBusy) {
        // A command exchange is running: light yields rather than wait seconds behind it.
        win::Trace("放弃灯光数据");
        return false;
    }
    if (m_bWireless)
        return false;
    request.Seal();
    return true;
}

int CHidReportChannel::SendLightFrame(const BYTE* frameBytes, WORD length, HANDLE stop) {
    RequestFrame frame;
    frame.Begin(cmd::kLightFrame);
    for (Chunk chunk : LightChunks(length)) {
        if (!PrepareLightChunk(frame, chunk, frameBytes))
            continue;
        ReportBytes reply{};
        int result;
        {
            std::lock_guard lock(m_csLight);
            result = ExchangeLightFrame(frame.Bytes().data(), kReportSize, reply.data(),
                                        kReportSize, nullptr, stop);
        }
        if (result != kResultOk)
            return result;
        result = ReplyStatusResult(reply.data());
        if (result != kResultOk)
            return result;
    }
    return kResultOk;
}

int CHidReportChannel::StartCalibration() {
    ReportBytes frame{};
    frame[kFrameReportId] = kCommandReportId;
    frame[kFrameCommand] = cmd::kStartCalibration;  // no checksum: bytes 1-2 stay 0
    std::lock_guard lock(m_csCommand);
    return ExchangeUnchecked(frame.data(), kReportSize);
}

int CHidReportChannel::ReadStatus(BYTE* out, BYTE count, WORD offset) {
    RequestFrame frame;
    frame.Begin(cmd::kReadStatus);
    frame.SetChunk(count, offset, nullptr);
    frame.Seal();
    ReportBytes reply{};
    const int result = CommandExchange(frame, reply);
    if (result != kResultOk)
        return result;
    // One reply carries no more than its payload.
    std::memcpy(out, &reply[kFramePayload], std::min<std::size_t>(count, kMaxPayload));
    return kResultOk;
}

bool CHidReportChannel::IsLinkUp(HANDLE stop) {
    if (!m_bWireless)
        return true;
    RequestFrame frame;
    frame.Begin(cmd::kLinkQuery);
    frame.Seal();
    ReportBytes reply{};
    // 1 only for a completed exchange whose status is neither 0xFF nor 0xFE.
    return CommandExchange(frame, reply, stop) == kResultOk && reply[kFramePayload] == kLinkUp;
}

bool CHidReportChannel::OpenLocked(Record record, const std::u16string& path) {
    return !path.empty() &&
           HidChannelOpen(&RecordOf(record), path.c_str(), TRUE, TRUE, TRUE, FALSE) != 0;
}

bool CHidReportChannel::OpenRecord(Record record, const std::u16string& path, int linkMode) {
    std::lock_guard io(m_csIo);
    if (!OpenLocked(record, path))
        return false;
    if (linkMode != 0)
        SetLinkMode(linkMode);
    m_bConnected = 1;
    return true;
}

CHidReportChannel::RecordsLock::RecordsLock(CHidReportChannel& channel) : m_channel(channel) {
    HidChannelSuspendIo(&m_channel.m_Hid);
    HidChannelSuspendIo(&m_channel.m_HidWireless);
    m_io = std::unique_lock(m_channel.m_csIo);
}

CHidReportChannel::RecordsLock::~RecordsLock() {
    HidChannelResumeIo(&m_channel.m_HidWireless);
    HidChannelResumeIo(&m_channel.m_Hid);
}

void CHidReportChannel::CloseRecord(Record record, bool disconnect) {
    if (disconnect)
        m_bConnected = 0;
    // The exchange in flight may wait on either record: on the one that stays too (a receiver
    // pulled while the cable is silent). It fails rather than be waited out.
    const RecordsLock lock(*this);
    HidChannelClose(&RecordOf(record));
}

void CHidReportChannel::CloseRecords() {
    m_bConnected = 0;
    const RecordsLock lock(*this);
    HidChannelClose(&m_Hid);
    HidChannelClose(&m_HidWireless);
}

CHidReportChannel::LinkSwitch CHidReportChannel::SwitchLink(bool toCable,
                                                            const std::u16string& path,
                                                            bool previousPresent) {
    const Record target = toCable ? Record::kCable : Record::kReceiver;
    const Record previous = toCable ? Record::kReceiver : Record::kCable;
    // An exchange still waiting on the link being left fails, as it does at a close.
    const RecordsLock lock(*this);
    const bool wasConnected = IsConnected();
    m_bConnected = 0;
    HidChannelClose(&RecordOf(target));
    if (OpenLocked(target, path)) {
        SetLinkMode(toCable ? kWiredLinkMode : kWirelessLinkMode);
        m_bConnected = 1;
        if (!previousPresent)
            HidChannelClose(&RecordOf(previous));  // its device is gone
        return LinkSwitch::kSwitched;
    }
    if (wasConnected && previousPresent) {
        // The link it ran on still works: it stays there, flag and mode unchanged.
        m_bConnected = 1;
        return LinkSwitch::kKept;
    }
    HidChannelClose(&RecordOf(previous));
    return LinkSwitch::kLost;
}

}  // namespace device
