// The main window's lighting operations: one-line delegations to the light engine in src/lighting.
#include <array>
#include <mutex>

#include "app/main_wnd.h"
#include "lighting/device_frame.h"
#include "lighting/key_index_map.h"
#include "lighting/light_loader.h"
#include "lighting/light_preview.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/win/trace.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {
// The built-in devices' nodes in the profile's "Device" array.
constexpr int kKeyboardProfileIndex = 0;
// Each index serves twice in its loader: to find the device's light setting in the profile, and
// inside the load target for its light list and custom effect.
constexpr int kMouseProfileIndex = 1;
constexpr int kMousePadProfileIndex = 2;
constexpr int kHeadsetProfileIndex = 3;
constexpr int kHubProfileIndex = 4;

// The SelectItem from which each device's effects are custom ones.
constexpr int kKeyboardFirstCustom = 16;
// Must match kMouseBuiltinLights in main_wnd_key_info.cpp, which subtracts it to find the entry in
// the light library: SelectItem 9 is custom effect 0 and 11 is custom effect 2.
constexpr int kMouseFirstCustom = 9;
constexpr int kMousePadFirstCustom = 10;
constexpr int kHeadsetFirstCustom = 5;
constexpr int kHubFirstCustom = 6;

// A frame's device bytes handed to its sender.
template <std::size_t N>
void OfferFrame(lighting::LightFrameSender& sender, const lighting::LightFrame& frame,
                std::span<const int> positions) {
    // N fixes the size of the device's frame at compile time. The array lives only until this
    // function returns, so the sender must not hold on to the pointer it is offered.
    std::array<win::BYTE, N> bytes;
    lighting::BuildDeviceFrame(frame, positions, bytes);
    sender.Offer(bytes.data(), bytes.size());
}
}  // namespace

// Hands out the addresses of the live flags, not their values, so the engine sees later changes;
// the channels must outlive its use of them. The order is positional and all six pointers have the
// same type, so a swapped pair would still compile.
lighting::SynchroFlags CMainWnd::LightEngineFlags() {
    return {&m_KeyboardChannel.m_bSynchro, &m_MouseChannel.m_bSynchro,
            &m_ReceiverChannel.m_bSynchro, &m_MousePadChannel.m_bSynchro,
            &m_HubChannel.m_bSynchro,      &m_HeadsetChannel.m_bSynchro};
}

// Unpacks the two message parameters to plain integers and passes them on with the shared key
// index map, which the keyboard effects need to place the key.
void CMainWnd::OnKeyboardKeySync(win::WPARAM wParam, win::LPARAM lParam) {
    m_LightEngine.m_Keyboard.OnKeyboardKeySync(lighting::g_kbKeyIndexMap, static_cast<int>(wParam),
                                               static_cast<int>(lParam));
}

// clang-format off
void CMainWnd::KeyboardLightBreathing() { m_LightEngine.m_Keyboard.Breathing(); }
void CMainWnd::KeyboardLightStatic() { m_LightEngine.m_Keyboard.Static(); }
void CMainWnd::KeyboardLightFlash() { m_LightEngine.m_Keyboard.Flash(); }
void CMainWnd::KeyboardLightRipple() { m_LightEngine.m_Keyboard.Ripple(); }
void CMainWnd::KeyboardLightSweep() { m_LightEngine.m_Keyboard.Sweep(); }
void CMainWnd::KeyboardLightWave() { m_LightEngine.m_Keyboard.Wave(); }
void CMainWnd::KeyboardLightKeyFade() { m_LightEngine.m_Keyboard.KeyFade(); }
void CMainWnd::KeyboardLightSpectrum() { m_LightEngine.m_Keyboard.Spectrum(); }
void CMainWnd::KeyboardLightKeyRainbow() { m_LightEngine.m_Keyboard.KeyRainbow(); }
void CMainWnd::KeyboardLightAutoRipple() { m_LightEngine.m_Keyboard.AutoRipple(); }
void CMainWnd::KeyboardLightRippleShow() { m_LightEngine.m_Keyboard.RippleShow(); }
void CMainWnd::KeyboardLightBreathingPresets() { m_LightEngine.m_Keyboard.BreathingPresets(); }
void CMainWnd::KeyboardLightFlashPresets() { m_LightEngine.m_Keyboard.FlashPresets(); }
void CMainWnd::KeyboardLightOff() { m_LightEngine.m_Keyboard.Off(); }
void CMainWnd::TriggerKeyReactive(int led, int type) { m_LightEngine.m_Keyboard.TriggerKeyReactive(led, type); }
void CMainWnd::SpreadKeyFade(int led, int type) { m_LightEngine.m_Keyboard.SpreadKeyFade(led, type); }
// The engine answers with a bool; this method's callers get 1 or 0.
int CMainWnd::IsNearHeldKey(int column, int row, int led) const { return m_LightEngine.m_Keyboard.IsNearHeldKey(column, row, led) ? 1 : 0; }
void CMainWnd::SeedKeyRainbow() { m_LightEngine.m_Keyboard.SeedKeyRainbow(); }
void CMainWnd::SeedAutoRipple() { m_LightEngine.m_Keyboard.SeedAutoRipple(); }

void CMainWnd::MouseLightWave() { m_LightEngine.m_Mouse.Wave(); }
void CMainWnd::MouseLightFlash() { m_LightEngine.m_Mouse.Flash(); }
void CMainWnd::MouseLightBreathing() { m_LightEngine.m_Mouse.Breathing(); }
void CMainWnd::MouseLightStatic() { m_LightEngine.m_Mouse.Static(); }
void CMainWnd::MouseLightReactive() { m_LightEngine.m_Mouse.Reactive(); }
void CMainWnd::MouseLightSpectrum() { m_LightEngine.m_Mouse.Spectrum(); }
void CMainWnd::MouseLightBreathingPresets() { m_LightEngine.m_Mouse.BreathingPresets(); }
void CMainWnd::MouseLightFlashPresets() { m_LightEngine.m_Mouse.FlashPresets(); }
void CMainWnd::MouseLightOff() { m_LightEngine.m_Mouse.Off(); }

void CMainWnd::MousePadLightBreathing() { m_LightEngine.m_MousePad.Breathing(); }
void CMainWnd::MousePadLightStatic() { m_LightEngine.m_MousePad.Static(); }
void CMainWnd::MousePadLightFlash() { m_LightEngine.m_MousePad.Flash(); }
void CMainWnd::MousePadLightWave() { m_LightEngine.m_MousePad.Wave(); }
void CMainWnd::MousePadLightSpectrum() { m_LightEngine.m_MousePad.Spectrum(); }
void CMainWnd::MousePadLightOff() { m_LightEngine.m_MousePad.Off(); }

void CMainWnd::HubLightBreathing() { m_LightEngine.m_Hub.Breathing(); }
void CMainWnd::HubLightStatic() { m_LightEngine.m_Hub.Static(); }
void CMainWnd::HubLightFlash() { m_LightEngine.m_Hub.Flash(); }
void CMainWnd::HubLightWave() { m_LightEngine.m_Hub.Wave(); }
void CMainWnd::HubLightSpectrum() { m_LightEngine.m_Hub.Spectrum(); }
void CMainWnd::HubLightOff() { m_LightEngine.m_Hub.Off(); }

void CMainWnd::HeadsetLightBreathing() { m_LightEngine.m_Headset.Breathing(); }
void CMainWnd::HeadsetLightStatic() { m_LightEngine.m_Headset.Static(); }
void CMainWnd::HeadsetLightFlash() { m_LightEngine.m_Headset.Flash(); }
void CMainWnd::HeadsetLightSpectrum() { m_LightEngine.m_Headset.Spectrum(); }
void CMainWnd::HeadsetLightOff() { m_LightEngine.m_Headset.Off(); }

void CMainWnd::SynchroLightBreathing() { m_LightEngine.m_Synchro.Breathing(); }
void CMainWnd::SynchroLightStatic() { m_LightEngine.m_Synchro.Static(); }
void CMainWnd::SynchroLightFlash() { m_LightEngine.m_Synchro.Flash(); }
void CMainWnd::SynchroLightSpectrum() { m_LightEngine.m_Synchro.Spectrum(); }
void CMainWnd::SynchroLightOff() { m_LightEngine.m_Synchro.Off(); }

// The custom steps are what RunLightThread installs as each device loop's customStep, so they run
// on that device's light thread.
void CMainWnd::KeyboardLightCustomStep() { m_LightEngine.m_KeyboardCustom.Step(); }
void CMainWnd::MouseLightCustomStep() { m_LightEngine.m_MouseCustom.Step(); }
void CMainWnd::MousePadLightCustomStep() { m_LightEngine.m_MousePadCustom.Step(); }
void CMainWnd::HubLightCustomStep() { m_LightEngine.m_HubCustom.Step(); }
void CMainWnd::HeadsetLightCustomStep() { m_LightEngine.m_HeadsetCustom.Step(); }
// Installed as the afterStep hook of the keyboard, mouse and hub loops, so a list is applied on
// top of the effect's step. The mouse pad and headset loops have no such hook.
void CMainWnd::KeyboardApplyLightList() { m_LightEngine.m_KbLightList.Apply(); }
void CMainWnd::MouseApplyLightList() { m_LightEngine.m_MsLightList.Apply(); }
void CMainWnd::HubApplyLightList() { m_LightEngine.m_HubLightList.Apply(); }
void CMainWnd::SetKeyListFade(int led, int type) { m_LightEngine.m_KbLightList.SetKeyListFade(led, type); }
// clang-format on

void CMainWnd::PushSynchroColorToPages(win::BYTE red, win::BYTE green, win::BYTE blue,
                                       win::BYTE level) {
    // The four bytes are packed once, so the mouse, mouse pad and keyboard pages all receive the
    // same value.
    lighting::PushSynchroColorToPages(lighting::PackSynchroColor(red, green, blue, level),
                                      m_Binding.MousePages(), m_Binding.MousePadPages(),
                                      m_Binding.KeyboardPages());
}

// ---- light frame senders: the previews follow the frames here while they can be seen; the
// device bytes go to the device through its sender, on the light send hub's thread.

void CMainWnd::StartLightSenders() {
    // The headset is absent here because it has no frame sender: its colour goes through the audio
    // library on the headset worker. A device given a sender must be added both here and in
    // StopLightSenders.
    for (lighting::LightFrameSender* sender :
         {&m_KeyboardLightSender, &m_MouseLightSender, &m_MousePadLightSender, &m_HubLightSender})
        sender->Start();
}

void CMainWnd::StopLightSenders() {
    for (lighting::LightFrameSender* sender :
         {&m_KeyboardLightSender, &m_MouseLightSender, &m_MousePadLightSender, &m_HubLightSender})
        sender->Stop();
}

void CMainWnd::SendKeyboardLightFrame() {
    // Painting is skipped while the preview cannot be seen, but the frame is still offered to the
    // device below. The paint call's result tells NotePreviewChange whether the preview changed.
    if (IsPreviewShown(KEYBOARD_LIGHT_TIMER_ID)) {
        NotePreviewChange(KEYBOARD_LIGHT_TIMER_ID,
                          lighting::PaintKeyButtonPreview(m_LightEngine.m_kbLightFrame,
                                                          m_KeyboardPreview.keyButtons));
    }
    OfferFrame<lighting::kKeyboardFrameBytes>(m_KeyboardLightSender, m_LightEngine.m_kbLightFrame,
                                              lighting::g_KbLedPositions);
}

void CMainWnd::SendMouseLightFrame() {
    // LED 19 always shows the selected game mode's colour at the mouse's brightness.
    const win::DWORD colour = m_dwGameModeColor;
    // LightLevel converts the stored brightness setting to the level byte that goes into the LED's
    // colour.
    const int level =
        lighting::LightLevel(lighting::LoadLightInfo(lighting::g_msLightInfo).byBrightness);
    // Written into the frame before painting and sending, so the preview and the device both show
    // it, whatever the effect put in LED 19. The colour is split from its high byte down: 0xFF8000
    // gives 255, 128 and 0.
    m_LightEngine.m_msLightFrame.Set(
        19, lighting::LedColor{static_cast<win::BYTE>(colour >> 16),
                               static_cast<win::BYTE>(colour >> 8), static_cast<win::BYTE>(colour),
                               static_cast<win::BYTE>(level)});
    if (IsPreviewShown(MOUSE_LIGHT_TIMER_ID)) {
        // Kept in a variable so that both rows are painted every time. In the call below the
        // second row's paint stands to the left of the ||; with changed first, a change in the
        // first row would skip painting the second.
        const bool changed =
            lighting::PaintChangerPreview(m_LightEngine.m_msLightFrame, m_MousePreview.leds, true);
        NotePreviewChange(
            MOUSE_LIGHT_TIMER_ID,
            lighting::PaintChangerPreview(m_LightEngine.m_msLightFrame, m_pMouseSecondRow, false) ||
                changed);
    }
    // A mouse reached only through the receiver gets no frames.
    if (m_MouseChannel.IsConnected())
        OfferFrame<lighting::kMouseFrameBytes>(m_MouseLightSender, m_LightEngine.m_msLightFrame,
                                               lighting::g_MsLedPositions);
}

void CMainWnd::SendMousePadLightFrame() {
    if (IsPreviewShown(MOUSEPAD_LIGHT_TIMER_ID)) {
        // Each row of zones is painted from the same frame and reports its own change, so
        // NotePreviewChange is called once per row.
        for (const auto& row : m_pMousePadZones) {
            NotePreviewChange(
                MOUSEPAD_LIGHT_TIMER_ID,
                lighting::PaintChangerPreview(m_LightEngine.m_mpLightFrame, row, true));
        }
    }
    OfferFrame<lighting::kMousePadFrameBytes>(m_MousePadLightSender, m_LightEngine.m_mpLightFrame,
                                              {});
}

void CMainWnd::SendHubLightFrame() {
    if (IsPreviewShown(HUB_LIGHT_TIMER_ID)) {
        NotePreviewChange(HUB_LIGHT_TIMER_ID,
                          lighting::PaintKeyButtonPreview(m_LightEngine.m_hubLightFrame,
                                                          m_HubPreview.keyButtons));
    }
    OfferFrame<lighting::kHubFrameBytes>(m_HubLightSender, m_LightEngine.m_hubLightFrame, {});
}

void CMainWnd::SendHeadsetLightFrame() {
    if (IsPreviewShown(HEADSET_LIGHT_TIMER_ID)) {
        NotePreviewChange(HEADSET_LIGHT_TIMER_ID,
                          lighting::PaintChangerPreview(m_LightEngine.m_hdLightFrame,
                                                        m_HeadsetPreview.leds, true));
    }
    // The headset's light is set through its audio library, on the headset worker: the
    // interface thread never waits on the library.
    if (!m_HeadsetChannel.IsConnected())
        return;
    // The colour of LED 0 stands for the whole headset. It must be stored before the queued flag
    // is tested, so that a call already waiting picks up this newer colour.
    m_HeadsetLightColor.store(m_LightEngine.m_hdLightFrame.Get(0));
    // At most one call waits at a time. If three frames arrive while the worker is busy, the first
    // queues a call, the other two only replace the colour, and the worker sends the third.
    if (m_bHeadsetLightQueued.exchange(true))
        return;
    PostHeadsetCall([this](device::CHeadsetAudioLibrary& library) {
        // Cleared before the colour is loaded. A frame that arrives after the load then finds the
        // flag down and queues another call; clearing it after the load could leave that frame's
        // colour unsent.
        m_bHeadsetLightQueued = false;
        const lighting::LedColor c = m_HeadsetLightColor.load();
        library.SendLightFrame(c.red, c.green, c.blue, c.level);
    });
}

// ---- light setting loaders

Json::Value CMainWnd::ReadLightProfile() const {
    return ReadCurrentProfile();
}

void CMainWnd::LoadKeyboardLightSettings() {
    // The document is read once and used for both the setting and the extras, so they come from
    // the same state of the profile. A null document leaves the running light untouched.
    const Json::Value document = ReadLightProfile();
    if (document.isNull())
        return;
    const lighting::LightInfoRecord setting = lighting::ReadDeviceLightSetting(
        document, kKeyboardProfileIndex, lighting::LightDevice::kKeyboard);
    // The keyboard does not use LoadDeviceLightSetting because its setting is applied through the
    // effects object as well as the shared record; the other devices only store the record.
    lighting::ApplyKeyboardLightSetting(m_LightEngine.m_Keyboard, lighting::g_kbLightInfo, setting);
    LoadLightExtras(document,
                    {kKeyboardProfileIndex, kKeyboardFirstCustom, &m_LightEngine.m_KbLightList,
                     lighting::kKeyboardLeds, &m_LightEngine.m_KbEffects},
                    setting.byEffect);
}

void CMainWnd::LoadMouseLightSettings() {
    LoadDeviceLightSetting(kMouseProfileIndex, lighting::LightDevice::kMouse,
                           lighting::g_msLightInfo,
                           {kMouseProfileIndex, kMouseFirstCustom, &m_LightEngine.m_MsLightList,
                            lighting::kMouseLeds, &m_LightEngine.m_MsEffects});
}

void CMainWnd::LoadMousePadLightSettings() {
    // The mouse pad has no light list, so the target carries a null list and a count of 0, and
    // LoadLightExtras skips that part.
    LoadDeviceLightSetting(
        kMousePadProfileIndex, lighting::LightDevice::kMousePad, lighting::g_mpLightInfo,
        {kMousePadProfileIndex, kMousePadFirstCustom, nullptr, 0, &m_LightEngine.m_MpEffects});
}

void CMainWnd::LoadHubLightSettings() {
    LoadDeviceLightSetting(kHubProfileIndex, lighting::LightDevice::kHub, lighting::g_hubLightInfo,
                           {kHubProfileIndex, kHubFirstCustom, &m_LightEngine.m_HubLightList,
                            lighting::kHubLeds, &m_LightEngine.m_HubEffects});
}

void CMainWnd::LoadHeadsetLightSettings() {
    // The headset keeps a custom SelectItem, so its custom effect plays.
    if (!LoadDeviceLightSetting(
            kHeadsetProfileIndex, lighting::LightDevice::kHeadset, lighting::g_hdLightInfo,
            {kHeadsetProfileIndex, kHeadsetFirstCustom, nullptr, 0, &m_LightEngine.m_HdEffects}))
        return;
    // By this point the setting and custom effect are already loaded, so an absent headset misses
    // only the library calls.
    if (!m_HeadsetChannel.IsConnected())
        return;
    // The headset's own light in software mode, so the program's colours show.
    std::lock_guard lock(GetHeadsetLock());
    // The guard above holds the headset lock until the method returns, so all eight library calls
    // are made as one group with respect to other holders of that lock.
    m_HeadsetLibrary.PWM_SetConfig(1);
    m_HeadsetLibrary.PWM_SetRGB_ActionMode(1);
    m_HeadsetLibrary.PWM_SetRGB_ColorMode(0);
    m_HeadsetLibrary.PWM_SetRGB_Color(0, 255, 0);
    m_HeadsetLibrary.PWM_SetRGB_ColorSelect(0);
    m_HeadsetLibrary.PWM_SetRGB_Speed(15);
    m_HeadsetLibrary.PWM_SetSpeedUnit(1);
    m_HeadsetLibrary.PWM_SetRGB_Brightness(255);
    win::Trace("%s", "更新headset灯光");
}

// Shared path of the mouse, mouse pad, hub and headset loaders. It returns false only when the
// profile could not be read, in which case nothing was changed; the headset loader uses that to
// stop early.
bool CMainWnd::LoadDeviceLightSetting(int profileIndex, lighting::LightDevice device,
                                      lighting::LightInfoRecord& shared,
                                      const lighting::LightLoadTarget& target) {
    const Json::Value document = ReadLightProfile();
    if (document.isNull())
        return false;
    const lighting::LightInfoRecord setting =
        lighting::ReadDeviceLightSetting(document, profileIndex, device);
    // The complete record is built in a local first and then handed over in one call, because the
    // light threads use the shared record while this runs. The list and custom effect follow as
    // separate steps.
    lighting::StoreLightInfo(shared, setting);
    LoadLightExtras(document, target, setting.byEffect);
    return true;
}

void CMainWnd::LoadLightExtras(const Json::Value& profile, const lighting::LightLoadTarget& target,
                               int selectItem) {
    // A device without a light list passes a null pointer. Otherwise Load is called even when the
    // profile holds no entries for the device.
    if (target.pList != nullptr)
        target.pList->Load(
            lighting::ReadDeviceLightList(profile, target.profileIndex, target.listCount));
    // The view refers to a temporary folder string, which lives until the end of this statement; a
    // view kept in a variable of its own would dangle.
    std::optional<lighting::CustomEffect> effect = lighting::ReadSelectedCustomEffect(
        m_JsonFile, ui::GetUserDataFolder().view(), target, selectItem);
    // With no custom effect to read for this SelectItem, the effects object keeps what it was last
    // given.
    if (effect)
        target.pEffects->Set(std::move(*effect));
}

}  // namespace app
