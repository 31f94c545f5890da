// The built-in mouse's and mouse pad's status reads: battery displays, the mouse's key cover and
// the phone on the pad. Reads run on the devices' workers; the displays change on this thread.
#include <string>

#include "app/main_wnd.h"
#include "pages/builtin_device_reads.h"
#include "pages/builtin_status.h"
#include "platform/dui/controls/progress.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"

namespace app {

namespace {

// The mouse reader uses byte 4 and the pad reader byte 5 without checking the size first, so these
// lengths must stay above the highest index each handler touches.
constexpr win::BYTE kMouseStatusBytes = 5;
constexpr win::BYTE kPadStatusBytes = 6;
constexpr win::WORD kMouseBatteryAddress = 68;
constexpr win::WORD kMouseBatteryBytes = 4;
constexpr win::UINT kSpecialGmDelayMs = 2;

// A status shorter than five bytes prints nothing. The pad's sixth byte, its phone type, is left
// out of the trace.
void TraceStatus(const std::vector<win::BYTE>& s) {
    if (s.size() >= 5)
        win::Trace("%X ,%X ,%X,%X,%X", s[0], s[1], s[2], s[3], s[4]);
}

}  // namespace

// The prefix picks the set of controls: u"" gives "power_value" for the mouse, u"mp_" gives
// "mp_power_value" for the pad. A control missing from the skin is skipped and the others are
// still updated.
void CMainWnd::ShowBattery(const char16_t* prefix, const pages::BatteryView& view) {
    const std::u16string p(prefix);
    auto find = [&](const char16_t* name) { return m_pm.FindControl((p + name).c_str()); };
    dui::CControlUI* value = find(u"power_value");
    dui::CControlUI* bar = find(u"Power_progress");
    dui::CControlUI* status = find(u"power_status");
    if (value != nullptr) {
        value->SetText(
            view.known ? dui::FormatString(u"%d%%", view.percent)
                       : dui::CResourceManager::GetInstance()->GetText(u"battery_unknown_text"));
    }
    // An unknown reading changes the text alone; the bar and the charge image keep what they last
    // showed.
    if (!view.known)
        return;
    if (auto* progress = dynamic_cast<dui::CProgressUI*>(bar)) {
        progress->SetValue(view.progress);
        // Three outcomes are possible: show, hide, or, with no value set, leave the bar's
        // visibility alone.
        if (view.showProgress)
            progress->SetVisible(*view.showProgress);
    }
    if (status != nullptr && !view.chargeImage.empty())
        status->SetBkImage(view.chargeImage.c_str());
}

void CMainWnd::ReadMouseStatus() {
    if ((!m_MouseChannel.IsConnected() && !m_ReceiverChannel.IsConnected()) || m_bCalibrating != 0)
        return;
    // The cable wins when both links are up. The choice is captured with the job, so the bytes are
    // interpreted for the link they were read from even if a link changes meanwhile.
    const bool wired = m_MouseChannel.IsConnected();
    device::CHidReportChannel& channel = wired ? m_MouseChannel : m_ReceiverChannel;
    // The outer function runs on the worker and does the device exchange; the function it returns
    // runs on the window's thread, so controls and m_nCoverType are touched only there.
    m_MouseWorker.Post([this, &channel, wired] {
        auto status = pages::ReadBuiltinStatus(channel, kMouseStatusBytes);
        return [this, status = std::move(status), wired] {
            if (!status)
                return;  // nothing read: the display stays as it was
            TraceStatus(*status);
            ShowBattery(u"", pages::BatteryViewOf(std::span<const win::BYTE>(*status), !wired));
            if (dui::CControlUI* logo = m_pm.FindControl(u"wuxian_logo"))
                logo->SetVisible(!wired);
            if (const std::optional<int> cover =
                    pages::CoverAfterReport(m_nCoverType, (*status)[4])) {
                m_nCoverType = *cover;
                win::SetTimer(m_hWnd, SPECIAL_GM_TIMER_ID, kSpecialGmDelayMs, nullptr);
            }
        };
    });
}

void CMainWnd::ReadMousePadStatus() {
    if (!m_MousePadChannel.IsConnected())
        return;
    m_MousePadWorker.Post([this] {
        auto status = pages::ReadBuiltinStatus(m_MousePadChannel, kPadStatusBytes);
        return [this, status = std::move(status)] {
            if (!status)
                return;
            TraceStatus(*status);
            ShowBattery(u"mp_", pages::BatteryViewOf(std::span<const win::BYTE>(*status),
                                                     (*status)[3] != 0));
            if (dui::CControlUI* phone = m_pm.FindControl(u"mp_phone_type")) {
                // One name serves both as tool tip and as image file name, so each name
                // PhoneTypeName returns needs a matching picture under power/.
                const std::u16string name = pages::PhoneTypeName((*status)[5]);
                phone->SetToolTip(name.c_str());
                phone->SetBkImage((u"file='power/" + name + u".png'").c_str());
            }
        };
    });
}

void CMainWnd::ReadMouseBattery() {
    device::CHidReportChannel* channel = BuiltinMouseChannel();
    if (channel == nullptr)
        return;
    m_MouseWorker.Post([this, channel] {
        // Four bytes from address 68 cover 68 to 71, so the wireless flag in byte 3 lies at
        // address 71.
        auto bytes = pages::ReadBuiltinSettings(*channel, kMouseBatteryBytes, kMouseBatteryAddress);
        return [this, bytes = std::move(bytes)] {
            const bool wireless = bytes && (*bytes)[3] != 0;
            // Unlike ReadMouseStatus, a failed read does not return early: an empty optional goes
            // to BatteryViewOf, which decides what is displayed. The logo below then stays as it
            // was.
            ShowBattery(
                u"", pages::BatteryViewOf(
                         bytes ? std::optional(std::span<const win::BYTE>(*bytes)) : std::nullopt,
                         wireless));
            if (bytes) {
                if (dui::CControlUI* logo = m_pm.FindControl(u"wuxian_logo"))
                    logo->SetVisible(wireless);
            }
        };
    });
}

}  // namespace app
