// CGameModeDeviceJobs: the game modes' device work, kept off the interface thread. Profile
// switches and uploads of a page run on that page's device worker, in order with its other
// exchanges; the built-in devices' switch runs on a worker of its own. A newer switch makes an
// older one still queued do nothing. The interface thread is told how many jobs are outstanding.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "gamemode/game_mode_writer.h"
#include "pages/page_device_worker.h"

namespace device {
class CHidReportChannel;
}
namespace pages {
class CSorvanelUSBDevice;
}

namespace gamemode {

// The built-in devices' channels; they keep a single profile. The receiver stands in for the
// wired mouse while its mouse is linked.
struct BuiltInChannels {
    device::CHidReportChannel* mouse = nullptr;
    device::CHidReportChannel* receiver = nullptr;
    device::CHidReportChannel* keyboard = nullptr;
    device::CHidReportChannel* pad = nullptr;
    device::CHidReportChannel* hub = nullptr;
};

class CGameModeDeviceJobs {
  public:
    // Interface thread, after every finished job: the jobs still outstanding.
    using ProgressFn = std::function<void(int outstanding)>;
    // Interface thread: what an upload to `page` gave.
    using AppliedFn = std::function<void(pages::CSorvanelUSBDevice& page, const ApplyOutcome&)>;

    CGameModeDeviceJobs();
    ~CGameModeDeviceJobs();
    CGameModeDeviceJobs(const CGameModeDeviceJobs&) = delete;
    CGameModeDeviceJobs& operator=(const CGameModeDeviceJobs&) = delete;

    void SetProgress(ProgressFn progress);
    // Each page selects `slot` when it keeps several profiles, else 0. Callers leave out pages
    // that cannot be reached (a wireless mouse whose link is down).
    void SwitchPages(const std::vector<pages::CSorvanelUSBDevice*>& pages, int slot);
    // The built-in devices select their only profile, 0.
    void SwitchBuiltIn(const BuiltInChannels& channels);
    void Apply(pages::CSorvanelUSBDevice& page, ApplyContext context, AppliedFn done);
    [[nodiscard]] int Outstanding() const { return m_shared->outstanding.load(); }
    // The built-in devices' worker has been started (it then waits for work until the end).
    [[nodiscard]] bool IsBuiltInWorkerStarted() const { return m_bBuiltInStarted; }
    // Tests: until the built-in worker is idle.
    bool WaitBuiltInIdle(win::DWORD waitMs) { return m_BuiltInWorker.WaitIdle(waitMs); }

  private:
    struct Shared {
        std::atomic<int> outstanding{0};
        std::atomic<unsigned> pageSwitch{0};
        std::atomic<unsigned> builtInSwitch{0};
        ProgressFn progress;  // interface thread only
    };
    // Counts a job from its post until it ran or was dropped.
    class Ticket;

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    pages::CPageDeviceWorker m_BuiltInWorker;
    bool m_bBuiltInStarted = false;
};

}  // namespace gamemode
