// The system's keyboard and pointer settings behind a seam, reached through SystemParametersInfoW.
// Until the X11 backend exists the process keeps the values in memory.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/types.h"

namespace win {

// SPI_GETMOUSE / SPI_SETMOUSE: first threshold, second threshold, acceleration.
using MouseParameters = std::array<int, 3>;

// Every setter gets the call's SPIF_ flags and returns false when the system refused the value.
// Values reach the interface already checked against their ranges.
class SystemInputSettings {
  public:
    virtual ~SystemInputSettings() = default;
    virtual bool SetKeyboardSpeed(UINT speed, UINT flags) = 0;  // 0..31
    virtual UINT KeyboardSpeed() const = 0;
    virtual bool SetKeyboardDelay(UINT delay, UINT flags) = 0;  // 0..3
    virtual UINT KeyboardDelay() const = 0;
    virtual bool SetDoubleClickTime(UINT ms, UINT flags) = 0;
    virtual bool SetMouse(const MouseParameters& mouse, UINT flags) = 0;
    virtual MouseParameters Mouse() const = 0;
    virtual bool SetMouseSpeed(UINT speed, UINT flags) = 0;  // 1..20
    virtual UINT MouseSpeed() const = 0;
    virtual bool SetWheelScrollLines(UINT lines, UINT flags) = 0;  // or WHEEL_PAGESCROLL
    virtual UINT WheelScrollLines() const = 0;
};

// Keeps the values, starting from the usual desktop defaults.
class MemoryInputSettings : public SystemInputSettings {
  public:
    bool SetKeyboardSpeed(UINT speed, UINT flags) override;
    UINT KeyboardSpeed() const override;
    bool SetKeyboardDelay(UINT delay, UINT flags) override;
    UINT KeyboardDelay() const override;
    bool SetDoubleClickTime(UINT ms, UINT flags) override;
    [[nodiscard]] UINT DoubleClickTime() const;
    bool SetMouse(const MouseParameters& mouse, UINT flags) override;
    MouseParameters Mouse() const override;
    bool SetMouseSpeed(UINT speed, UINT flags) override;
    UINT MouseSpeed() const override;
    bool SetWheelScrollLines(UINT lines, UINT flags) override;
    UINT WheelScrollLines() const override;

  private:
    mutable std::mutex m_mutex;
    UINT m_keyboardSpeed = 31;
    UINT m_keyboardDelay = 1;
    UINT m_doubleClickTime = 500;
    MouseParameters m_mouse{6, 10, 1};
    UINT m_mouseSpeed = 10;
    UINT m_wheelLines = 3;
};

// Keeps the values and records each change in order (the SPI_SET action, its value or values,
// the flags), so tests can check which value came last.
class RecordingInputSettings final : public MemoryInputSettings {
  public:
    struct Change {
        UINT action = 0;
        MouseParameters values{};  // a single value is values[0]
        UINT flags = 0;
        friend bool operator==(const Change&, const Change&) = default;
    };

    bool SetKeyboardSpeed(UINT speed, UINT flags) override;
    bool SetKeyboardDelay(UINT delay, UINT flags) override;
    bool SetDoubleClickTime(UINT ms, UINT flags) override;
    bool SetMouse(const MouseParameters& mouse, UINT flags) override;
    bool SetMouseSpeed(UINT speed, UINT flags) override;
    bool SetWheelScrollLines(UINT lines, UINT flags) override;

    [[nodiscard]] std::vector<Change> Changes() const;

  private:
    void Record(UINT action, MouseParameters values, UINT flags);

    mutable std::mutex m_recordMutex;
    std::vector<Change> m_changes;
};

// Installs the process's input settings and returns the previous ones; null installs fresh
// in-memory settings.
std::shared_ptr<SystemInputSettings> InstallInputSettings(
    std::shared_ptr<SystemInputSettings> settings);

// SPI_GET/SETKEYBOARDSPEED, SPI_GET/SETKEYBOARDDELAY, SPI_SETDOUBLECLICKTIME, SPI_GET/SETMOUSE,
// SPI_GET/SETMOUSESPEED (the new speed passed in pvParam itself), SPI_GET/SETWHEELSCROLLLINES and
// SPI_GETWORKAREA. FALSE with ERROR_INVALID_PARAMETER for another action, a value out of range or
// a missing pointer; FALSE with ERROR_GEN_FAILURE when the system refused the value.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);

}  // namespace win
