// The main window's light threads: which channel, setting, pace and effects each one runs; the
// loops themselves are the light engine's.
#include "app/main_wnd.h"
#include "app/worker_threads.h"
#include "lighting/light_threads.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"

namespace app {

// Builds the loop description for one light slot and runs it on the calling thread until the light
// engine's loop returns. RunLightThread picks the slot's channel, setting record, pace table and
// effects, SingleChannelLoop turns them into callbacks, and the case then adds or replaces hooks
// for that device. The synchro slot has its own loop, which asks IsSynchroLightActive whether
// there is anything to drive. Slots from keyboard to headset index the wake events, so this
// assertion keeps the last of them inside the event array.
static_assert(kHeadsetLightSlot - kKeyboardLightSlot < lighting::LightWake::kLoops);

namespace {

// Relaxed order is enough because only the flag's own value is used; no other data is read on the
// strength of it.
bool Flagged(const device::CHidReportChannel& channel) {
    return channel.m_bSynchro.load(std::memory_order_relaxed) != 0;
}

// A device that stands alone: present while connected, standing still while flagged.
template <typename Effects>
lighting::DeviceLightLoop SingleChannelLoop(win::HANDLE stop, const char* exitTrace,
                                            device::CHidReportChannel& channel,
                                            lighting::LightInfoRecord& setting,
                                            lighting::PaceTable pace, std::span<const int> rows,
                                            Effects& effects, std::function<void()> customStep) {
    // The callbacks hold references to the channel and effects, and pSetting points at the
    // caller's record, so all three must outlive the loop. hWake and wantsFrames are left for
    // RunLightThread to fill in.
    lighting::DeviceLightLoop loop;
    loop.hStop = stop;
    loop.pszExitTrace = exitTrace;
    loop.isPresent = [&channel] { return channel.IsConnected(); };
    loop.isSynchronised = [&channel] { return Flagged(channel); };
    loop.pSetting = &setting;
    loop.pace = pace;
    loop.paceRows = rows;
    loop.step = [&effects](int effect) { (void)effects.Step(effect); };
    loop.customStep = std::move(customStep);
    return loop;
}

}  // namespace

bool CMainWnd::IsSynchroLightActive() {
    // For the built-in devices the two conditions are independent: one connected channel is enough
    // for a flag on any of the six to count. With only the keyboard connected and only the mouse
    // flagged, the answer is still true.
    const device::CHidReportChannel* channels[] = {&m_KeyboardChannel, &m_MouseChannel,
                                                   &m_ReceiverChannel, &m_MousePadChannel,
                                                   &m_HubChannel,      &m_HeadsetChannel};
    bool anyConnected = false;
    for (const auto* channel : channels)
        anyConnected = anyConnected || channel->IsConnected();
    if (anyConnected) {
        for (const auto* channel : channels) {
            if (Flagged(*channel))
                return true;
        }
    }
    // Pages are stricter than the built-in channels: the same channel must be both connected and
    // flagged. The lambda is generic because the three page lists hold different page types, and a
    // page without a channel is skipped.
    auto pageFlagged = [](const auto& pages) {
        for (auto* page : pages) {
            const device::CHidReportChannel* channel = page->GetChannel();
            if (channel != nullptr && channel->IsConnected() && Flagged(*channel))
                return true;
        }
        return false;
    };
    return pageFlagged(m_Binding.MousePages()) || pageFlagged(m_Binding.KeyboardPages()) ||
           pageFlagged(m_Binding.MousePadPages());
}

win::DWORD CMainWnd::RunLightThread(int slot, win::HANDLE stop) {
    // Checked before the subtraction below, so the event index cannot be negative or pass the
    // headset's. The keyboard slot gets event 0.
    if (slot < kKeyboardLightSlot || slot > kHeadsetLightSlot)
        return 0;
    lighting::CMainLightEngine& engine = m_LightEngine;
    const win::HANDLE wake = m_LightWake.Event(slot - kKeyboardLightSlot);
    auto wantsFrames = [this] { return IsLightControlOn(); };
    // Every device loop rests on the wake event while it has nothing to make, and steps on the
    // program's one light clock.
    auto run = [&](lighting::DeviceLightLoop loop) {
        loop.hWake = wake;
        loop.wantsFrames = wantsFrames;
        return lighting::RunDeviceLightThread(loop, lighting::LightClock::Shared());
    };
    switch (slot) {
        case kKeyboardLightSlot: {
            auto loop = SingleChannelLoop(stop, "键盘灯光线程设定退出", m_KeyboardChannel,
                                          lighting::g_kbLightInfo, lighting::g_LightPaceKeyboard,
                                          lighting::kKeyboardPaceRows, engine.m_Keyboard,
                                          [this] { KeyboardLightCustomStep(); });
            // Runs the key list's own lighting after the effect's step; hasTickWork reports
            // whether that list has entries.
            loop.afterStep = [this] { KeyboardApplyLightList(); };
            loop.hasTickWork = [&engine] { return engine.m_KbLightList.HasEntries(); };
            // A key held when the keyboard went away must not stay lit.
            loop.onAbsent = [&engine] { engine.m_Keyboard.ClearHeldKeys(); };
            loop.takeStepWait = [&engine] { return engine.m_Keyboard.TakeStepWait(); };
            return run(std::move(loop));
        }
        case kMouseLightSlot: {
            auto loop = SingleChannelLoop(stop, "鼠标灯光线程设定退出", m_MouseChannel,
                                          lighting::g_msLightInfo, lighting::g_LightPaceMouse,
                                          lighting::kMousePaceRows, engine.m_Mouse,
                                          [this] { MouseLightCustomStep(); });
            loop.afterStep = [this] { MouseApplyLightList(); };
            loop.hasTickWork = [&engine] { return engine.m_MsLightList.HasEntries(); };
            // Wired or through the receiver; it stands still only when no present link of it
            // runs its own effect.
            loop.isPresent = [this] {
                return m_MouseChannel.IsConnected() || m_ReceiverChannel.IsConnected();
            };
            // Replaces the single-channel test. With the wired link flagged but a connected
            // receiver unflagged, receiverOwn is true and the mouse keeps running its own effect.
            // With neither link connected this returns true, but isPresent is false then.
            loop.isSynchronised = [this] {
                const bool wiredOwn = m_MouseChannel.IsConnected() && !Flagged(m_MouseChannel);
                const bool receiverOwn =
                    m_ReceiverChannel.IsConnected() && !Flagged(m_ReceiverChannel);
                return !wiredOwn && !receiverOwn;
            };
            loop.bWrapAt255 = true;
            return run(std::move(loop));
        }
        case kMousePadLightSlot: {
            auto loop = SingleChannelLoop(stop, "鼠标垫灯光线程设定退出", m_MousePadChannel,
                                          lighting::g_mpLightInfo, lighting::g_LightPaceMousePad,
                                          lighting::kMousePadPaceRows, engine.m_MousePad,
                                          [this] { MousePadLightCustomStep(); });
            loop.dwAbsentWaitMs = lighting::kMousePadAbsentWaitMs;
            return run(std::move(loop));
        }
        case kHubLightSlot: {
            auto loop = SingleChannelLoop(stop, "HUB灯光线程设定退出", m_HubChannel,
                                          lighting::g_hubLightInfo, lighting::g_LightPaceHub,
                                          lighting::kHubPaceRows, engine.m_Hub,
                                          [this] { HubLightCustomStep(); });
            loop.afterStep = [this] { HubApplyLightList(); };
            loop.hasTickWork = [&engine] { return engine.m_HubLightList.HasEntries(); };
            return run(std::move(loop));
        }
        case kHeadsetLightSlot:
            return run(SingleChannelLoop(stop, "HeadSet灯光线程设定退出", m_HeadsetChannel,
                                         lighting::g_hdLightInfo, lighting::g_LightPaceHeadset,
                                         lighting::kHeadsetPaceRows, engine.m_Headset,
                                         [this] { HeadsetLightCustomStep(); }));
        case kSynchroLightSlot:
            // This loop does not go through run, so it is handed the wake event and the frame test
            // directly.
            return lighting::RunSynchroLightThread({stop, [this] { return IsSynchroLightActive(); },
                                                    &lighting::g_SynchroLightInfo,
                                                    &engine.m_Synchro, wake, wantsFrames});
        default:
            return 0;
    }
}

}  // namespace app
