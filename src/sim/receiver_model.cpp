// Link query and pass-through of the simulated receiver.
#include "sim/receiver_model.h"

#include <utility>

#include "sim/sim_report.h"

namespace sim {

namespace {
constexpr Byte kLinkQuery = 0xAA;
}

ReceiverModel::ReceiverModel(std::shared_ptr<DeviceModel> mouse) : m_mouse(std::move(mouse)) {}

ServeResult ReceiverModel::Serve(const CommandReport& request) {
    const bool linked = m_linked && m_mouse != nullptr;
    if (request[3] != kLinkQuery && linked)
        return m_mouse->Serve(request);
    ServeResult result;
    CommandReport& reply = result.reply;
    reply[0] = kCommandReportId;
    reply[3] = kLinkQuery;  // the link state, or "no mouse" for any other command
    reply[kPayloadOffset] = (request[3] == kLinkQuery && linked) ? 0xFF : 0x00;
    SealReply(reply);
    return result;
}

}  // namespace sim
