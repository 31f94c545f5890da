// Test fake of the settings channel: a device with settings and macro memory that records calls.
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "profile/settings_channel.h"

namespace profile::testing {

// Stands in for a device: session and transfer calls are logged in order through Record, while the
// two connection queries are not. Tests set the public fields to choose the outcome and then
// inspect the log and the memories.
class RecordingSettingsChannel : public ISettingsChannel {
  public:
    struct Call {
        win::BYTE command;
        win::WORD address;
        std::vector<win::BYTE> data;  // written bytes, or the length read as its size
    };

    bool connected = true;
    bool linkUp = true;
    // Only 1 counts as success. Another value is returned as it is and leaves the memory
    // untouched.
    int writeResult = 1;  // result of WriteSettings / WriteMacroData
    int readResult = 1;   // result of ReadSettings
    // Starts zeroed. Address plus length must stay within these 2048 bytes, as the copies do not
    // check it.
    std::array<win::BYTE, 2048> settingsMemory{};
    std::vector<win::BYTE> macroMemory;
    std::vector<Call> calls;

    bool IsConnected() const override { return connected; }
    bool IsLinkUp() override { return linkUp; }
    int BeginSession() override { return Record(0x01, 0, {}); }
    int EndSession() override { return Record(0x02, 0, {}); }
    int WriteSettings(const win::BYTE* data, win::WORD length, win::WORD address) override {
        // Logged before the outcome is decided, so a refused write still shows up in calls.
        Record(0x06, address, std::vector<win::BYTE>(data, data + length));
        if (writeResult == 1) {
            std::memcpy(settingsMemory.data() + address, data, length);
        }
        return connected ? writeResult : 0;
    }
    int ReadSettings(win::BYTE* out, win::WORD length, win::WORD address) override {
        Record(0x05, address, std::vector<win::BYTE>(length));
        if (!connected) {
            // A failed read leaves the caller's buffer as it was.
            return 0;
        }
        if (readResult == 1) {
            std::memcpy(out, settingsMemory.data() + address, length);
        }
        return readResult;
    }
    int WriteMacroData(const win::BYTE* data, win::WORD length) override {
        Record(0x15, 0, std::vector<win::BYTE>(data, data + length));
        if (writeResult == 1) {
            // Macro data has no address; each successful write replaces the whole content.
            macroMemory.assign(data, data + length);
        }
        return connected ? writeResult : 0;
    }

    std::vector<win::BYTE> Commands() const {
        std::vector<win::BYTE> commands;
        for (const Call& call : calls) {
            commands.push_back(call.command);
        }
        return commands;
    }

  private:
    // The result depends on the connection alone. The session calls return it, and the transfers
    // ignore it in favour of their own.
    int Record(win::BYTE command, win::WORD address, std::vector<win::BYTE> data) {
        calls.push_back({command, address, std::move(data)});
        return connected ? 1 : 0;
    }
};

}  // namespace profile::testing
