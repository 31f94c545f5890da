// Game-mode device jobs on the device workers.
#include "gamemode/game_mode_device_jobs.h"

#include "device/hid_report_channel.h"
#include "gamemode/page_game_mode_device.h"
#include "pages/sorvanel_usb_device.h"

namespace gamemode {

// Queues profile switches and uploads on device workers and keeps count of the unfinished ones.
// Each job shares a ticket that raises the counter when it is created and lowers it once, when the
// job reports, is refused or is dropped. A job that ran returns a step that passes its result and
// the remaining count to the interface thread. Counters, generations and the progress callback sit
// in a shared block that the jobs keep alive.
class CGameModeDeviceJobs::Ticket {
  public:
    explicit Ticket(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {
        ++m_shared->outstanding;
    }
    // Covers a job dropped without running: its count is released when the last copy of the shared
    // ticket is destroyed.
    ~Ticket() { Done(); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    void Done() {
        // The exchange lets Report and the destructor both call this while the job is counted off
        // once.
        if (!m_bDone.exchange(true))
            --m_shared->outstanding;
    }
    // The step that tells the interface thread.
    [[nodiscard]] pages::CInterfaceMailbox::Step Report(std::function<void()> then = {}) {
        // Counted off before the step runs, so the job does not count itself. The step reads the
        // counter late: if the last two jobs finish before either step runs, both report 0.
        Done();
        return [shared = m_shared, then = std::move(then)] {
            if (then)
                then();
            if (shared->progress)
                shared->progress(shared->outstanding.load());
        };
    }

  private:
    std::shared_ptr<Shared> m_shared;
    std::atomic<bool> m_bDone{false};
};

namespace {

int WriteProfileByte(device::CHidReportChannel* channel, win::BYTE slot) {
    if (channel == nullptr || !channel->IsConnected())
        return 0;
    return channel->WriteSettings(&slot, 1, 0);
}

}  // namespace

CGameModeDeviceJobs::CGameModeDeviceJobs() = default;

CGameModeDeviceJobs::~CGameModeDeviceJobs() {
    // Cleared first, so a step that still runs afterwards finds no callback to call.
    m_shared->progress = nullptr;
    m_BuiltInWorker.Stop();
}

void CGameModeDeviceJobs::SetProgress(ProgressFn progress) {
    m_shared->progress = std::move(progress);
}

void CGameModeDeviceJobs::SwitchPages(const std::vector<pages::CSorvanelUSBDevice*>& pages,
                                      int slot) {
    // On a new object, switching to slot 1 and then 3 gives generations 1 and 2; a queued job
    // holding 1 sees 2, skips its write and still reports.
    const unsigned generation = ++m_shared->pageSwitch;
    for (pages::CSorvanelUSBDevice* page : pages) {
        if (page == nullptr)
            continue;
        const auto profile = static_cast<win::BYTE>(page->IsMultiProfile() != 0 ? slot : 0);
        auto ticket = std::make_shared<Ticket>(m_shared);
        auto device = std::make_shared<CPageGameModeDevice>(*page);
        const bool posted = page->PostDeviceJob([shared = m_shared, ticket, device, generation,
                                                 profile]() -> pages::CInterfaceMailbox::Step {
            // A newer switch is queued behind this one: it alone counts.
            if (shared->pageSwitch.load() == generation)
                (void)device->SelectProfile(profile);
            return ticket->Report();
        });
        // A refused job will not report, so it is counted off here, without a progress call.
        if (!posted)
            ticket->Done();
    }
}

void CGameModeDeviceJobs::SwitchBuiltIn(const BuiltInChannels& channels) {
    const unsigned generation = ++m_shared->builtInSwitch;
    auto ticket = std::make_shared<Ticket>(m_shared);
    const bool posted = m_BuiltInWorker.Post(
        [shared = m_shared, ticket, channels, generation]() -> pages::CInterfaceMailbox::Step {
            if (shared->builtInSwitch.load() != generation)
                return ticket->Report();
            if (channels.mouse != nullptr && channels.mouse->IsConnected())
                (void)WriteProfileByte(channels.mouse, 0);
            else if (channels.receiver != nullptr && channels.receiver->IsConnected() &&
                     channels.receiver->IsLinkUp())
                (void)WriteProfileByte(channels.receiver, 0);
            (void)WriteProfileByte(channels.keyboard, 0);
            (void)WriteProfileByte(channels.pad, 0);
            (void)WriteProfileByte(channels.hub, 0);
            return ticket->Report();
        });
    if (posted)
        m_bBuiltInStarted = true;
    else
        ticket->Done();
}

void CGameModeDeviceJobs::Apply(pages::CSorvanelUSBDevice& page, ApplyContext context,
                                AppliedFn done) {
    auto ticket = std::make_shared<Ticket>(m_shared);
    auto device = std::make_shared<CPageGameModeDevice>(page);
    pages::CSorvanelUSBDevice* target = &page;
    const bool posted =
        page.PostDeviceJob([ticket, device, target, context = std::move(context),
                            done = std::move(done)]() -> pages::CInterfaceMailbox::Step {
            const profile::CJsonFile file;
            // Runs on the page's worker; the outcome is copied into the step for the interface
            // thread. Unlike a switch, a queued upload is not skipped when a newer one follows.
            const ApplyOutcome outcome = ApplyGameModes(*device, context, file);
            // The step runs only while the page lives: its worker drops steps when it stops.
            return ticket->Report([done, target, outcome] {
                if (done)
                    done(*target, outcome);
            });
        });
    if (!posted)
        ticket->Done();
}

}  // namespace gamemode
