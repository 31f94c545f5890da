// An Xvfb server for one test: started on a free display number (Xvfb picks it and reports it
// through -displayfd, so there is no guessing and no waiting on a timer), stopped with the object.
#pragma once

#include <string>

#include <sys/types.h>

namespace dui::testing {

class XvfbServer {
  public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False when Xvfb is not installed or did not come up.
    bool Start(const std::string& screen = "1024x768x24");
    // Ends the server (its clients lose their connection); the destructor does it too.
    void Stop();
    // ":N" once started.
    [[nodiscard]] const std::string& Name() const { return m_name; }
    [[nodiscard]] static bool Installed();

  private:
    pid_t m_pid = 0;
    std::string m_name;
};

}  // namespace dui::testing
