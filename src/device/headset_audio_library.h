// Binding of the headset audio library: loading it, resolving its entry points in order, and the
// calls the program makes, each under the headset lock.
#pragma once

#include <array>
#include <cstddef>

#include "platform/ext/headset_audio_api.h"
#include "platform/win/module.h"
#include "platform/win/sync.h"
#include "platform/win/types.h"

namespace device {

using ext::HeadsetSearchRecord;
using ext::Virtual7ch1Config;

// The speaker placement handed to DLL3S_SetVirtual7ch1: distances are slider value x 0.017,
// angles slider value x 0.0628.
extern Virtual7ch1Config g_Virtual7ch1Config;
constexpr double kSpeakerDistanceScale = 0.017;
constexpr double kSpeakerAngleScale = 0.0628;

// Results of LoadHeadsetAudioLibrary beyond the entry numbers.
constexpr int kHeadsetLibraryBound = 0;
constexpr int kHeadsetLibraryNotLoaded = 1;
// Entry point k (counted from 1) missing gives k + 1.

// The library's binding. The lock is the headset lock (the I/O lock of the main window's
// headset channel); every call into the library holds it, and only around the call itself. A
// call of an entry point that is not bound does nothing.
class CHeadsetAudioLibrary {
  public:
    explicit CHeadsetAudioLibrary(win::CCriticalSection& headsetLock);
    ~CHeadsetAudioLibrary();
    CHeadsetAudioLibrary(const CHeadsetAudioLibrary&) = delete;
    CHeadsetAudioLibrary& operator=(const CHeadsetAudioLibrary&) = delete;

    // 0 when the library and every entry point were bound; 1 when the library could not be
    // loaded (the system message box tells the user); k + 1 when entry point k is missing, with
    // the entry points before it bound and it and all after it unbound. The name is looked up
    // among the program's registered modules or beside the program, never searched for elsewhere.
    int LoadHeadsetAudioLibrary(const win::WCHAR* fileName);
    [[nodiscard]] bool IsLoaded() const { return m_hModule != nullptr; }
    [[nodiscard]] bool IsBound(std::size_t entry) const;  // entry counted from 1

    // "error %d: %s" with the last system error and its text, caption "Error", no owner, OK.
    static void ShowLibraryLoadError();

    // Zeroes the record, runs the search, and answers whether a slot below the count (and below
    // the record's 128 slots) holds the headset 0C76:1630. False when the search is not bound.
    bool SearchHeadset();
    // Zeroes the record and runs the search; false when the entry point is not bound.
    bool Search_Present_Device(HeadsetSearchRecord& record);

    void PWM_SetConfig(int value);
    void PWM_SetRGB_ActionMode(int value);
    void PWM_SetRGB_ColorMode(int value);
    void PWM_SetRGB_Color(int red, int green, int blue);
    void PWM_SetRGB_ColorSelect(int value);
    void PWM_SetRGB_Speed(int value);
    void PWM_SetSpeedUnit(int value);
    void PWM_SetRGB_Brightness(int value);
    void SetSoundField(int mode);
    void SetSoundField_OnOff(int on);
    void Config3D();
    void Set3D_OnOff(int on);
    void SetEncOnOff(int on);
    void SetVirtual7ch1(const Virtual7ch1Config& config);
    void SetVirtual7ch1_OnOff(int on);
    void SetMicVolume(int volume);
    void SetSpeakerMasterVolume(int volume);
    void SetSpeakerChannelVolume(int left, int right);

    // The headset light set-up: configuration, action mode, colour mode, colour (0, 255, 0),
    // colour selection, speed, speed unit, brightness.
    void SendLightSetUp();
    // One light frame: configuration, then the colour scaled by level / 256.
    void SendLightFrame(int red, int green, int blue, int level);

  private:
    template <typename Fn, typename... Args>
    void CallLocked(std::size_t entry, Args... args);
    void Unbind();

    win::CCriticalSection& m_csHeadset;
    win::HMODULE m_hModule = nullptr;
    std::array<win::FARPROC, ext::kHeadsetAudioEntryCount> m_entries{};
};

}  // namespace device
