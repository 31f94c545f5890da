// The session input settings a profile applies: clamped to what the system takes, in the order
// they were made.
#include "platform/win/system_input_changes.h"

#include <gtest/gtest.h>

#include "platform/win/constants.h"
#include "platform/win/input_settings.h"

namespace win {
namespace {

using Change = RecordingInputSettings::Change;

// Swaps a recording fake in for the input settings service, calls the setters and compares the
// changes the fake has logged. The fake is built first because the initializer of m_previous
// installs it; the destructor puts the earlier service back so later tests do not see the fake.
class SystemInputChanges : public testing::Test {
  protected:
    std::shared_ptr<RecordingInputSettings> m_fake = std::make_shared<RecordingInputSettings>();
    std::shared_ptr<SystemInputSettings> m_previous = InstallInputSettings(m_fake);
    ~SystemInputChanges() override { InstallInputSettings(m_previous); }
};

TEST_F(SystemInputChanges, ValuesAreClampedBeforeTheyReachTheSystem) {
    SetSystemMouseSpeed(0);
    // 25 is cut to the upper limit 20, just as 0 above is raised to 1.
    SetSystemMouseSpeed(25);
    SetSystemMouseSpeed(20);
    SetSystemKeyboardSpeed(40);
    SetSystemKeyboardDelay(9);
    SetSystemDoubleClickTime(0);
    // WHEEL_PAGESCROLL is the largest UINT, so it shows up as -1 in the signed value recorded.
    SetSystemWheelLines(WHEEL_PAGESCROLL);
    const std::vector<Change> expected = {
        {SPI_SETMOUSESPEED, {1, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETMOUSESPEED, {20, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETMOUSESPEED, {20, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETKEYBOARDSPEED, {31, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETKEYBOARDDELAY, {3, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETDOUBLECLICKTIME, {1, 0, 0}, SPIF_UPDATEINIFILE},
        {SPI_SETWHEELSCROLLLINES, {-1, 0, 0}, SPIF_UPDATEINIFILE},
    };
    EXPECT_EQ(m_fake->Changes(), expected);
}

TEST_F(SystemInputChanges, PointerPrecisionTurnsOnlyTheAcceleration) {
    m_fake->SetMouse({6, 10, 1}, 0);
    SetSystemPointerPrecision(2);  // not a flag: nothing changes
    SetSystemPointerPrecision(0);
    const std::vector<Change> changes = m_fake->Changes();
    // The SetMouse call above is logged as entry 0 and the call with 2 logs nothing, so entry 1
    // comes from the call with 0.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], (Change{SPI_SETMOUSE, {6, 10, 0}, SPIF_SENDCHANGE}));
}

}  // namespace
}  // namespace win
