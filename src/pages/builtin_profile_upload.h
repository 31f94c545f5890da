// Prepares the game-mode upload of the built-in keyboard (node 0, 25-byte records at slot x 25)
// and mouse (node 1, 69-byte records at slot x 128) from the game modes' profile files, updating
// the main window's images of the slots written. Interface thread; nothing is sent here.
#pragma once

#include "pages/builtin_device_images.h"
#include "profile/settings_records.h"

namespace pages {

struct BuiltinUploadRequest {
    int slot = 0;
    bool all = false;     // every hardware game mode into its slot; `slot` is only checked
    int selectedGm = 0;   // the selected game mode, the device's current-profile byte
    GameModeFiles files;  // also the hardware game-mode count
};

enum class PrepareStatus {
    kReady,
    kRefused,    // the slot is neither a hardware game mode nor 5..9
    kNoProfile,  // a profile file to write (or the special list) cannot be read
};

struct PreparedUpload {
    PrepareStatus status = PrepareStatus::kRefused;
    ProfileUpload upload;
};

// The keyboard's record of a profile node: bytes 23 and 24 carry the key repeat, byte 5 keeps
// the multicolour flag in every mode, byte 0 is the selected game mode.
profile::KeyboardSettingsRecord BuiltinKeyboardRecord(const Json::Value& node, int selectedGm);
// The mouse's record of a profile node (byte 0 is 0).
profile::MouseSettingsRecord BuiltinMouseRecord(const Json::Value& node,
                                                const profile::MouseRecordExtras& extras);

PreparedUpload PrepareKeyboardUpload(const profile::CJsonFile& file,
                                     const BuiltinUploadRequest& request,
                                     BuiltinDeviceImages& images);
PreparedUpload PrepareMouseUpload(const profile::CJsonFile& file,
                                  const BuiltinUploadRequest& request,
                                  const profile::MouseRecordExtras& extras,
                                  BuiltinDeviceImages& images);

}  // namespace pages
