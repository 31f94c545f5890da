// A plain D-Bus client for tests: plays a system service (owns a name, emits its signals) or an
// impostor on a test's private bus.
#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace win::testing_support {

class BusClient {
  public:
    explicit BusClient(const std::string& address) {
        if (sd_bus_new(&m_bus) < 0) {
            m_bus = nullptr;
            return;
        }
        if (sd_bus_set_address(m_bus, address.c_str()) < 0 || sd_bus_set_bus_client(m_bus, 1) < 0 ||
            sd_bus_start(m_bus) < 0) {
            m_bus = sd_bus_close_unref(m_bus);
        }
    }
    ~BusClient() { sd_bus_close_unref(m_bus); }
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    [[nodiscard]] bool Connected() const { return m_bus != nullptr; }

    // Takes a well-known name; true once the bus confirmed it.
    bool OwnName(const char* name) {
        return m_bus != nullptr && sd_bus_request_name(m_bus, name, 0) >= 0;
    }

    bool ReleaseName(const char* name) {
        return m_bus != nullptr && sd_bus_release_name(m_bus, name) >= 0;
    }

    // Emits a signal with one boolean argument, then waits until the bus has routed it (a round
    // trip to the bus, which handles one connection's messages in order).
    bool EmitBool(const char* path, const char* interface, const char* member, bool value) {
        if (m_bus == nullptr ||
            sd_bus_emit_signal(m_bus, path, interface, member, "b", value ? 1 : 0) < 0)
            return false;
        return Sync();
    }
    // The same with one string argument: the wrong signature for a boolean signal.
    bool EmitString(const char* path, const char* interface, const char* member,
                    const char* value) {
        if (m_bus == nullptr || sd_bus_emit_signal(m_bus, path, interface, member, "s", value) < 0)
            return false;
        return Sync();
    }

  private:
    bool Sync() {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int r = sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", "GetId", &error, &reply, "");
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        return r >= 0;
    }

    sd_bus* m_bus = nullptr;
};

}  // namespace win::testing_support
