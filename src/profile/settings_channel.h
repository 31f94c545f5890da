// The command-channel calls through which settings records and macro buffers reach a device.
#pragma once

#include "platform/win/types.h"

namespace profile {

// What the record writes and reads need of a device's command channel. The channel implements it
// (or a thin adapter forwards to it); tests use a recording fake. Results are the channel's:
// 1 success, 0 nothing done (not connected, suspended, no reply), negative codes for faults.
class ISettingsChannel {
  public:
    virtual ~ISettingsChannel() = default;

    // The device's interface is open.
    virtual bool IsConnected() const = 0;
    // True at once for a wired device; through the receiver, whether a device is linked.
    virtual bool IsLinkUp() = 0;

    virtual int BeginSession() = 0;  // command 0x01
    virtual int EndSession() = 0;    // command 0x02
    // Command 0x06: `length` bytes into the settings memory at `address`.
    virtual int WriteSettings(const win::BYTE* data, win::WORD length, win::WORD address) = 0;
    // Command 0x05: `length` bytes of the settings memory at `address`.
    virtual int ReadSettings(win::BYTE* out, win::WORD length, win::WORD address) = 0;
    // Command 0x15: the macro memory from offset 0.
    virtual int WriteMacroData(const win::BYTE* data, win::WORD length) = 0;
};

}  // namespace profile
