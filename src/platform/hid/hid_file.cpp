// Open HID interface handles: buffering, overlapped operations and sharing.
#include "platform/hid/hid_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/kernel.h"
#include "platform/win/last_error.h"
#include "platform/win/no_case.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"

namespace hid {

namespace {

using win::GENERIC_READ;
using win::GENERIC_WRITE;

// Keeps the state of each open interface handle and pairs incoming reports with the reads waiting
// for them. A read that finds no buffered report, and each accepted write, becomes an IoOperation
// in m_operations; a started operation ends in FinishLocked, whether a backend callback, a cancel,
// a lost device or the destructor brings it there. The kernel lock guards the operations, the
// input queue and the gone flag, while the sharing table has its own mutex. Backend calls are made
// with the kernel lock released, because the callbacks take it themselves.
struct OpenMode {
    DWORD access = 0;
    DWORD share = 0;
};

// Handles with access rights, per path (folded to lower case).
struct SharingTable {
    std::mutex mutex;
    // Equal entries may repeat: two handles opened alike on one path hold two entries, and closing
    // one removes one.
    std::multimap<std::u16string, OpenMode> open;
};

// Created on first use and never freed, so a handle destroyed late in process exit still finds the
// table.
SharingTable& Sharing() {
    static SharingTable* table = new SharingTable;
    return *table;
}

// Checks both directions, since either handle may forbid the other. If the first reads and shares
// only reading, a second that wants to write conflicts whatever it shares; a second that only
// reads and shares reading fits.
bool Conflicts(const OpenMode& a, const OpenMode& b) {
    auto forbids = [](const OpenMode& holder, const OpenMode& other) {
        return ((other.access & GENERIC_READ) && !(holder.share & win::FILE_SHARE_READ)) ||
               ((other.access & GENERIC_WRITE) && !(holder.share & win::FILE_SHARE_WRITE));
    };
    return forbids(a, b) || forbids(b, a);
}

BOOL FailFile(DWORD error) {
    win::SetLastError(error);
    return FALSE;
}

}  // namespace

// Only records the mode and the collection. Sharing is claimed by JoinSharing, and until Attach
// has run a valid write fails as not connected.
HidFile::HidFile(std::u16string_view path, DWORD access, DWORD share, bool overlapped,
                 const HIDD_ATTRIBUTES& attributes, CollectionModel model)
    : m_sharingKey(win::FoldedAscii(path)),
      m_access(access & (GENERIC_READ | GENERIC_WRITE)),
      m_share(share),
      m_overlapped(overlapped),
      m_attributes(attributes),
      m_model(std::move(model)) {}

HidFile::~HidFile() {
    // No backend call may reach this object once the members below start to go.
    m_connection.reset();
    {
        win::detail::DeferredWakes wakes;
        std::lock_guard lock(win::detail::KernelMutex());
        // Each pass unlists the front operation, so the loop ends with an empty list. Threads
        // waiting on these operations hold their own references to the records.
        while (!m_operations.empty())
            FinishLocked(m_operations.front(), win::ERROR_OPERATION_ABORTED, 0, wakes);
    }
    // Set only after a successful join. A file that was refused must not remove an entry, as one
    // with the same mode would belong to another handle.
    if (m_sharing) {
        SharingTable& t = Sharing();
        std::lock_guard lock(t.mutex);
        auto [first, last] = t.open.equal_range(m_sharingKey);
        for (auto it = first; it != last; ++it) {
            // Entries with equal modes are interchangeable, so the first match will do. The loop
            // must stop there: the iterator is no longer valid after the erase.
            if (it->second.access == m_access && it->second.share == m_share) {
                t.open.erase(it);
                break;
            }
        }
    }
}

bool HidFile::JoinSharing() {
    // A probe makes no entry, so it neither blocks other handles nor is blocked by them.
    if (m_access == 0)
        return true;
    SharingTable& t = Sharing();
    // The check and the insertion share one lock, so two conflicting opens at the same moment
    // cannot both succeed.
    std::lock_guard lock(t.mutex);
    const OpenMode mine{m_access, m_share};
    auto [first, last] = t.open.equal_range(m_sharingKey);
    for (auto it = first; it != last; ++it) {
        if (Conflicts(it->second, mine)) {
            win::SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
    }
    t.open.emplace(m_sharingKey, mine);
    m_sharing = true;
    return true;
}

// CreateFileW calls this before it registers the handle, so no write or cancel through the handle
// can come earlier.
void HidFile::Attach(std::unique_ptr<Connection> connection) {
    m_connection = std::move(connection);
}

std::shared_ptr<IoOperation> HidFile::StartLocked(OVERLAPPED* overlapped, BYTE* readBuffer,
                                                  DWORD length,
                                                  std::shared_ptr<win::detail::EventObject> event) {
    auto op = std::make_shared<IoOperation>();
    op->overlapped = overlapped;
    op->event = std::move(event);
    op->readBuffer = readBuffer;
    op->length = length;
    op->threadId = win::GetCurrentThreadId();
    // Tickets count up from 1 within this file. They identify a write even after its OVERLAPPED
    // has been reused, so a late OnWriteDone cannot hit a newer operation.
    op->ticket = ++m_nextTicket;
    if (overlapped != nullptr) {
        overlapped->Internal = STATUS_PENDING;
        overlapped->InternalHigh = 0;
    }
    m_operations.push_back(op);
    return op;
}

// `op` is taken by value because callers may pass an element of m_operations itself; the erase
// below would otherwise destroy the reference in use. The copy also keeps the waiters readable
// after it.
void HidFile::FinishLocked(std::shared_ptr<IoOperation> op, DWORD error, DWORD bytes,
                           win::detail::DeferredWakes& wakes) {
    op->state = IoOperation::State::kDone;
    op->overlapped->Internal = error;
    op->overlapped->InternalHigh = bytes;
    if (op->event)
        op->event->SetLocked(wakes);
    m_operations.erase(std::remove(m_operations.begin(), m_operations.end(), op),
                       m_operations.end());
    wakes.Add(op->waiters);
}

BOOL HidFile::Complete(std::unique_lock<std::mutex>& lock, const std::shared_ptr<IoOperation>& op,
                       bool callerOverlapped, DWORD* bytes) {
    if (op->state == IoOperation::State::kPending) {
        // Both conditions are needed. Without a caller's OVERLAPPED, the outcome goes to a local
        // variable of Read or Write, so returning while the operation is pending would leave it
        // pointing at a dead stack slot.
        if (m_overlapped && callerOverlapped) {
            if (bytes != nullptr)
                *bytes = 0;
            return FailFile(win::ERROR_IO_PENDING);
        }
        // Synchronous handle: wait for the outcome.
        WaitForOperationLocked(lock, op);
    }
    return OverlappedOutcome(*op->overlapped, bytes);
}

DWORD HidFile::PrepareWrite(const void* buffer, DWORD length, std::vector<BYTE>* padded,
                            std::span<const BYTE>* report) const {
    if ((m_access & GENERIC_WRITE) == 0)
        return win::ERROR_ACCESS_DENIED;
    const DWORD maxLength = m_model.reportByteLength[HidP_Output];
    if (buffer == nullptr || length == 0 || maxLength == 0 || length > maxLength)
        return ERROR_INVALID_USER_BUFFER;
    const BYTE* bytes = static_cast<const BYTE*>(buffer);
    const auto& lengths = m_model.reportLengths[HidP_Output];
    // The first byte is the report id; the length check above guarantees that it exists.
    const auto known = lengths.find(bytes[0]);
    if (known == lengths.end())
        return win::ERROR_INVALID_PARAMETER;
    // The device gets exactly its report's size: shorter buffers are padded with zeros.
    if (length == known->second) {
        *report = {bytes, length};
        return win::ERROR_SUCCESS;
    }
    // The size is that of this report, not the longest one. If the longest is 20 bytes and report
    // 1 has 8, a 5-byte buffer for report 1 gains three zeros, and a 12-byte one is cut to 8.
    padded->assign(known->second, 0);
    std::memcpy(padded->data(), bytes, std::min<std::size_t>(length, padded->size()));
    *report = *padded;
    return win::ERROR_SUCCESS;
}

BOOL HidFile::Read(void* buffer, DWORD length, DWORD* bytesRead, OVERLAPPED* overlapped) {
    if (bytesRead != nullptr)
        *bytesRead = 0;
    // A synchronous handle still needs somewhere to keep the outcome.
    OVERLAPPED local;
    OVERLAPPED* ov = overlapped != nullptr ? overlapped : &local;
    auto event = win::detail::LookupEvent(overlapped != nullptr ? overlapped->hEvent : nullptr);
    // Declared before the lock: wakes go out once it is let go.
    win::detail::DeferredWakes wakes;
    std::unique_lock lock(win::detail::KernelMutex());
    // Reset before the checks, so a signal left from an earlier operation cannot be taken for this
    // one, even if the read is refused.
    if (event)
        event->ResetLocked();
    if ((m_access & GENERIC_READ) == 0)
        return FailFile(win::ERROR_ACCESS_DENIED);
    const DWORD reportLength = m_model.reportByteLength[HidP_Input];
    if (buffer == nullptr || reportLength == 0 || length < reportLength)
        return FailFile(ERROR_INVALID_USER_BUFFER);
    if (m_gone)
        return FailFile(win::ERROR_DEVICE_NOT_CONNECTED);
    // Buffered reports and pending reads never exist together: a read starts only when the queue
    // is empty, and OnInputReport queues only when no read waits. Checking and starting under one
    // lock keeps it so and preserves report order.
    if (!m_input.empty()) {
        const std::span<const BYTE> report = m_input.Front();
        const auto size = static_cast<DWORD>(report.size());
        // Copied before Pop, because the span views the queue's own storage.
        std::memcpy(buffer, report.data(), size);
        m_input.Pop();
        ov->Internal = win::ERROR_SUCCESS;
        ov->InternalHigh = size;
        if (event)
            event->SetLocked(wakes);
        if (bytesRead != nullptr)
            *bytesRead = size;
        return TRUE;
    }
    auto op = StartLocked(ov, static_cast<BYTE*>(buffer), length, std::move(event));
    return Complete(lock, op, overlapped != nullptr, bytesRead);
}

BOOL HidFile::Write(const void* buffer, DWORD length, DWORD* bytesWritten, OVERLAPPED* overlapped) {
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    OVERLAPPED local;
    OVERLAPPED* ov = overlapped != nullptr ? overlapped : &local;
    auto event = win::detail::LookupEvent(overlapped != nullptr ? overlapped->hEvent : nullptr);
    // Must outlive the backend call below, as `report` may point into it.
    std::vector<BYTE> padded;
    std::span<const BYTE> report;
    // Uses only members fixed at construction, so it needs no lock. Its error is held back until
    // the event has been reset.
    const DWORD invalid = PrepareWrite(buffer, length, &padded, &report);
    // Declared before the lock: wakes go out once it is let go.
    win::detail::DeferredWakes wakes;
    std::unique_lock lock(win::detail::KernelMutex());
    if (event)
        event->ResetLocked();
    if (invalid != win::ERROR_SUCCESS)
        return FailFile(invalid);
    if (m_gone || !m_connection)
        return FailFile(win::ERROR_DEVICE_NOT_CONNECTED);
    // Listed before the lock is released, so an OnWriteDone from inside the backend call finds its
    // ticket. The null buffer marks a write, and the recorded length is the caller's: 5 bytes
    // padded to 8 are reported as 5.
    auto op = StartLocked(ov, nullptr, length, std::move(event));
    lock.unlock();
    // Outside the kernel lock: a simulated device answers from inside this call.
    const DWORD result = m_connection->Write(report, op->ticket);
    lock.lock();
    if (result != win::ERROR_IO_PENDING) {
        // A cancel or a lost device may have ended the operation while the lock was free. That
        // first outcome stands, and the backend's result is dropped.
        if (op->state == IoOperation::State::kPending)
            FinishLocked(op, result, result == win::ERROR_SUCCESS ? length : 0, wakes);
        // Ended at once (or was cancelled meanwhile): the outcome is in the OVERLAPPED.
        return OverlappedOutcome(*ov, bytesWritten);
    }
    return Complete(lock, op, overlapped != nullptr, bytesWritten);
}

BOOL HidFile::Cancel() {
    const DWORD self = win::GetCurrentThreadId();
    std::vector<std::uint64_t> writes;
    {
        win::detail::DeferredWakes wakes;
        std::lock_guard lock(win::detail::KernelMutex());
        for (;;) {
            // Searched from the start each time, because FinishLocked erases from the list and
            // invalidates iterators.
            auto it = std::find_if(m_operations.begin(), m_operations.end(), [&](const auto& op) {
                return op->threadId == self && op->state == IoOperation::State::kPending;
            });
            if (it == m_operations.end())
                break;
            auto op = *it;
            if (op->readBuffer == nullptr)
                writes.push_back(op->ticket);
            FinishLocked(op, win::ERROR_OPERATION_ABORTED, 0, wakes);
        }
    }
    // Called without the kernel lock, since a backend that answers with OnWriteDone would block on
    // the non-recursive mutex. Reads need no such call: they exist only in this file's list.
    if (!writes.empty() && m_connection)
        m_connection->CancelWrites(writes);
    return TRUE;
}

// Operations are listed only until they end, so null means ended or never started on this file.
std::shared_ptr<IoOperation> HidFile::FindOperation(OVERLAPPED* overlapped) {
    std::lock_guard lock(win::detail::KernelMutex());
    for (const auto& op : m_operations) {
        if (op->overlapped == overlapped)
            return op;
    }
    return nullptr;
}

void HidFile::OnInputReport(std::span<const BYTE> report) {
    // The first byte is read below as the report id.
    if (report.empty())
        return;
    const DWORD reportLength = m_model.reportByteLength[HidP_Input];
    // Only the reports of this handle's collection reach it.
    if (reportLength == 0 || m_model.reportIds[HidP_Input].count(report[0]) == 0)
        return;
    // With a report length of 64, a 10-byte report is copied and followed by 54 zeros, and a
    // 70-byte one is cut to 64. Either way the read completes with 64 bytes.
    const std::size_t kept = std::min<std::size_t>(report.size(), reportLength);

    win::detail::DeferredWakes wakes;
    std::lock_guard lock(win::detail::KernelMutex());
    if (m_gone)
        return;
    // New operations are appended, so the first match is the oldest pending read. One report
    // completes one read.
    auto it = std::find_if(m_operations.begin(), m_operations.end(), [](const auto& op) {
        return op->readBuffer != nullptr && op->state == IoOperation::State::kPending;
    });
    if (it != m_operations.end()) {
        auto op = *it;
        // A read's buffer holds at least the report's size (Read checks it).
        std::memcpy(op->readBuffer, report.data(), kept);
        std::memset(op->readBuffer + kept, 0, reportLength - kept);
        FinishLocked(op, win::ERROR_SUCCESS, reportLength, wakes);
        return;
    }
    m_input.Push(report, reportLength);
}

void HidFile::OnWriteDone(std::uint64_t ticket, DWORD error) {
    win::detail::DeferredWakes wakes;
    std::lock_guard lock(win::detail::KernelMutex());
    for (const auto& op : m_operations) {
        if (op->ticket == ticket && op->state == IoOperation::State::kPending) {
            // `op` refers into the list that FinishLocked erases from, so a copy is passed and the
            // method returns without continuing the loop. A ticket that is no longer listed, such
            // as a cancelled write's, is ignored.
            auto keep = op;
            FinishLocked(keep, error, error == win::ERROR_SUCCESS ? keep->length : 0, wakes);
            return;
        }
    }
}

void HidFile::OnDeviceGone() {
    win::detail::DeferredWakes wakes;
    std::lock_guard lock(win::detail::KernelMutex());
    // Set under the same lock that ends the operations, so no read or write can start in between
    // and stay pending. The flag is not cleared again: the device must be opened anew. Unread
    // reports are discarded.
    m_gone = true;
    m_input.Clear();
    for (;;) {
        auto it = std::find_if(m_operations.begin(), m_operations.end(), [](const auto& op) {
            return op->state == IoOperation::State::kPending;
        });
        if (it == m_operations.end())
            break;
        auto op = *it;
        FinishLocked(op, win::ERROR_DEVICE_NOT_CONNECTED, 0, wakes);
    }
}

void WaitForOperationLocked(std::unique_lock<std::mutex>& lock,
                            const std::shared_ptr<IoOperation>& op) {
    if (op->state == IoOperation::State::kDone)
        return;
    win::detail::Waiter* self = &win::detail::ThisThreadWaiter();
    // Registered under the lock that also covered the state check, so the operation cannot end
    // unnoticed in between.
    op->waiters.push_back(self);
    win::detail::BlockUntil(lock, win::kNoDeadline,
                            [&] { return op->state == IoOperation::State::kDone; });
    // The entry points to this thread's own waiter, so it must not stay behind in a record that
    // others may still hold.
    win::detail::RemoveWaiter(op->waiters, self);
}

// Call only for an ended operation: while one runs, Internal is STATUS_PENDING, and 0x103 would be
// returned as error 259. A failed operation gives 0 bytes, and success leaves the last error as it
// was.
BOOL OverlappedOutcome(const OVERLAPPED& overlapped, DWORD* bytes) {
    const DWORD error = static_cast<DWORD>(overlapped.Internal);
    if (bytes != nullptr)
        *bytes = error == win::ERROR_SUCCESS ? static_cast<DWORD>(overlapped.InternalHigh) : 0;
    if (error != win::ERROR_SUCCESS)
        return FailFile(error);
    return TRUE;
}

}  // namespace hid
