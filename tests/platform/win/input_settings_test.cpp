// SystemParametersInfoW over the input settings seam.
#include "platform/win/input_settings.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "support/param_name.h"

namespace win {
namespace {

using Change = RecordingInputSettings::Change;

// Runs SystemParametersInfoW against a recording backend, so the tests can see which changes reach
// it without touching real input settings. InstallInputSettings swaps the backend for the whole
// process and hands back the one before, which the destructor puts back for the tests that follow.
// m_fake has to stay declared before m_previous, whose initializer installs it. Accepted calls are
// checked through the recorded changes and by reading the values back, refused ones by an empty
// record and the error code.
class InputSettings : public testing::Test {
  protected:
    std::shared_ptr<RecordingInputSettings> m_fake = std::make_shared<RecordingInputSettings>();
    std::shared_ptr<SystemInputSettings> m_previous = InstallInputSettings(m_fake);
    ~InputSettings() override { InstallInputSettings(m_previous); }
};

// The mouse speed travels as the pointer value itself, not as a number the pointer leads to, so it
// must not be dereferenced.
void* SpeedArgument(std::uintptr_t speed) {
    return reinterpret_cast<void*>(speed);
}

TEST_F(InputSettings, ChangesAreKeptAndRecordedInOrder) {
    int mouse[3] = {0, 0, 0};
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETKEYBOARDSPEED, 20, nullptr, SPIF_UPDATEINIFILE));
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETKEYBOARDDELAY, 2, nullptr, SPIF_UPDATEINIFILE));
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 400, nullptr, SPIF_UPDATEINIFILE));
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETMOUSE, 0, mouse, SPIF_SENDCHANGE));
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETMOUSESPEED, 0, SpeedArgument(15), SPIF_UPDATEINIFILE));
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, SPIF_UPDATEINIFILE));
    // The same setting a second time: both changes are recorded, and the later one is what the
    // read below returns.
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr,
                                      SPIF_UPDATEINIFILE));

    // Each entry holds the action, three numbers and the flags; actions with a single number leave
    // the other two at 0. WHEEL_PAGESCROLL has all its bits set, so it shows as -1 in a signed
    // number.
    const std::vector<Change> expected = {
        {SPI_SETKEYBOARDSPEED, {20, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETKEYBOARDDELAY, {2, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETDOUBLECLICKTIME, {400, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETMOUSE, {0, 0, 0}, SPIF_SENDCHANGE},
        {SPI_SETMOUSESPEED, {15, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETWHEELSCROLLLINES, {3, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETWHEELSCROLLLINES, {-1, 0, 0}, SPIF_UPDATEINIFILE},
    };
    EXPECT_EQ(m_fake->Changes(), expected);
    EXPECT_EQ(m_fake->DoubleClickTime(), 400u);

    DWORD keyboardSpeed = 0;
    int keyboardDelay = 0;
    // Starts away from the expected zeros: a call that wrote nothing would leave a sum of 27.
    int mouseOut[3] = {9, 9, 9};
    int mouseSpeed = 0;
    UINT wheel = 0;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &keyboardSpeed, 0));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &keyboardDelay, 0));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSE, 0, mouseOut, 0));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &mouseSpeed, 0));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheel, 0));
    EXPECT_EQ(keyboardSpeed, 20u);
    EXPECT_EQ(keyboardDelay, 2);
    EXPECT_EQ(mouseOut[0] + mouseOut[1] + mouseOut[2], 0);
    EXPECT_EQ(mouseSpeed, 15);
    EXPECT_EQ(wheel, WHEEL_PAGESCROLL);
}

struct Refused {
    const char* name;
    UINT action;
    UINT uiParam;
    void* pvParam;
};

class InputSettingsRefused : public InputSettings, public testing::WithParamInterface<Refused> {};

TEST_P(InputSettingsRefused, InvalidParameterAndNothingChanges) {
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(GetParam().action, GetParam().uiParam, GetParam().pvParam,
                                       SPIF_UPDATEINIFILE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The check comes before the backend, so a refused value must not even be recorded.
    EXPECT_TRUE(m_fake->Changes().empty());
}

// The numbers lie just outside the ranges: keyboard speed ends at 31, keyboard delay at 3, and
// mouse speed runs from 1 to 20. In MouseSpeedInUiParamOnly the 10 is in the wrong argument; the
// null pointer counts as speed 0 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputSettingsRefused,
    testing::Values(Refused{"KeyboardSpeedAbove31", SPI_SETKEYBOARDSPEED, 32, nullptr},
                    Refused{"KeyboardDelayAbove3", SPI_SETKEYBOARDDELAY, 4, nullptr},
                    Refused{"MouseSpeedZero", SPI_SETMOUSESPEED, 0, SpeedArgument(0)},
                    Refused{"MouseSpeedAbove20", SPI_SETMOUSESPEED, 0, SpeedArgument(21)},
                    Refused{"MouseSpeedInUiParamOnly", SPI_SETMOUSESPEED, 10, nullptr},
                    Refused{"SetMouseWithoutArray", SPI_SETMOUSE, 0, nullptr},
                    Refused{"GetWithoutPointer", SPI_GETMOUSESPEED, 0, nullptr},
                    Refused{"UnknownAction", 0x2000, 0, nullptr}),
    test_support::ParamName());

TEST(InputSettingsSeam, RefusingBackendGivesGenFailure) {
    // Overrides just the one setter, so the refusal can come only from the wheel setting.
    class Refusing final : public MemoryInputSettings {
        bool SetWheelScrollLines(UINT, UINT) override { return false; }
    };
    auto previous = InstallInputSettings(std::make_shared<Refusing>());
    SetLastError(0);
    // The value 5 is valid in itself, so the failure comes from the backend and gets a code of its
    // own, not ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 5, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    // This test does not use the fixture, so it has to put the earlier backend back itself.
    InstallInputSettings(previous);
}

TEST(InputSettingsSeam, WorkAreaIsThePrimaryMonitorsWorkArea) {
    RECT work{};
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(work, (RECT{0, 0, 1920, 1040}));
}

}  // namespace
}  // namespace win
