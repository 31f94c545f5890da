// CHidReportChannel: one command channel to one device over the 64-byte report protocol, with a
// HID record for the cable and one for the path through the 2.4 GHz receiver.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "device/hid_channel.h"
#include "device/hid_report_protocol.h"
#include "platform/win/sync.h"

namespace device {

// Every command returns a ReportResult: 1 success, 0 nothing done (not connected, suspended, or
// no reply), -1 request not written, -101 receiver without a linked mouse, -102 / -103 device
// status 0xFF / 0xFE, -201 key table profile index above 9.
//
// Locks: the command lock (per chunk) or the light lock is taken first, the I/O lock inside an
// exchange, held from its write to its last read so that nothing can take an exchange's reply;
// the I/O lock never waits for another lock of the channel. The sync lock belongs to the device
// pages (opening and closing their event channel's second record). Records are opened, closed
// and switched only through the channel's own operations, which hold the I/O lock and keep
// m_bConnected in step; readers that share an event record take IoLock() / SyncLock().
class CHidReportChannel {
  public:
    static constexpr WORD kMaxBlockSize = 512;
    static constexpr BYTE kWiredChunkSize = 56;
    static constexpr BYTE kWirelessChunkSize = 24;
    static constexpr DWORD kWiredTimeoutMs = 1000;
    static constexpr DWORD kWirelessTimeoutMs = 5000;
    static constexpr int kWiredLinkMode = 1;
    static constexpr int kWirelessLinkMode = 2;

    CHidReportChannel();
    ~CHidReportChannel();
    CHidReportChannel(const CHidReportChannel&) = delete;
    CHidReportChannel& operator=(const CHidReportChannel&) = delete;

    // Stores the identity of the interface served and clears m_bConnected.
    void SetDeviceIds(WORD vendorId, WORD productId, WORD usage, WORD usagePage);
    // Mode 2: wireless (second record, 5000 ms, chunks of 24); any other: wired (first record,
    // 1000 ms, chunks of 56). A channel never given a mode is wired with chunks of 24.
    void SetLinkMode(int mode);
    // 1, or 0 without change when the size is above 512.
    int SetBlockSize(WORD size);
    [[nodiscard]] bool IsConnected() const { return m_bConnected != 0; }

    // The two records: the cable's (first) and the one through the receiver (second).
    enum class Record { kCable, kReceiver };
    // Opens `record` on `path` for reading and writing, overlapped and shared (a device's light
    // and event threads use it too); on success sets the link mode (unless 0) and connects the
    // channel. False, with nothing changed, for an empty path or a refused open.
    bool OpenRecord(Record record, const std::u16string& path, int linkMode = 0);
    // Closes one record; `disconnect` clears m_bConnected first, so that no exchange starts on
    // a record being closed. An exchange in flight on either record is ended (it fails) rather
    // than waited for.
    void CloseRecord(Record record, bool disconnect);
    // Disconnects and closes both records, ending the exchange in flight.
    void CloseRecords();
    enum class LinkSwitch {
        kSwitched,  // running on the other record now
        kKept,      // the other record refused; still on the previous one, unchanged
        kLost,      // the other record refused and the previous one is gone: disconnected
    };
    // Moves the channel to the cable (`toCable`) or the receiver record opened on `path`. The
    // previous record is closed once its device is gone (`previousPresent` false).
    LinkSwitch SwitchLink(bool toCable, const std::u16string& path, bool previousPresent);
    // The locks a reader sharing one of the channel's records takes (see the class comment).
    [[nodiscard]] win::CCriticalSection& IoLock() { return m_csIo; }
    [[nodiscard]] win::CCriticalSection& SyncLock() { return m_csSync; }

    int BeginSession();  // 0x01
    int EndSession();    // 0x02, after a 10 ms pause
    int Command1C();     // 0x1C
    // 0x03: the record is written only when every chunk succeeded.
    int ReadDeviceInfo(DeviceInfoRecord& info);
    // 0x09: m_nBlockSize bytes at profileIndex x stride; -201 and nothing sent above index 9.
    int WriteKeyTable(const BYTE* table, int profileIndex, WORD stride);
    // 0x15: `length` bytes of macro memory from offset 0.
    int WriteMacroData(const BYTE* data, WORD length);
    // 0x07: m_nBlockSize bytes from offset 0 (3 bytes per key position).
    int ReadKeyTable(BYTE* out);
    // 0x1B: m_nBlockSize / 3 bytes: each key position's LED position.
    int ReadKeyCodes(BYTE* out);
    // 0x12: the frame from offset 0; chunks that find an exchange running (or a wireless link)
    // are dropped and count as sent. A set `stop` ends the wait for a reply (nothing done).
    int SendLightFrame(const BYTE* frame, WORD length, HANDLE stop = nullptr);
    // The light frame's chunks, and one of them put into `request` (begun with the light
    // command): false when it is dropped instead, as a chunk that finds a command exchange
    // running or a wireless link is. Shared by SendLightFrame and LightFrameExchange.
    [[nodiscard]] ChunkPlan LightChunks(WORD length) const { return {length, 0, m_nChunkSize}; }
    bool PrepareLightChunk(RequestFrame& request, const Chunk& chunk, const BYTE* frame);
    // No light frame goes out while the device is away or calibrating.
    [[nodiscard]] bool TakesLight() const { return m_bConnected && !m_bSuspended; }
    // 0x06 / 0x05: the settings memory at `address`.
    int WriteSettings(const BYTE* data, WORD length, WORD address);
    int ReadSettings(BYTE* out, WORD length, WORD address);
    // 0x19 without checksum on the active record; goes out while suspended. 1 when a reply
    // came, else 0; the reply is not examined.
    int StartCalibration();
    // 0x1A: `count` status bytes at `offset`; at most 56 are copied.
    int ReadStatus(BYTE* out, BYTE count, WORD offset);
    // True at once in wired mode; through the receiver, whether it reports a linked mouse. A
    // set `stop` ends the exchange at once (false).
    bool IsLinkUp(HANDLE stop = nullptr);

    // Exchanges, used by the commands. A set `stop` ends the write or read waiting for it.
    int ExchangeReport(const BYTE* request, DWORD requestLength, BYTE* reply, DWORD replyLength,
                       DWORD* bytesRead, HANDLE stop = nullptr);
    int ExchangeLightFrame(const BYTE* request, DWORD requestLength, BYTE* reply, DWORD replyLength,
                           DWORD* bytesRead, HANDLE stop = nullptr);
    int ExchangeUnchecked(BYTE* frame, DWORD length);

    WORD m_nBlockSize = kMaxBlockSize;
    std::atomic<bool> m_bBusy{false};
    WORD m_nVendorId = 0;
    WORD m_nProductId = 0;
    WORD m_nUsage = 0;
    WORD m_nUsagePage = 0;
    std::atomic<BOOL> m_bSuspended{0};
    std::atomic<BOOL> m_bConnected{0};
    std::atomic<BOOL> m_bSynchro{0};
    HidChannel m_Hid;
    HidChannel m_HidWireless;
    std::atomic<BOOL> m_bWireless{0};
    std::atomic<BYTE> m_nChunkSize{kWirelessChunkSize};

  private:
    // Drives the light exchange without blocking: takes the light and I/O locks only when free.
    friend class LightFrameExchange;

    HidChannel& RecordOf(Record record) {
        return record == Record::kReceiver ? m_HidWireless : m_Hid;
    }
    // The I/O lock, taken after the transfers pending on both records were ended (they fail):
    // an exchange waiting on a silent device holds the lock for seconds, and records are opened,
    // closed and switched on the interface thread. The records take transfers again before the
    // lock is let go.
    class RecordsLock {
      public:
        explicit RecordsLock(CHidReportChannel& channel);
        ~RecordsLock();
        RecordsLock(const RecordsLock&) = delete;
        RecordsLock& operator=(const RecordsLock&) = delete;

      private:
        CHidReportChannel& m_channel;
        std::unique_lock<win::CCriticalSection> m_io;
    };
    // Opens a record as OpenRecord does; the caller holds the I/O lock.
    bool OpenLocked(Record record, const std::u16string& path);
    // The record and time-out of the current link mode.
    HidChannel& ActiveRecord() { return m_bWireless ? m_HidWireless : m_Hid; }
    DWORD ActiveTimeout() const { return m_bWireless ? kWirelessTimeoutMs : kWiredTimeoutMs; }
    // One exchange under the command lock; a completed one gives its reply's status result.
    int CommandExchange(const RequestFrame& frame, ReportBytes& reply, HANDLE stop = nullptr);
    // One request with bytes 4..7 zero.
    int SimpleCommand(BYTE command);
    // A chunked read (`in` null, `out` filled) or write (`in` sent) of `total` bytes at `base`.
    int Transfer(BYTE command, const BYTE* in, BYTE* out, std::size_t total, unsigned base);

    win::CCriticalSection m_csIo;
    win::CCriticalSection m_csSync;
    win::CCriticalSection m_csCommand;
    win::CCriticalSection m_csLight;
};

}  // namespace device
