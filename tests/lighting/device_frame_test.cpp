// The device frame bytes and the light setting loader's engine side.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "light_test_support.h"
#include "lighting/device_frame.h"
#include "lighting/keyboard_tables.h"
#include "lighting/light_loader.h"

namespace lighting {
namespace {

// Each colour byte is multiplied by the LED's level and shifted right by 8, so the result is
// truncated and full colour at full level gives 254, not 255.
TEST(DeviceFrame, KeyboardLedsGoToTheirPositionsScaledByTheirLevel) {
    LightFrame frame{kKeyboardLeds};
    frame.Fill(LedColor{255, 128, 2, 255});
    frame.Set(0, LedColor{200, 100, 50, 128});
    std::array<BYTE, kKeyboardFrameBytes> bytes{};
    // The array starts out non-zero so that the zero checks below prove BuildDeviceFrame clears
    // positions it has no LED for, instead of leaving the caller's bytes there.
    bytes.fill(0xEE);
    BuildDeviceFrame(frame, g_KbLedPositions, bytes);
    // LED 0 -> position 1: 200 × 128 >> 8 = 100 ...
    EXPECT_EQ(bytes[3], 100);
    EXPECT_EQ(bytes[4], 50);
    EXPECT_EQ(bytes[5], 25);
    // Position 0 and the positions no LED names stay 0.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[3 * 14], 0);
    // LED 125 -> position 116: 255 × 255 >> 8 = 254.
    EXPECT_EQ(bytes[3 * 116], 254);
    // 128 × 255 >> 8 = 127 and 2 × 255 >> 8 = 1, both rounded down.
    EXPECT_EQ(bytes[3 * 116 + 1], 127);
    EXPECT_EQ(bytes[3 * 116 + 2], 1);
}

TEST(DeviceFrame, UnplacedKeyboardLedsAreTheOnesOutsideTheKeyMatrix) {
    std::set<int> unplaced;
    for (int led = 0; led < kKeyboardLeds; ++led) {
        if (g_KbLedPositions[static_cast<std::size_t>(led)] == kNoKeyboardPosition)
            unplaced.insert(led);
    }
    // These 17 LEDs are written out rather than computed from the key matrix, so a change to the
    // position table has to be carried over here by hand.
    EXPECT_EQ(unplaced, (std::set<int>{16, 17, 18, 19, 20, 62, 79, 80, 81, 82, 83, 100, 101, 102,
                                       103, 104, 106}));
}

TEST(DeviceFrame, MouseLedThirteenWinsPositionThirteenAndSmallDevicesMapOneToOne) {
    LightFrame mouse{kMouseLeds};
    // LEDs 12 and 13 share position 13. They get different pure colours so the bytes tell which
    // one was kept: red would show in byte 39, green in byte 40.
    mouse.Set(12, LedColor{255, 0, 0, 255});
    mouse.Set(13, LedColor{0, 255, 0, 255});
    mouse.Set(24, LedColor{255, 255, 255, 255});
    std::array<BYTE, kMouseFrameBytes> bytes{};
    BuildDeviceFrame(mouse, g_MsLedPositions, bytes);
    EXPECT_EQ(bytes[3 * 13], 0);
    EXPECT_EQ(bytes[3 * 13 + 1], 254);
    EXPECT_EQ(bytes[3 * 12 + 0], 0);  // position 12 stays 0
    // LED 12 was overwritten and LED 24 has no position: one byte lit in all.
    EXPECT_EQ(std::count_if(bytes.begin(), bytes.end(), [](BYTE b) { return b != 0; }), 1);
    // The pad sends LEDs 0-7 of its 15.
    LightFrame pad{15};
    pad.Fill(LedColor{255, 255, 255, 255});
    std::array<BYTE, kMousePadFrameBytes> padBytes{};
    // With an empty position table LED i goes to position i. Byte 23 is the blue of LED 7 (3 × 7 +
    // 2).
    BuildDeviceFrame(pad, {}, padBytes);
    EXPECT_EQ(padBytes[23], 254);
}

TEST(LightLoader, ReadsTheDevicesSettingClampedAndWithoutDirectionForTheSmallDevices) {
    Json::Value document;
    Json::Value& light = document["Device"][2]["LightInfo"];
    light["SelectItem"] = 7;  // pad: between built-in and custom
    light["Light"] = 3;
    light["Speed"] = 2;
    light["Direction"] = true;
    light["MultiColor"] = true;
    light["Red"] = 9;
    // The setting is copied to element 0 so both devices read identical input. JsonCpp keeps array
    // elements in a map, so adding this one leaves the reference into element 2 valid.
    document["Device"][0]["LightInfo"] = light;
    const LightInfoRecord pad = ReadDeviceLightSetting(document, 2, LightDevice::kMousePad);
    // The limit depends on the device: 7 drops to 5 for the pad, while the keyboard below keeps
    // it.
    EXPECT_EQ(pad.byEffect, 5);
    EXPECT_EQ(pad.byDirection, 0);
    EXPECT_EQ(pad.byMultiColor, 1);
    EXPECT_EQ(pad.byRed, 9);
    const LightInfoRecord keyboard = ReadDeviceLightSetting(document, 0, LightDevice::kKeyboard);
    EXPECT_EQ(keyboard.byEffect, 7);
    EXPECT_EQ(keyboard.byDirection, 1);
    // A node without "LightInfo": effect 0 at the dimmest level, black.
    const LightInfoRecord missing = ReadDeviceLightSetting(document, 4, LightDevice::kHub);
    // Index 4 lies past the array's last element, 2.
    EXPECT_EQ(missing.byEffect, 0);
    EXPECT_EQ(missing.byBrightness, 0);
}

TEST(LightLoader, KeyboardBuffersClearOnlyForANewEffectButSeedsComeEveryTime) {
    LightInfoRecord shared;
    LightFrame frame{kKeyboardLeds};
    SharedHueCounter hue;
    // The engine is built on the same record that is later passed to ApplyKeyboardLightSetting.
    KeyboardEffects keyboard{shared, frame, hue};
    LightInfoRecord loaded;
    loaded.byEffect = KB_LIGHT_RIPPLE;
    loaded.byBrightness = 3;
    ApplyKeyboardLightSetting(keyboard, shared, loaded);
    EXPECT_EQ(keyboard.GetKeyHue(0), 33);  // key-rainbow seed
    // The glow is set after the first load, so only the later loads can clear it: the repeated
    // effect keeps 200, the changed one resets it to 0.
    keyboard.SetKeyGlow(5, 200);
    ApplyKeyboardLightSetting(keyboard, shared, loaded);  // same effect: nothing cleared
    EXPECT_EQ(keyboard.GetKeyGlow(5), 200);
    loaded.byEffect = KB_LIGHT_AUTO_RIPPLE;
    ApplyKeyboardLightSetting(keyboard, shared, loaded);
    EXPECT_EQ(keyboard.GetKeyGlow(5), 0);
    EXPECT_EQ(keyboard.GetWavePlaneColumn(0, 9), 0x40);
    EXPECT_EQ(LoadLightInfo(shared).byEffect, KB_LIGHT_AUTO_RIPPLE);
}

}  // namespace
}  // namespace lighting
