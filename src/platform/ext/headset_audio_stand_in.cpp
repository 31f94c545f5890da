// The headset audio library stand-in: its entry points and state.
#include "platform/ext/headset_audio_stand_in.h"

#include <algorithm>
#include <cstring>

namespace ext {

// Stands in for the headset audio library inside the process: it offers functions under the
// library's exported names, and these log their calls instead of driving a device. The functions
// are plain function pointers without a context argument, so they all reach their state through
// this one instance. One mutex guards the presence flag, search result, call log, observer and
// last surround configuration. HeadsetAudioStandInEntries builds the name table and
// RegisterHeadsetAudioStandIn registers it under the library's file name.
HeadsetAudioStandIn& HeadsetAudioStandIn::Instance() {
    static HeadsetAudioStandIn instance;
    return instance;
}

void HeadsetAudioStandIn::SetHeadsetPresent(bool present) {
    std::lock_guard lock(m_mutex);
    m_present = present;
}

bool HeadsetAudioStandIn::IsHeadsetPresent() const {
    std::lock_guard lock(m_mutex);
    return m_present;
}

// Overrides the presence flag for searches until Reset; SetHeadsetPresent then changes only what
// IsHeadsetPresent returns. The count is independent of the list, so a count above the number of
// devices can be played through.
void HeadsetAudioStandIn::SetSearchResult(int count,
                                          std::vector<std::pair<win::WORD, win::WORD>> devices) {
    std::lock_guard lock(m_mutex);
    m_searchOverride = true;
    m_searchCount = count;
    m_searchDevices = std::move(devices);
}

std::vector<HeadsetAudioCall> HeadsetAudioStandIn::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void HeadsetAudioStandIn::ClearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void HeadsetAudioStandIn::SetCallObserver(std::function<void(const HeadsetAudioCall&)> observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

Virtual7ch1Config HeadsetAudioStandIn::LastVirtual7ch1() const {
    std::lock_guard lock(m_mutex);
    return m_virtual7ch1;
}

void HeadsetAudioStandIn::Reset() {
    std::lock_guard lock(m_mutex);
    m_present = false;
    m_searchOverride = false;
    m_searchCount = 0;
    m_searchDevices.clear();
    m_calls.clear();
    m_observer = nullptr;
    m_virtual7ch1 = {};
}

// The observer is copied under the lock and called after its release, so it may call back into
// this object, for example Calls(), without deadlocking. A call already under way can therefore
// still reach an observer that another thread has just replaced or reset.
void HeadsetAudioStandIn::Record(HeadsetAudioCall call) {
    std::function<void(const HeadsetAudioCall&)> observer;
    {
        std::lock_guard lock(m_mutex);
        // The log is bounded: once full, it loses its oldest call for each new one.
        if (m_calls.size() == kCallLogSize)
            m_calls.erase(m_calls.begin());
        m_calls.push_back(call);
        observer = m_observer;
    }
    if (observer)
        observer(call);
}

void HeadsetAudioStandIn::FillSearchRecord(HeadsetSearchRecord* record) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<win::WORD, win::WORD>> devices;
    int count = 0;
    if (m_searchOverride) {
        devices = m_searchDevices;
        count = m_searchCount;
    } else if (m_present) {
        devices = {{kHeadsetVendorId, kHeadsetProductId}};
        count = 1;
    }
    // The count is narrowed to 16 bits, so 65537 would arrive as 1. It is not limited to the
    // slots, unlike the copy below.
    record->wCount = static_cast<win::WORD>(count);
    std::size_t filled = std::min(devices.size(), kHeadsetSearchSlots);
    for (std::size_t i = 0; i < filled; ++i) {
        record->wVendorIds[i] = devices[i].first;
        record->wProductIds[i] = devices[i].second;
    }
}

void HeadsetAudioStandIn::StoreVirtual7ch1(const Virtual7ch1Config& config) {
    std::lock_guard lock(m_mutex);
    m_virtual7ch1 = config;
}

namespace {

HeadsetAudioStandIn& State() {
    return HeadsetAudioStandIn::Instance();
}

int Search_Present_Device(HeadsetSearchRecord* record) {
    // Recording comes first, so a call with a null record is logged too. The observer also runs
    // before the search result is read, and a result it sets applies to this very search.
    State().Record({"DLL3S_Search_Present_Device", {}});
    if (record == nullptr)
        return 0;
    State().FillSearchRecord(record);
    return 1;
}

// One recording entry point per name and shape; `Name` is a string literal object.
template <const char* Name>
int IntById(int value, int id) {
    State().Record({Name, {value, id}});
    return 1;
}
template <const char* Name>
int ById(int id) {
    State().Record({Name, {id}});
    return 1;
}
template <const char* Name>
int Int(int value) {
    State().Record({Name, {value}});
    return 1;
}

int SetRGB_Color_ById(int index, int red, int green, int blue, int id) {
    State().Record({"DLL3S_PWM_SetRGB_Color_ById", {index, red, green, blue, id}});
    return 1;
}

int SetSpeakerChannelVolume(int left, int right) {
    State().Record({"DLL3S_SetSpeakerChannelVolume", {left, right}});
    return 1;
}

int SetVirtual7ch1(const Virtual7ch1Config* config) {
    // Recorded without arguments; the configuration is kept separately. It is stored after the
    // observer has run, so LastVirtual7ch1 still returns the previous one from within the
    // observer.
    State().Record({"DLL3S_SetVirtual7ch1", {}});
    if (config != nullptr)
        State().StoreVirtual7ch1(*config);
    return 1;
}

// Placeholder for names without a recorder: they resolve to a real address, but a call leaves no
// trace in the log.
int NotUsed() {
    return 0;
}

// A string literal can't be a template argument, but an array with static storage can. Each of
// these arrays thus yields its own function, which knows the name to record.
constexpr char kSetConfig[] = "DLL3S_PWM_SetConfig_ById";
constexpr char kActionMode[] = "DLL3S_PWM_SetRGB_ActionMode_ById";
constexpr char kColorMode[] = "DLL3S_PWM_SetRGB_ColorMode_ById";
constexpr char kColorSelect[] = "DLL3S_PWM_SetRGB_ColorSelect_ById";
constexpr char kSpeed[] = "DLL3S_PWM_SetRGB_Speed_ById";
constexpr char kSpeedUnit[] = "DLL3S_PWM_SetSpeedUnit_ById";
constexpr char kBrightness[] = "DLL3S_PWM_SetRGB_Brightness_ById";
constexpr char kSet3D[] = "DLL3S_Set3D_OnOff_ById";
constexpr char kConfig3D[] = "DLL3S_Config3D_ById";
constexpr char kSoundField[] = "DLL3S_SetSoundField";
constexpr char kSoundFieldOnOff[] = "DLL3S_SetSoundField_OnOff";
constexpr char kEncOnOff[] = "DLL3S_SetEncOnOff";
constexpr char kVirtualOnOff[] = "DLL3S_SetVirtual7ch1_OnOff";
constexpr char kMicVolume[] = "DLL3S_SetMicVolume";
constexpr char kMasterVolume[] = "DLL3S_SetSpeakerMasterVolume";

// Erases the signature, so whoever resolves the entry must cast it back to the matching shape
// before calling it.
template <typename F>
win::FARPROC Proc(F f) {
    return reinterpret_cast<win::FARPROC>(f);
}

}  // namespace

win::ModuleEntries HeadsetAudioStandInEntries(const std::vector<std::string>& leaveOut) {
    win::ModuleEntries entries;
    // The order matters: every exported name first gets the placeholder, the recorders then
    // replace theirs, and the names to leave out go last, so that a recorded entry can be made
    // missing as well.
    for (const char* name : kHeadsetAudioEntryNames)
        entries[name] = Proc(&NotUsed);
    entries["DLL3S_Search_Present_Device"] = Proc(&Search_Present_Device);
    entries[kSetConfig] = Proc(&IntById<kSetConfig>);
    entries[kActionMode] = Proc(&IntById<kActionMode>);
    entries[kColorMode] = Proc(&IntById<kColorMode>);
    entries[kColorSelect] = Proc(&IntById<kColorSelect>);
    entries[kSpeed] = Proc(&IntById<kSpeed>);
    entries[kSpeedUnit] = Proc(&IntById<kSpeedUnit>);
    entries[kBrightness] = Proc(&IntById<kBrightness>);
    entries[kSet3D] = Proc(&IntById<kSet3D>);
    entries[kConfig3D] = Proc(&ById<kConfig3D>);
    entries[kSoundField] = Proc(&Int<kSoundField>);
    entries[kSoundFieldOnOff] = Proc(&Int<kSoundFieldOnOff>);
    entries[kEncOnOff] = Proc(&Int<kEncOnOff>);
    entries[kVirtualOnOff] = Proc(&Int<kVirtualOnOff>);
    entries[kMicVolume] = Proc(&Int<kMicVolume>);
    entries[kMasterVolume] = Proc(&Int<kMasterVolume>);
    entries["DLL3S_PWM_SetRGB_Color_ById"] = Proc(&SetRGB_Color_ById);
    entries["DLL3S_SetSpeakerChannelVolume"] = Proc(&SetSpeakerChannelVolume);
    entries["DLL3S_SetVirtual7ch1"] = Proc(&SetVirtual7ch1);
    for (const std::string& name : leaveOut)
        entries.erase(name);
    return entries;
}

bool RegisterHeadsetAudioStandIn() {
    return win::RegisterModule(kHeadsetAudioLibraryName, HeadsetAudioStandInEntries());
}

}  // namespace ext
