// The download: HEAD for the length, GET for the body in blocks of 1024 bytes, into a private new
// file that takes the target's name only when it is whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "cloud/http_client.h"
#include "platform/net/http_transport.h"
#include "platform/win/constants.h"
#include "platform/win/path.h"
#include "platform/win/sync.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

// Blocks between the short pauses that keep a download from taking the whole machine.
constexpr int kBlocksPerPause = 5;
constexpr win::DWORD kPauseMs = 1;

bool IsSuccess(long status) {
    return status >= 200 && status < 300;
}

net::HttpRequest DownloadRequest(const std::string& url, const char* verb, win::HANDLE stop,
                                 long timeLimitMs = net::kDefaultTimeLimitMs) {
    net::HttpRequest request;
    request.timeLimitMs = timeLimitMs;
    request.verb = verb;
    request.url = url;
    request.proxy = net::ProxyUse::kNone;
    request.headers = {"Pragma: no-cache", "Cache-Control: no-cache"};
    request.followRedirects = true;
    request.stop = stop;
    return request;
}

// write may take fewer bytes than asked, so the loop moves on by what was taken until nothing is
// left. An interrupted call is repeated; any other error leaves the file partly written and ends
// the transfer.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// One transfer: the partial file, the blocks cut from what arrives, the progress reports.
class Transfer {
  public:
    Transfer(std::string target, DownloadProgressCallback progress, void* item, win::HANDLE stop)
        : m_target(std::move(target)), m_progress(progress), m_item(item), m_stop(stop) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // m_fd and m_partial also mark what is still owned. Finish resets them as it hands the file
    // over, so only an unfinished transfer has something to close or delete here.
    ~Transfer() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_partial.empty())
            ::unlink(m_partial.c_str());
    }

    // A new private file beside the target, under a name nobody can guess.
    bool Create() {
        // mkostemp writes the chosen name over the six X's in place, hence the modifiable string.
        // Keeping the file in the target's directory lets rename put it in place without copying
        // between file systems.
        std::string pattern = m_target + ".XXXXXX";
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0)
            return false;
        // Recorded only after success, so the destructor does not try to delete a file that was
        // never created.
        m_partial = pattern;
        return true;
    }

    // Needs a successful Create, because the blocks go straight to m_fd.
    void Run(const std::string& url) {
        const net::HttpReply head = net::Perform(DownloadRequest(url, "HEAD", m_stop), {});
        if (head.result != net::TransferResult::kOk || !IsSuccess(head.status) ||
            head.contentLength <= 0) {
            Fail();
            return;
        }
        // Set before the GET starts: Receive compares the GET's length with it and uses it to size
        // the last block and to recognise the end.
        m_total = head.contentLength;
        const net::HttpReply get =
            net::Perform(DownloadRequest(url, "GET", m_stop, kDownloadTimeLimitMs),
                         [this](std::string_view chunk, long status, long long length) {
                             return Receive(chunk, status, length);
                         });
        // Success is read from m_finished and not from the GET's result, because Finish stops the
        // transfer by returning false even when the file is complete.
        if (!m_finished)
            Fail();
        (void)get;
    }

    // A total of 0 marks the failure. Report passes m_total, which Run has checked to be above 0,
    // so the two kinds of call cannot be confused.
    void Fail() {
        if (m_progress != nullptr)
            m_progress(0, static_cast<double>(m_done), m_item);
    }

  private:
    // Called for each chunk; returning false stops the transfer. Chunks need not match the block
    // size, so bytes gather in m_pending until a block is full. A negative length skips the
    // comparison, and m_total still limits what is written.
    bool Receive(std::string_view chunk, long status, long long length) {
        if (!IsSuccess(status) || (length >= 0 && length != m_total))
            return false;
        m_pending.append(chunk);
        while (!m_pending.empty()) {
            const long long left = m_total - m_done;
            // The last block is whatever remains. With a total of 2500 and a first chunk of 1500,
            // one block of 1024 is written and 476 bytes wait; the rest gives a second block of
            // 1024 and a last one of 452. `left` stays above 0 here, since the loop returns as
            // soon as m_done reaches m_total.
            const std::size_t block =
                static_cast<std::size_t>(std::min<long long>(kDownloadBlockBytes, left));
            if (m_pending.size() < block)
                return true;
            if (!WriteBlock(block))
                return false;
            if (m_done == m_total)
                return Finish();
        }
        return true;
    }

    bool WriteBlock(std::size_t block) {
        if (!WriteAll(m_fd, m_pending.data(), block))
            return false;
        m_pending.erase(0, block);
        m_done += static_cast<long long>(block);
        // The last block is not reported here. Finish reports it after the rename, so a callback
        // that sees done equal to total finds the file under its final name.
        if (m_done < m_total) {
            Report();
            // Waiting on the stop event instead of sleeping lets a stop cut the pause short. The
            // wait's result is not needed, as the request carries the same handle.
            if (++m_blocks % kBlocksPerPause == 0 && m_stop != nullptr)
                win::WaitForSingleObject(m_stop, kPauseMs);
        }
        return true;
    }

    // The whole file under the target's name, then the last report; anything beyond the
    // announced length ends the transfer unread.
    bool Finish() {
        // Closed before the rename because close can still report a failed write. m_fd is reset
        // whatever the outcome, so the destructor does not close the descriptor twice.
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!closed || ::rename(m_partial.c_str(), m_target.c_str()) != 0)
            return false;
        // The partial name no longer exists after the rename; clearing it keeps the destructor
        // from unlinking that path.
        m_partial.clear();
        m_finished = true;
        Report();
        return false;
    }

    void Report() {
        if (m_progress != nullptr)
            m_progress(static_cast<double>(m_total), static_cast<double>(m_done), m_item);
    }

    std::string m_target;
    DownloadProgressCallback m_progress;
    void* m_item;
    win::HANDLE m_stop;
    std::string m_partial;
    int m_fd = -1;
    // Bytes received but not yet written; less than one block remains whenever Receive asks for
    // more.
    std::string m_pending;
    long long m_total = 0;
    long long m_done = 0;
    int m_blocks = 0;
    bool m_finished = false;
};

}  // namespace

// The body never grows past maxBytes, so the subtraction in the size test cannot wrap. With a
// bound of 10 and 8 bytes held, a chunk of 2 is taken and a chunk of 3 ends the transfer.
std::optional<std::string> CHttpClient::DownloadBytes(std::u16string_view url, std::size_t maxBytes,
                                                      win::HANDLE stop) const {
    std::string body;
    bool refused = false;
    const net::HttpReply reply =
        net::Perform(DownloadRequest(profile::WideToUtf8(url), "GET", stop),
                     [&](std::string_view chunk, long status, long long length) {
                         // An announced length above the bound ends the transfer before its first
                         // byte.
                         if (!IsSuccess(status) ||
                             (length >= 0 && static_cast<unsigned long long>(length) >
                                                 static_cast<unsigned long long>(maxBytes)) ||
                             chunk.size() > maxBytes - body.size()) {
                             refused = true;
                             return false;
                         }
                         body.append(chunk);
                         return true;
                     });
    // The status is tested again because an answer without a body may end without the callback
    // having seen it.
    if (refused || reply.result != net::TransferResult::kOk || !IsSuccess(reply.status))
        return std::nullopt;
    return body;
}

void CHttpClient::DownloadFile(std::u16string_view url, std::u16string_view localFile,
                               DownloadProgressCallback progress, void* item,
                               win::HANDLE stop) const {
    Transfer transfer(win::ToNativePath(localFile), progress, item, stop);
    // Nothing has been requested at this point, so the failure is reported with 0 bytes done.
    if (localFile.empty() || !transfer.Create()) {
        transfer.Fail();
        return;
    }
    transfer.Run(profile::WideToUtf8(url));
}

}  // namespace cloud
