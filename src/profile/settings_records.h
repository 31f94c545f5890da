// The settings records a device keeps per profile in its settings memory, built from a profile.
#pragma once

#include <array>
#include <vector>

#include "platform/win/types.h"
#include "profile/profile_records.h"

namespace profile {

using KeyboardSettingsRecord = std::array<BYTE, 25>;
using MouseSettingsRecord = std::array<BYTE, 74>;
using PadSettingsRecord = std::array<BYTE, 21>;

// Distance between the records of two profile slots in the settings memory.
constexpr WORD kKeyboardRecordStride = 25;
constexpr WORD kMouseRecordStride = 128;
constexpr WORD kPadRecordStride = 64;
// The main window writes its built-in mouse's records as the first bytes of the layout only.
constexpr std::size_t kBuiltinMouseRecordLength = 69;

// A run of bytes inside a settings record.
struct RecordBytes {
    WORD offset = 0;
    WORD length = 0;
};
// Bytes 66-67 of a mouse record: the sensor calibration the mouse measured itself.
constexpr RecordBytes kMouseCalibrationResult{66, 2};
// Bytes 59-68 of a mouse record, which a change made on the built-in mouse's tab does not own:
// the hardware game-mode count, the screen size and the chosen calibration that the whole-profile
// upload puts there, the sensor's calibration result, and the reserved byte after it.
constexpr RecordBytes kMouseRecordTail{59, 10};

// Built-in light effects per device kind; a higher effect goes to the device as 0.
constexpr int kKeyboardBuiltinEffectCount = 16;
constexpr int kMouseBuiltinEffectCount = 9;
constexpr int kPadBuiltinEffectCount = 10;
constexpr BYTE kStaticLightEffect = 1;

// The profile colour (ARGB) until a game mode hands one to the page.
constexpr win::DWORD kDefaultProfileColor = 0xFF0099FF;

enum class SettingsRecordKind { Keyboard, Mouse, Pad };

// Offset of slot `slot`'s record; 0 for a device that keeps a single profile.
WORD SettingsRecordOffset(SettingsRecordKind kind, int slot, bool multiProfile);

// 25 bytes: profile byte, light (effect 16 and above as 0, speed as 2 - speed, no multicolour
// with the static effect 1), "WFlag", "Key6Flag", "WinFlag", "PollingRate" in bytes 19 to 22.
// With `withRepeat` (the main window's built-in keyboard) "Repeat" and "RepeatDelay" fill bytes
// 23 and 24, which are 0 otherwise.
KeyboardSettingsRecord BuildKeyboardSettingsRecord(BYTE profileByte, const LightInfoRecord& light,
                                                   const KeyboardSystemStages& stages,
                                                   bool withRepeat = false);

// Values of the mouse record that the caller gives rather than the profile.
struct MouseRecordExtras {
    BYTE byHardwareModeCount = 0;                      // byte 59
    WORD wScreenWidth = 0;                             // bytes 60-61
    WORD wScreenHeight = 0;                            // bytes 62-63
    win::DWORD dwProfileColor = kDefaultProfileColor;  // ARGB; red, green, blue in 71-73
};

// 74 bytes: profile byte, light (effect 9 and above as 0), report-rate index, active stage,
// five DPI stages from byte 14 (a missing stage as nine zero bytes), the extras, and the
// calibration values of the first selected "CorrectInfo" entry in bytes 64 and 65.
MouseSettingsRecord BuildMouseSettingsRecord(BYTE profileByte, const LightInfoRecord& light,
                                             const MouseSystemStages& stages,
                                             const std::vector<DPIStageRecord>& dpiStages,
                                             int activeStage,
                                             const std::vector<CorrectInfoRecord>& correctInfo,
                                             const MouseRecordExtras& extras);

// 21 bytes: profile byte and light (effect 10 and above as 0).
PadSettingsRecord BuildPadSettingsRecord(BYTE profileByte, const LightInfoRecord& light);

// Records carry the speed as 2 - speed; the same turn gives the speed back (out of range as 0).
BYTE InvertSpeed(BYTE speed);

// Writes the light setting into bytes 1 to 8 of a record as the devices store it (speed as
// 2 - speed), values as they are.
void PutLightInfo(const LightInfoRecord& light, BYTE* record);

// The light setting in bytes 1 to 8 of a record as ReadSettingsRecord returns it (byte 3 already
// turned back into the speed).
LightInfoRecord LightInfoFromSettingsRecord(const BYTE* record);

}  // namespace profile
