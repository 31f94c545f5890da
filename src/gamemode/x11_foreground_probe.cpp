// The X11 foreground probe: the root window's _NET_ACTIVE_WINDOW, that window's _NET_WM_PID,
// then /proc/<pid>/exe.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string>

#include "gamemode/foreground_probe.h"
#include "platform/dui/x11/x11_connection.h"

namespace gamemode {

namespace {

// The window can vanish between the two reads: errors on the probe's own connection are expected
// and ignored; others go to whoever handled them before.
std::atomic<Display*> g_probeDisplay{nullptr};
XErrorHandler g_previousHandler = nullptr;

// Xlib's default handler ends the program on a protocol error, so one caused by a vanished window
// has to be swallowed here. Xlib ignores the return value.
int OnXError(Display* display, XErrorEvent* event) {
    if (display == g_probeDisplay.load())
        return 0;
    return g_previousHandler != nullptr ? g_previousHandler(display, event) : 0;
}

class CX11ForegroundProbe final : public IForegroundProbe {
  public:
    explicit CX11ForegroundProbe(Display* display) : m_pDisplay(display) {
        m_activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        m_pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        g_probeDisplay = display;
        XErrorHandler previous = XSetErrorHandler(&OnXError);
        // OnXError stays installed after a probe is gone, so a second probe gets it back as the
        // previous handler. Storing it would make OnXError call itself without end.
        if (previous != &OnXError)
            g_previousHandler = previous;
    }
    ~CX11ForegroundProbe() override {
        g_probeDisplay = nullptr;
        dui::x11::CloseConnection(m_pDisplay);
    }
    CX11ForegroundProbe(const CX11ForegroundProbe&) = delete;
    CX11ForegroundProbe& operator=(const CX11ForegroundProbe&) = delete;

    // Each step needs the one before: the active window, its process id, then the executable. A
    // missing property or a 0 at either read ends with nullopt.
    std::optional<std::string> ActiveExecutable() override {
        const std::optional<unsigned long> window =
            ReadCardinal(DefaultRootWindow(m_pDisplay), m_activeAtom, XA_WINDOW);
        if (!window || *window == 0)
            return std::nullopt;
        const std::optional<unsigned long> pid =
            ReadCardinal(static_cast<Window>(*window), m_pidAtom, XA_CARDINAL);
        if (!pid || *pid == 0)
            return std::nullopt;
        return ExecutableOfProcess(static_cast<long>(*pid));
    }

  private:
    // The first 32-bit item of a property; nullopt when it is missing or of another type.
    std::optional<unsigned long> ReadCardinal(Window window, Atom property, Atom type) {
        Atom actualType = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Offset 0 and length 1 count 32-bit units, so at most one item is fetched; False keeps
        // the property on the window.
        const int status = XGetWindowProperty(m_pDisplay, window, property, 0, 1, False, type,
                                              &actualType, &format, &items, &after, &data);
        // Waits for the server, so an error from this read reaches OnXError while g_probeDisplay
        // still names this connection.
        XSync(m_pDisplay, False);
        std::optional<unsigned long> value;
        // Xlib hands format 32 items over as unsigned long, 8 bytes on 64-bit Linux, hence the
        // cast to that type.
        if (status == Success && actualType == type && format == 32 && items >= 1 &&
            data != nullptr)
            value = *reinterpret_cast<unsigned long*>(data);
        // Freed even when the value was rejected, since Xlib can allocate data for a property it
        // reports no items for.
        if (data != nullptr)
            XFree(data);
        return value;
    }

    Display* m_pDisplay;
    Atom m_activeAtom = None;
    Atom m_pidAtom = None;
};

}  // namespace

std::optional<std::string> ExecutableOfProcess(long pid) {
    if (pid <= 0)
        return std::nullopt;
    std::array<char, 4096> buffer{};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink neither ends the text with a zero nor reports truncation. A result that fills all
    // 4095 bytes offered may be cut short and is refused, as is -1 for a process that is gone.
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size() - 1)
        return std::nullopt;
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    // A replaced or removed executable names no program a game mode could link.
    constexpr std::string_view kDeleted = " (deleted)";
    // The size test comes first because the subtraction would wrap for a path shorter than the
    // suffix.
    if (path.size() >= kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        return std::nullopt;
    return path;
}

// Without an X display the caller still gets a probe object, never null.
std::unique_ptr<IForegroundProbe> MakeForegroundProbe() {
    if (Display* display = dui::x11::OpenConnection(nullptr))
        return std::make_unique<CX11ForegroundProbe>(display);
    return std::make_unique<CNoForegroundProbe>();
}

}  // namespace gamemode
