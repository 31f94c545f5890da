// SystemParametersInfoW over the input settings seam; the in-memory and recording settings.
#include "platform/win/input_settings.h"

#include <cstdint>

#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/screen_metrics.h"

namespace win {

namespace {

// The process-wide slot for the settings in use. The mutex guards only the pointer; the object
// behind it is called without this lock and has to do its own locking, as MemoryInputSettings
// does. The slot starts filled and InstallInputSettings replaces null, so the pointer can be used
// without a check.
struct InstalledSettings {
    std::mutex mutex;
    std::shared_ptr<SystemInputSettings> settings = std::make_shared<MemoryInputSettings>();
};

InstalledSettings& TheInstalledSettings() {
    static InstalledSettings* installed =
        new InstalledSettings;  // never destroyed: one-shot threads may run late
    return *installed;
}

// Hands out a shared owner rather than a reference, so a call in progress keeps its settings alive
// even when InstallInputSettings swaps them out meanwhile.
std::shared_ptr<SystemInputSettings> Current() {
    InstalledSettings& installed = TheInstalledSettings();
    std::lock_guard lock(installed.mutex);
    return installed.settings;
}

BOOL FailSetting(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// On success the thread's last error is left as it was.
BOOL Applied(bool ok) {
    return ok ? TRUE : FailSetting(ERROR_GEN_FAILURE);
}

// T has to be the type the caller's buffer really holds, since the untyped pointer is cast to it
// and sizeof(T) bytes are written. Call sites therefore name T explicitly instead of letting it
// follow from the value.
template <typename T>
BOOL Store(void* out, T value) {
    if (out == nullptr) {
        return FailSetting(ERROR_INVALID_PARAMETER);
    }
    *static_cast<T*>(out) = value;
    return TRUE;
}

}  // namespace

// Stores whatever it is given: the range check sits in SystemParametersInfoW, so a direct caller
// has to keep to 0..31 itself.
bool MemoryInputSettings::SetKeyboardSpeed(UINT speed, UINT /*flags*/) {
    std::lock_guard lock(m_mutex);
    m_keyboardSpeed = speed;
    return true;
}

UINT MemoryInputSettings::KeyboardSpeed() const {
    std::lock_guard lock(m_mutex);
    return m_keyboardSpeed;
}

bool MemoryInputSettings::SetKeyboardDelay(UINT delay, UINT /*flags*/) {
    std::lock_guard lock(m_mutex);
    m_keyboardDelay = delay;
    return true;
}

UINT MemoryInputSettings::KeyboardDelay() const {
    std::lock_guard lock(m_mutex);
    return m_keyboardDelay;
}

bool MemoryInputSettings::SetDoubleClickTime(UINT ms, UINT /*flags*/) {
    std::lock_guard lock(m_mutex);
    m_doubleClickTime = ms;
    return true;
}

UINT MemoryInputSettings::DoubleClickTime() const {
    std::lock_guard lock(m_mutex);
    return m_doubleClickTime;
}

bool MemoryInputSettings::SetMouse(const MouseParameters& mouse, UINT /*flags*/) {
    std::lock_guard lock(m_mutex);
    m_mouse = mouse;
    return true;
}

// Copies all three numbers under one lock, so a reader never gets a mix of two SetMouse calls.
MouseParameters MemoryInputSettings::Mouse() const {
    std::lock_guard lock(m_mutex);
    return m_mouse;
}

bool MemoryInputSettings::SetMouseSpeed(UINT speed, UINT /*flags*/) {
    std::lock_guard lock(m_mutex);
    m_mouseSpeed = speed;
    return true;
}

UINT MemoryInputSettings::MouseSpeed() const {
    std::lock_guard lock(m_mutex);
    return m_mouseSpeed;
}

bool MemoryInputSettings::SetWheelScrollLines(UINT lines, UINT /*flags*/) {
    std::lock_guard lock(m_mutex);
    m_wheelLines = lines;
    return true;
}

UINT MemoryInputSettings::WheelScrollLines() const {
    std::lock_guard lock(m_mutex);
    return m_wheelLines;
}

// Uses its own mutex, released on return and so before the base setter takes m_mutex; the two are
// never held together.
void RecordingInputSettings::Record(UINT action, MouseParameters values, UINT flags) {
    std::lock_guard lock(m_recordMutex);
    m_changes.push_back(Change{action, values, flags});
}

bool RecordingInputSettings::SetKeyboardSpeed(UINT speed, UINT flags) {
    Record(SPI_SETKEYBOARDSPEED, {static_cast<int>(speed), 0, 0}, flags);
    // The qualified name bypasses virtual dispatch; an unqualified call would come back to this
    // override and recurse without end.
    return MemoryInputSettings::SetKeyboardSpeed(speed, flags);
}

bool RecordingInputSettings::SetKeyboardDelay(UINT delay, UINT flags) {
    Record(SPI_SETKEYBOARDDELAY, {static_cast<int>(delay), 0, 0}, flags);
    return MemoryInputSettings::SetKeyboardDelay(delay, flags);
}

bool RecordingInputSettings::SetDoubleClickTime(UINT ms, UINT flags) {
    Record(SPI_SETDOUBLECLICKTIME, {static_cast<int>(ms), 0, 0}, flags);
    return MemoryInputSettings::SetDoubleClickTime(ms, flags);
}

bool RecordingInputSettings::SetMouse(const MouseParameters& mouse, UINT flags) {
    Record(SPI_SETMOUSE, mouse, flags);
    return MemoryInputSettings::SetMouse(mouse, flags);
}

bool RecordingInputSettings::SetMouseSpeed(UINT speed, UINT flags) {
    Record(SPI_SETMOUSESPEED, {static_cast<int>(speed), 0, 0}, flags);
    return MemoryInputSettings::SetMouseSpeed(speed, flags);
}

bool RecordingInputSettings::SetWheelScrollLines(UINT lines, UINT flags) {
    // The record holds signed ints, so a count above INT_MAX shows up negative: 0xFFFFFFFF is
    // recorded as -1, while the base class keeps the unsigned value.
    Record(SPI_SETWHEELSCROLLLINES, {static_cast<int>(lines), 0, 0}, flags);
    return MemoryInputSettings::SetWheelScrollLines(lines, flags);
}

std::vector<RecordingInputSettings::Change> RecordingInputSettings::Changes() const {
    std::lock_guard lock(m_recordMutex);
    return m_changes;
}

std::shared_ptr<SystemInputSettings> InstallInputSettings(
    std::shared_ptr<SystemInputSettings> settings) {
    if (!settings) {
        settings = std::make_shared<MemoryInputSettings>();
    }
    InstalledSettings& installed = TheInstalledSettings();
    std::lock_guard lock(installed.mutex);
    // After the swap the parameter holds the previous settings, so returning it passes their
    // ownership to the caller and they are not destroyed under the lock.
    std::swap(installed.settings, settings);
    return settings;
}

BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni) {
    // Taken once, so the whole call works on one settings object.
    const std::shared_ptr<SystemInputSettings> settings = Current();
    switch (action) {
        case SPI_GETKEYBOARDSPEED:
            return Store<DWORD>(pvParam, settings->KeyboardSpeed());
        case SPI_SETKEYBOARDSPEED:
            // The parameter is unsigned, so this one comparison also refuses a negative argument:
            // -1 arrives as 4294967295.
            if (uiParam > 31) {
                return FailSetting(ERROR_INVALID_PARAMETER);
            }
            return Applied(settings->SetKeyboardSpeed(uiParam, winIni));
        case SPI_GETKEYBOARDDELAY:
            return Store<int>(pvParam, static_cast<int>(settings->KeyboardDelay()));
        case SPI_SETKEYBOARDDELAY:
            if (uiParam > 3) {
                return FailSetting(ERROR_INVALID_PARAMETER);
            }
            return Applied(settings->SetKeyboardDelay(uiParam, winIni));
        case SPI_SETDOUBLECLICKTIME:
            return Applied(settings->SetDoubleClickTime(uiParam, winIni));
        case SPI_GETMOUSE:
            return Store<MouseParameters>(pvParam, settings->Mouse());
        case SPI_SETMOUSE: {
            if (pvParam == nullptr) {
                return FailSetting(ERROR_INVALID_PARAMETER);
            }
            // The caller's buffer must hold three ints, in the order of MouseParameters.
            const int* values = static_cast<const int*>(pvParam);
            return Applied(settings->SetMouse({values[0], values[1], values[2]}, winIni));
        }
        case SPI_GETMOUSESPEED:
            return Store<int>(pvParam, static_cast<int>(settings->MouseSpeed()));
        case SPI_SETMOUSESPEED: {
            // The speed travels in the pointer argument itself.
            const auto speed = reinterpret_cast<std::uintptr_t>(pvParam);
            // Checked at pointer width, before the cast to UINT: on a 64-bit build 0x100000005 is
            // refused here, whereas narrowing first would turn it into 5. A null pointer counts as
            // speed 0 and is refused too.
            if (speed < 1 || speed > 20) {
                return FailSetting(ERROR_INVALID_PARAMETER);
            }
            return Applied(settings->SetMouseSpeed(static_cast<UINT>(speed), winIni));
        }
        case SPI_GETWHEELSCROLLLINES:
            return Store<UINT>(pvParam, settings->WheelScrollLines());
        case SPI_SETWHEELSCROLLLINES:
            return Applied(settings->SetWheelScrollLines(uiParam, winIni));
        case SPI_GETWORKAREA:
            // The one action answered from the screen metrics instead of the installed settings.
            return Store<RECT>(pvParam, PrimaryWorkArea());
        default:
            return FailSetting(ERROR_INVALID_PARAMETER);
    }
}

}  // namespace win
