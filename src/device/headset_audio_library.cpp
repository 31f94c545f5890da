// Loading, resolving and calling the headset audio library.
#include "device/headset_audio_library.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/module.h"
#include "platform/win/system_error.h"
#include "platform/win/system_message_box.h"
#include "platform/win/trace.h"

namespace device {

// Loads the headset audio library, resolves its entry points by name into a table and calls them
// through typed wrappers. LoadHeadsetAudioLibrary must run first; until then the wrappers do
// nothing and the searches give false. The headset lock, supplied by the owner, guards the module
// handle and the table and is held during each library call, so the library cannot be released
// while a call is running. The light routines at the end are fixed sequences of these wrappers.
Virtual7ch1Config g_Virtual7ch1Config{};

namespace {

// Entry numbers (counted from 1) of the entry points the program calls.
namespace entry {
// These numbers are positions in ext::kHeadsetAudioEntryNames, so changing that list's order means
// changing them too; a wrong number would call another function through the wrong signature.
constexpr std::size_t kSearchPresentDevice = 5;
constexpr std::size_t kSetEncOnOff = 11;
constexpr std::size_t kSetSoundFieldOnOff = 13;
constexpr std::size_t kSetSoundField = 14;
constexpr std::size_t kSetVirtual7ch1OnOff = 17;
constexpr std::size_t kSetVirtual7ch1 = 18;
constexpr std::size_t kSetMicVolume = 53;
constexpr std::size_t kSetSpeakerMasterVolume = 57;
constexpr std::size_t kSetSpeakerChannelVolume = 59;
constexpr std::size_t kConfig3DById = 152;
constexpr std::size_t kSet3DOnOffById = 155;
constexpr std::size_t kPwmSetConfig = 181;
constexpr std::size_t kPwmSetSpeedUnit = 183;
constexpr std::size_t kPwmSetRgbBrightness = 209;
constexpr std::size_t kPwmSetRgbSpeed = 213;
constexpr std::size_t kPwmSetRgbActionMode = 223;
constexpr std::size_t kPwmSetRgbColorMode = 229;
constexpr std::size_t kPwmSetRgbColorSelect = 235;
constexpr std::size_t kPwmSetRgbColor = 237;
}  // namespace entry

constexpr int kDeviceId = 0;  // the last argument of every "_ById" entry point

}  // namespace

// Keeps a reference to the lock, which must therefore outlive this object.
CHeadsetAudioLibrary::CHeadsetAudioLibrary(win::CCriticalSection& headsetLock)
    : m_csHeadset(headsetLock) {}

// The library stays loaded until the process ends, as a loaded DLL would; only the binding goes.
CHeadsetAudioLibrary::~CHeadsetAudioLibrary() = default;

// Pointers are cleared and the module freed under one lock, so no caller can find an entry of a
// released library. Calling it with nothing loaded is harmless, as the handle is null.
void CHeadsetAudioLibrary::Unbind() {
    std::lock_guard lock(m_csHeadset);
    m_entries.fill(nullptr);
    if (m_hModule != nullptr) {
        win::FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
}

int CHeadsetAudioLibrary::LoadHeadsetAudioLibrary(const win::WCHAR* fileName) {
    // Every pointer is cleared first: after a reload that stops earlier, none may point into the
    // library that was released.
    Unbind();
    win::HMODULE module = win::LoadLibraryW(fileName);
    if (module == nullptr) {
        // Must come straight after the failed load, because it reads the thread's last error,
        // which a further system call could overwrite.
        ShowLibraryLoadError();
        return kHeadsetLibraryNotLoaded;
    }
    // Resolved into a local table without the lock, so other threads see either no entries or the
    // finished result.
    std::array<win::FARPROC, ext::kHeadsetAudioEntryCount> resolved{};
    int result = kHeadsetLibraryBound;
    for (std::size_t k = 1; k <= ext::kHeadsetAudioEntryCount; ++k) {
        const char* name = ext::kHeadsetAudioEntryNames[k - 1];
        resolved[k - 1] = win::GetProcAddress(module, name);
        if (resolved[k - 1] == nullptr) {
            if (k >= 3)
                win::Trace("***** %s *****\n", name);
            // The result names the first missing entry as its number plus one: if entry 5 is
            // missing, the result is 6. The search stops there, leaving that entry and the later
            // ones null.
            result = static_cast<int>(k) + 1;
            break;
        }
    }
    // The binding is stored even after a missing entry, so the entries resolved before it remain
    // callable and the module handle is kept for Unbind to free.
    std::lock_guard lock(m_csHeadset);
    m_hModule = module;
    m_entries = resolved;
    return result;
}

bool CHeadsetAudioLibrary::IsBound(std::size_t entry) const {
    std::lock_guard lock(m_csHeadset);
    // Entry numbers start at 1, so 0 is rejected before the subtraction could wrap around.
    return entry >= 1 && entry <= m_entries.size() && m_entries[entry - 1] != nullptr;
}

void CHeadsetAudioLibrary::ShowLibraryLoadError() {
    const win::DWORD code = win::GetLastError();
    const std::string reason = win::Utf16ToUtf8(win::GetSystemErrorText(code));
    char text[512];
    std::snprintf(text, sizeof text, "error %d: %s", static_cast<int>(code), reason.c_str());
    const std::u16string message = win::Utf8ToUtf16(text);
    win::MessageBoxW(nullptr, message.c_str(), u"Error", win::MB_OK);
}

// Fn must be the entry's real signature, since the cast is not checked, and `entry` must lie
// within the table. An unresolved entry is skipped silently, so callers get no sign that nothing
// was sent.
template <typename Fn, typename... Args>
void CHeadsetAudioLibrary::CallLocked(std::size_t entry, Args... args) {
    std::lock_guard lock(m_csHeadset);
    if (win::FARPROC proc = m_entries[entry - 1])
        reinterpret_cast<Fn>(proc)(args...);
}

bool CHeadsetAudioLibrary::Search_Present_Device(HeadsetSearchRecord& record) {
    // Reset before the binding check, so the caller never sees old results, even when false is
    // returned.
    record = HeadsetSearchRecord{};
    std::lock_guard lock(m_csHeadset);
    win::FARPROC proc = m_entries[entry::kSearchPresentDevice - 1];
    // Does not go through CallLocked, because here the caller must learn whether the library was
    // called at all.
    if (proc == nullptr)
        return false;
    reinterpret_cast<ext::PFN_Search_Present_Device>(proc)(&record);
    return true;
}

bool CHeadsetAudioLibrary::SearchHeadset() {
    HeadsetSearchRecord record;
    if (!Search_Present_Device(record))
        return false;
    // The count comes from the library, so it is capped at the number of slots in the record to
    // keep the loop inside the arrays.
    const std::size_t examined = std::min<std::size_t>(record.wCount, ext::kHeadsetSearchSlots);
    for (std::size_t i = 0; i < examined; ++i) {
        // Vendor and product must match at the same index; a vendor from one device and a product
        // from another do not count. False covers both an unbound library and no matching headset.
        if (record.wVendorIds[i] == ext::kHeadsetVendorId &&
            record.wProductIds[i] == ext::kHeadsetProductId)
            return true;
    }
    return false;
}

void CHeadsetAudioLibrary::PWM_SetConfig(int value) {
    CallLocked<ext::PFN_IntById>(entry::kPwmSetConfig, value, kDeviceId);
}
void CHeadsetAudioLibrary::PWM_SetRGB_ActionMode(int value) {
    CallLocked<ext::PFN_IntById>(entry::kPwmSetRgbActionMode, value, kDeviceId);
}
void CHeadsetAudioLibrary::PWM_SetRGB_ColorMode(int value) {
    CallLocked<ext::PFN_IntById>(entry::kPwmSetRgbColorMode, value, kDeviceId);
}
void CHeadsetAudioLibrary::PWM_SetRGB_Color(int red, int green, int blue) {
    // The entry takes a leading argument, fixed at 1 here, before the three colour parts.
    CallLocked<ext::PFN_SetRGB_Color_ById>(entry::kPwmSetRgbColor, 1, red, green, blue, kDeviceId);
}
void CHeadsetAudioLibrary::PWM_SetRGB_ColorSelect(int value) {
    CallLocked<ext::PFN_IntById>(entry::kPwmSetRgbColorSelect, value, kDeviceId);
}
void CHeadsetAudioLibrary::PWM_SetRGB_Speed(int value) {
    CallLocked<ext::PFN_IntById>(entry::kPwmSetRgbSpeed, value, kDeviceId);
}
void CHeadsetAudioLibrary::PWM_SetSpeedUnit(int value) {
    CallLocked<ext::PFN_IntById>(entry::kPwmSetSpeedUnit, value, kDeviceId);
}
void CHeadsetAudioLibrary::PWM_SetRGB_Brightness(int value) {
    CallLocked<ext::PFN_IntById>(entry::kPwmSetRgbBrightness, value, kDeviceId);
}
void CHeadsetAudioLibrary::SetSoundField(int mode) {
    CallLocked<ext::PFN_Int>(entry::kSetSoundField, mode);
}
void CHeadsetAudioLibrary::SetSoundField_OnOff(int on) {
    CallLocked<ext::PFN_Int>(entry::kSetSoundFieldOnOff, on);
}
void CHeadsetAudioLibrary::Config3D() {
    CallLocked<ext::PFN_ById>(entry::kConfig3DById, kDeviceId);
}
void CHeadsetAudioLibrary::Set3D_OnOff(int on) {
    CallLocked<ext::PFN_IntById>(entry::kSet3DOnOffById, on, kDeviceId);
}
void CHeadsetAudioLibrary::SetEncOnOff(int on) {
    CallLocked<ext::PFN_Int>(entry::kSetEncOnOff, on);
}
void CHeadsetAudioLibrary::SetVirtual7ch1(const Virtual7ch1Config& config) {
    // Passes the address of the caller's structure, which must stay valid and unchanged until the
    // call returns; the headset lock does not guard its contents.
    CallLocked<ext::PFN_SetVirtual7ch1>(entry::kSetVirtual7ch1, &config);
}
void CHeadsetAudioLibrary::SetVirtual7ch1_OnOff(int on) {
    CallLocked<ext::PFN_Int>(entry::kSetVirtual7ch1OnOff, on);
}
void CHeadsetAudioLibrary::SetMicVolume(int volume) {
    CallLocked<ext::PFN_Int>(entry::kSetMicVolume, volume);
}
void CHeadsetAudioLibrary::SetSpeakerMasterVolume(int volume) {
    CallLocked<ext::PFN_Int>(entry::kSetSpeakerMasterVolume, volume);
}
void CHeadsetAudioLibrary::SetSpeakerChannelVolume(int left, int right) {
    CallLocked<ext::PFN_IntInt>(entry::kSetSpeakerChannelVolume, left, right);
}

// Each call takes and releases the lock by itself, so the eight steps are not one atomic unit and
// another thread's call may fall between them.
void CHeadsetAudioLibrary::SendLightSetUp() {
    PWM_SetConfig(1);
    PWM_SetRGB_ActionMode(1);
    PWM_SetRGB_ColorMode(0);
    PWM_SetRGB_Color(0, 255, 0);
    PWM_SetRGB_ColorSelect(0);
    PWM_SetRGB_Speed(15);
    PWM_SetSpeedUnit(1);
    PWM_SetRGB_Brightness(255);
}

void CHeadsetAudioLibrary::SendLightFrame(int red, int green, int blue, int level) {
    PWM_SetConfig(1);
    // Multiplies before dividing, since level / 256 alone would be 0 for levels below 256. Red 255
    // at level 128 gives 32640 / 256 = 127, and level 256 leaves the colour unchanged. Nothing is
    // clamped, so higher levels can exceed 255.
    PWM_SetRGB_Color(red * level / 256, green * level / 256, blue * level / 256);
}

}  // namespace device
