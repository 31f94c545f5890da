// The system's suspend and resume notices, taken from logind on the D-Bus system bus.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace win {

// Where logind announces a coming suspend (true) and the resume (false).
inline constexpr const char* kLogindBusName = "org.freedesktop.login1";
inline constexpr const char* kLogindPath = "/org/freedesktop/login1";
inline constexpr const char* kLogindManagerInterface = "org.freedesktop.login1.Manager";
inline constexpr const char* kPrepareForSleepMember = "PrepareForSleep";

// A system bus connection that listens for logind's PrepareForSleep(b) signal. Only a signal
// whose sender currently owns org.freedesktop.login1 counts: any client may emit a signal with
// logind's path and interface, and must not be able to put us to sleep. Without a system bus the
// object is inert and says so in ErrorText(); nothing else happens.
class SleepNotice {
  public:
    // Called on the listener's own thread, one notice at a time in arrival order.
    using Receiver = std::function<void(bool suspending)>;

    // Connects to the system bus (DBUS_SYSTEM_BUS_ADDRESS when set) and listens on a thread of
    // its own; the subscription is in place when this returns. Null only when memory runs out.
    [[nodiscard]] static std::unique_ptr<SleepNotice> Start(Receiver onNotice);

    // Stops and joins the listener.
    ~SleepNotice();
    SleepNotice(const SleepNotice&) = delete;
    SleepNotice& operator=(const SleepNotice&) = delete;

    // True while the system bus connection is up.
    [[nodiscard]] bool IsListening() const;
    // "operation: reason" of the last failure, empty when there was none.
    [[nodiscard]] std::string ErrorText() const;

  private:
    class Impl;
    explicit SleepNotice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Process-wide: a suspend notice is posted to this process's top-level windows as
// WM_POWERBROADCAST with PBT_APMSUSPEND, a resume as PBT_APMRESUMEAUTOMATIC. Returns whether a
// system bus is connected; without one nothing happens and no error is shown.
bool ConnectSleepNotice();
void DisconnectSleepNotice();

}  // namespace win
