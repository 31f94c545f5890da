// The headset tab: volumes, sound scenes with their equaliser bands, the virtual 7.1 speakers'
// placement and noise cancelling. The settings live in the profile file; the headset hears of
// them only while a hardware game mode is selected, through its audio library on the headset's
// worker (a call into the library may wait on the headset).
#include <array>
#include <string>

#include "app/control_names.h"
#include "app/main_wnd.h"
#include "app/profile_nodes.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/option.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace app {

namespace {

// The speaker checks named by position, in speaker order.
constexpr std::array<const char16_t*, profile::kVirtualSpeakerCount> kNamedSpeakerChecks = {
    u"hs_slien_C_check",  u"hs_slien_L_check",  u"hs_slien_LS_check",  u"hs_slien_LB_check",
    u"hs_slien_RB_check", u"hs_slien_RS_check", u"hs_slien_SUB_check", u"hs_slien_R_check"};

}  // namespace

// Replaces all the settings in memory from the node's "SystemStages". Neither the controls nor the
// headset change until ShowHeadsetSettings runs.
void CMainWnd::LoadHeadsetSettings(const Json::Value& node) {
    m_HeadsetSettings = profile::ReadHeadsetSystemStages(profile::JsonMember(node, "SystemStages"));
}

void CMainWnd::ShowHeadsetSettings() {
    const profile::HeadsetSystemStages& h = m_HeadsetSettings;
    ShowHeadsetVolume(u"hs_right_slider", h.nRight);
    ShowHeadsetVolume(u"hs_left_slider", h.nLeft);
    ShowHeadsetVolume(u"hs_master_slider", h.nMaster);
    ShowHeadsetVolume(u"hs_mic_vol_slider", h.nMicVolume);
    // nDistance holds the number of the speaker being edited, not a distance; the distances
    // themselves are in nDisValue, one for each speaker.
    ShowSpeaker(h.nDistance);
    SelectQuietly(Numbered(u"hs_slien_check_", h.nDistance), true);
    // Every speaker is placed in the shared configuration, not just the one on show, because
    // ApplyVirtual7ch1 below sends that configuration whole.
    for (int s = 0; s < profile::kVirtualSpeakerCount; ++s)
        PlaceSpeaker(s);
    SelectQuietly(Numbered(u"hs_scenes_btn_", h.nEqSelect), true);
    ShowSceneBands(h.nEqSelect);
    SelectQuietly(u"hs_virtual_check", h.nVirtual != 0);
    SelectQuietly(u"hs_ENC_OnorOff_check", h.nEnc != 0);
    // Showing writes no file; the headset takes the profile's sound, its volumes included, as a
    // hardware mode's.
    if (IsHardwareGameModeSelected()) {
        // h is a reference, but capturing it by value copies the settings, so the worker never
        // reads m_HeadsetSettings while this thread changes it.
        PostHeadsetCall([h](device::CHeadsetAudioLibrary& library) {
            library.SetSpeakerMasterVolume(h.nMaster);
            library.SetSpeakerChannelVolume(h.nLeft, h.nRight);
            library.SetMicVolume(h.nMicVolume);
        });
        ApplyHeadsetScene(h.nEqSelect);
        PostHeadsetCall(
            [enc = h.nEnc](device::CHeadsetAudioLibrary& library) { library.SetEncOnOff(enc); });
        ApplyVirtual7ch1();
    }
}

// Works by read, change and write: the profile is read afresh, only the headset's "SystemStages"
// is updated from memory, and the whole document goes back, which keeps the other devices'
// settings.
void CMainWnd::SaveHeadsetSettings() {
    // Stored whether or not the headset is there: a change is never lost to a save skipped.
    const dui::CDuiString path = SettingPagesProfilePath();
    Json::Value document = m_JsonFile.ReadJson(path.view());
    // Without a document nothing is written, so a file with headset settings alone never takes the
    // profile's place. The new values then stay in m_HeadsetSettings.
    if (document.isNull())
        return;
    Json::Value& node =
        profile::JsonMutableAt(profile::JsonMutableMember(document, "Device"), kHeadsetDeviceNode);
    profile::StoreHeadsetSystemStages(m_HeadsetSettings,
                                      profile::JsonMutableMember(node, "SystemStages"));
    static_cast<void>(m_JsonFile.WriteJson(path.view(), document));
}

// Returns true when the name is one this tab handles, even if the event changed nothing, and false
// when it is not. A sender that is not an option counts as unselected.
bool CMainWnd::OnHeadsetSelectChanged(dui::CControlUI* sender) {
    const std::u16string name = sender->GetName().str();
    const auto* option = dynamic_cast<const dui::COptionUI*>(sender);
    const bool selected = option != nullptr && option->IsSelected();
    profile::HeadsetSystemStages& h = m_HeadsetSettings;
    std::u16string prefix;
    int n = 0;
    // A numbered name carries its index at the end: "hs_scenes_btn_2" gives the prefix
    // "hs_scenes_btn_" and n = 2. Numbered names with other prefixes fall through to the checks by
    // full name.
    if (profile::SplitNameIndex(name, prefix, n)) {
        // Option groups also report the option they unselect: only the chosen one counts.
        if (Is(prefix, u"hs_scenes_btn_")) {
            // The range test keeps a stray number in a control's name from being stored and later
            // used as an index into eqInfo.
            if (selected && n >= 0 && n < profile::kEqPresetCount) {
                h.nEqSelect = n;
                SaveHeadsetSettings();
                if (IsHardwareGameModeSelected())
                    ApplyHeadsetScene(n);
                ShowSceneBands(n);
            }
            return true;
        }
        if (Is(prefix, u"hs_slien_check_")) {
            // Choosing a speaker only decides which one the two placement sliders edit. No
            // placement changes, so nothing is sent to the headset.
            if (selected && n >= 0 && n < profile::kVirtualSpeakerCount) {
                h.nDistance = n;
                SaveHeadsetSettings();
                ShowSpeaker(n);
            }
            return true;
        }
    }
    if (Is(name, u"hs_ENC_OnorOff_check")) {
        // This check stands alone, so unselecting it is a real change and is stored as 0, unlike
        // the option groups above, where that event is ignored.
        h.nEnc = selected ? 1 : 0;
        SaveHeadsetSettings();
        if (IsHardwareGameModeSelected())
            PostHeadsetCall([enc = h.nEnc](device::CHeadsetAudioLibrary& library) {
                library.SetEncOnOff(enc);
            });
        return true;
    }
    if (Is(name, u"hs_virtual_check")) {
        h.nVirtual = selected ? 1 : 0;
        SaveHeadsetSettings();
        if (IsHardwareGameModeSelected())
            ApplyVirtual7ch1();
        return true;
    }
    // The position of the name in kNamedSpeakerChecks is the speaker's number: "hs_slien_LS_check"
    // stands at position 2, so it selects speaker 2.
    for (int s = 0; s < profile::kVirtualSpeakerCount; ++s) {
        if (!Is(name, kNamedSpeakerChecks[static_cast<std::size_t>(s)]))
            continue;
        if (selected) {
            h.nDistance = s;
            // The sliders move to this speaker before any of them is moved, so the next move
            // never writes the previous speaker's values into this one.
            ShowSpeaker(s);
        }
        return true;
    }
    return false;
}

// Each handled slider follows one order: store the value in memory, refresh what depends on it,
// save the profile, then post to the headset if a hardware mode is selected. The return value
// means the same as in OnHeadsetSelectChanged.
bool CMainWnd::OnHeadsetValueChanged(dui::CControlUI* sender) {
    auto* slider = dynamic_cast<dui::CSliderUI*>(sender);
    if (slider == nullptr)
        return false;
    const std::u16string name = sender->GetName().str();
    profile::HeadsetSystemStages& h = m_HeadsetSettings;
    const int value = slider->GetValue();
    if (Is(name, u"hs_master_slider")) {
        h.nMaster = value;
        ShowHeadsetVolume(u"hs_master_slider", value);
        SaveHeadsetSettings();
        if (IsHardwareGameModeSelected())
            PostHeadsetCall([value](device::CHeadsetAudioLibrary& library) {
                library.SetSpeakerMasterVolume(value);
            });
        return true;
    }
    if (Is(name, u"hs_right_slider") || Is(name, u"hs_left_slider")) {
        // Both sides are read whichever slider moved, because the library call takes left and
        // right together. Only the moved slider's label needs refreshing.
        h.nRight = SliderValue(u"hs_right_slider");
        h.nLeft = SliderValue(u"hs_left_slider");
        ShowHeadsetVolume(name.c_str(), value);
        SaveHeadsetSettings();
        if (IsHardwareGameModeSelected())
            PostHeadsetCall(
                [left = h.nLeft, right = h.nRight](device::CHeadsetAudioLibrary& library) {
                    library.SetSpeakerChannelVolume(left, right);
                });
        return true;
    }
    if (Is(name, u"hs_mic_vol_slider")) {
        h.nMicVolume = value;
        ShowHeadsetVolume(u"hs_mic_vol_slider", value);
        SaveHeadsetSettings();
        if (IsHardwareGameModeSelected())
            PostHeadsetCall(
                [value](device::CHeadsetAudioLibrary& library) { library.SetMicVolume(value); });
        return true;
    }
    const bool distance = Is(name, u"hs_LB_slider");
    if (distance || Is(name, u"hs_ANGLE_slider")) {
        // The sliders serve whichever speaker is current. With speaker 2 current and
        // "hs_LB_slider" moved to 30, nDisValue[2] becomes 30 and nAnValue[2] stays as it was.
        const int s = h.nDistance;
        if (s >= 0 && s < profile::kVirtualSpeakerCount) {
            if (distance)
                h.nDisValue[static_cast<std::size_t>(s)] = value;
            else
                h.nAnValue[static_cast<std::size_t>(s)] = value;
            // The placement must be updated before ApplyVirtual7ch1 below, which copies the shared
            // configuration as it stands at that moment.
            PlaceSpeaker(s, SliderValue(u"hs_LB_slider"), SliderValue(u"hs_ANGLE_slider"));
        }
        SaveHeadsetSettings();
        if (IsHardwareGameModeSelected())
            ApplyVirtual7ch1();
        return true;
    }
    return false;
}

// Gives 0 when the control is missing or is not a slider, which a caller can't tell from a slider
// standing at 0.
int CMainWnd::SliderValue(const char16_t* name) {
    auto* slider = dynamic_cast<dui::CSliderUI*>(m_pm.FindControl(name));
    return slider != nullptr ? slider->GetValue() : 0;
}

// The label is found by adding "_value" to the slider's name, so "hs_master_slider" is paired with
// "hs_master_slider_value". Either control may be missing; the other is still updated.
void CMainWnd::ShowHeadsetVolume(const char16_t* slider, int value) {
    const std::u16string name(slider);
    if (auto* control = dynamic_cast<dui::CSliderUI*>(m_pm.FindControl(name.c_str())))
        control->SetValue(value);
    if (dui::CControlUI* label = m_pm.FindControl((name + u"_value").c_str()))
        label->SetText(dui::FormatString(u"%d", value));
}

// Loads the speaker's stored distance and angle into the two shared sliders. A number out of range
// leaves them as they are.
void CMainWnd::ShowSpeaker(int speaker) {
    if (speaker < 0 || speaker >= profile::kVirtualSpeakerCount)
        return;
    const auto s = static_cast<std::size_t>(speaker);
    if (auto* slider = dynamic_cast<dui::CSliderUI*>(m_pm.FindControl(u"hs_LB_slider")))
        slider->SetValue(m_HeadsetSettings.nDisValue[s]);
    if (auto* slider = dynamic_cast<dui::CSliderUI*>(m_pm.FindControl(u"hs_ANGLE_slider")))
        slider->SetValue(m_HeadsetSettings.nAnValue[s]);
}

// Band b of the preset goes to the slider named "HZ_Slider_" plus b, counted from 0; a band
// without a slider is skipped.
void CMainWnd::ShowSceneBands(int scene) {
    if (scene < 0 || scene >= profile::kEqPresetCount)
        return;
    const profile::EqPreset& preset = m_HeadsetSettings.eqInfo[static_cast<std::size_t>(scene)];
    for (int b = 0; b < profile::kEqBandCount; ++b) {
        if (auto* slider =
                dynamic_cast<dui::CSliderUI*>(m_pm.FindControl(Numbered(u"HZ_Slider_", b).c_str())))
            slider->SetValue(preset.nBands[static_cast<std::size_t>(b)]);
    }
}

// Uses the stored values. There is no range check here or in the overload below, so the caller
// must pass a number from 0 to kVirtualSpeakerCount - 1.
void CMainWnd::PlaceSpeaker(int speaker) {
    const auto s = static_cast<std::size_t>(speaker);
    PlaceSpeaker(speaker, m_HeadsetSettings.nDisValue[s], m_HeadsetSettings.nAnValue[s]);
}

// Changes only the shared configuration in memory; the headset learns of it at the next
// ApplyVirtual7ch1.
void CMainWnd::PlaceSpeaker(int speaker, int distance, int angle) {
    const auto s = static_cast<std::size_t>(speaker);
    // Products in double precision, stored as the library's floats.
    device::g_Virtual7ch1Config.fDistance[s] =
        static_cast<float>(distance * device::kSpeakerDistanceScale);
    device::g_Virtual7ch1Config.fAngle[s] = static_cast<float>(angle * device::kSpeakerAngleScale);
}

// Sends the preset's sound field and 3D settings, each set up before its on/off value is passed.
// The call carries its own copy of the preset, so later edits can't alter one already posted.
void CMainWnd::ApplyHeadsetScene(int scene) {
    if (scene < 0 || scene >= profile::kEqPresetCount)
        return;
    const profile::EqPreset preset = m_HeadsetSettings.eqInfo[static_cast<std::size_t>(scene)];
    PostHeadsetCall([preset](device::CHeadsetAudioLibrary& library) {
        library.SetSoundField(preset.nSoundMode);
        library.SetSoundField_OnOff(preset.nSoundField);
        library.Config3D();
        library.Set3D_OnOff(preset.n3d);
    });
}

// The configuration and the switch are copied when the call is posted, so a PlaceSpeaker that
// follows can't change them under the worker. The placement is sent even when the switch is 0.
void CMainWnd::ApplyVirtual7ch1() {
    PostHeadsetCall([config = device::g_Virtual7ch1Config,
                     on = m_HeadsetSettings.nVirtual](device::CHeadsetAudioLibrary& library) {
        library.SetVirtual7ch1(config);
        library.SetVirtual7ch1_OnOff(on);
    });
}

// The one way this code reaches m_HeadsetLibrary. The posted job keeps the window's pointer, so
// the window must outlive it, and callers capture values rather than references because the job
// may run after they return. The empty Step hands no work back.
void CMainWnd::PostHeadsetCall(std::function<void(device::CHeadsetAudioLibrary&)> call) {
    m_HeadsetWorker.Post([this, call = std::move(call)] {
        call(m_HeadsetLibrary);
        return pages::CInterfaceMailbox::Step{};
    });
}

}  // namespace app
