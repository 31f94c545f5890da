// The kernel object behind an open HID interface handle: the per-handle input buffer, the
// overlapped reads and writes in flight, and the link to the backend's device.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid/backend.h"
#include "platform/hid/collection_model.h"
#include "platform/hid/hid_types.h"
#include "platform/hid/input_report_queue.h"
#include "platform/win/event_object.h"
#include "platform/win/handle.h"

namespace hid {

// One overlapped read or write. Its result is written to the caller's OVERLAPPED before the
// caller's event is set; after that only this record is touched, so the caller may reuse its
// OVERLAPPED as soon as the event fired or GetOverlappedResult returned.
struct IoOperation {
    enum class State { kPending, kDone };
    OVERLAPPED* overlapped = nullptr;
    // The caller's event, looked up once when the operation starts.
    std::shared_ptr<win::detail::EventObject> event;
    BYTE* readBuffer = nullptr;  // null for a write
    DWORD length = 0;
    DWORD threadId = 0;
    std::uint64_t ticket = 0;
    State state = State::kPending;
    std::vector<win::detail::Waiter*> waiters;
};

class HidFile final : public win::KernelObject, public InputSink {
  public:
    // `model` is the interface's collection; access 0 makes a probe handle that reads and
    // writes nothing.
    HidFile(std::u16string_view path, DWORD access, DWORD share, bool overlapped,
            const HIDD_ATTRIBUTES& attributes, CollectionModel model);
    ~HidFile() override;

    // Checks the sharing rules against the other open handles of the path and joins them;
    // false (ERROR_SHARING_VIOLATION) when a handle already open forbids this one or the reverse.
    [[nodiscard]] bool JoinSharing();
    void Attach(std::unique_ptr<Connection> connection);

    const HIDD_ATTRIBUTES& attributes() const { return m_attributes; }
    const CollectionModel& model() const { return m_model; }

    BOOL Read(void* buffer, DWORD length, DWORD* bytesRead, OVERLAPPED* overlapped);
    BOOL Write(const void* buffer, DWORD length, DWORD* bytesWritten, OVERLAPPED* overlapped);
    BOOL Cancel();
    // Looks up the operation of `overlapped`; the caller waits on it without holding the file.
    std::shared_ptr<IoOperation> FindOperation(OVERLAPPED* overlapped);

    // InputSink
    void OnInputReport(std::span<const BYTE> report) override;
    void OnWriteDone(std::uint64_t ticket, DWORD error) override;
    void OnDeviceGone() override;

  private:
    // Ends `op` with the kernel lock held; its waiters and event wake once `wakes` is sent.
    void FinishLocked(std::shared_ptr<IoOperation> op, DWORD error, DWORD bytes,
                      win::detail::DeferredWakes& wakes);
    std::shared_ptr<IoOperation> StartLocked(OVERLAPPED* overlapped, BYTE* readBuffer, DWORD length,
                                             std::shared_ptr<win::detail::EventObject> event);
    // The call's result once `op` was started (kernel lock held through `lock`): pending for an
    // overlapped call, else its outcome.
    BOOL Complete(std::unique_lock<std::mutex>& lock, const std::shared_ptr<IoOperation>& op,
                  bool callerOverlapped, DWORD* bytes);
    // Checks a write and gives the bytes of its report: the caller's when they have the report's
    // size, else copied to `padded` and filled with zeros. ERROR_SUCCESS or the call's error.
    DWORD PrepareWrite(const void* buffer, DWORD length, std::vector<BYTE>* padded,
                       std::span<const BYTE>* report) const;

    // The path folded to lower case: the key of this handle in the table of shared opens.
    const std::u16string m_sharingKey;
    const DWORD m_access;
    const DWORD m_share;
    const bool m_overlapped;
    const HIDD_ATTRIBUTES m_attributes;
    const CollectionModel m_model;
    bool m_sharing = false;

    std::unique_ptr<Connection> m_connection;
    // Guarded by the kernel lock.
    InputReportQueue m_input;
    std::vector<std::shared_ptr<IoOperation>> m_operations;
    std::uint64_t m_nextTicket = 0;
    bool m_gone = false;
};

// Waits (following the win clock's waits, without a deadline) until `op` is done; the kernel lock
// is held through `lock`.
void WaitForOperationLocked(std::unique_lock<std::mutex>& lock,
                            const std::shared_ptr<IoOperation>& op);
// The outcome an ended operation left in `overlapped` (kernel lock held, or the operation's end
// seen under it): TRUE with the byte count, or FALSE with its error as the last error.
BOOL OverlappedOutcome(const OVERLAPPED& overlapped, DWORD* bytes);

}  // namespace hid
