// Capability rows to control states, with the first steps each editor's call takes.
#include "editor/light_caps.h"

#include "editor/light_caps_tables.h"

namespace editor {
namespace {

using light_caps::Cap;

// Keep adds nothing, so whatever an earlier step put for the control stands. On and Off replace an
// earlier state or append a new one, which leaves one entry per name pointer.
void Put(std::vector<LightControlState>& out, const char16_t* name, Cap cap) {
    if (cap == Cap::Keep)
        return;
    // A later state of the same control replaces the first step's.
    for (LightControlState& state : out) {
        // This compares addresses, not text. A name that is put twice must therefore come from one
        // shared constant; two equal literals need not have the same address.
        if (state.name == name) {
            state.enabled = cap == Cap::On;
            return;
        }
    }
    out.push_back({name, cap == Cap::On});
}

// DefaultEffectCaps puts these two names more than once, and Put finds the earlier entry by its
// pointer, so both calls have to use the constant.
constexpr const char16_t* kDefaultEditor = u"default_lighteffect_layout";
constexpr const char16_t* kDefaultDirection = u"default_light_fx_layout";

}  // namespace

// Works in two steps: first the editor goes on and the direction off, then the effect's row
// overrides them where it is not Keep. Keyboard effect 0 keeps both, so its direction stays off;
// effect 5 turns the direction on; effect 13 turns the editor off.
DefaultEffectCapsResult DefaultEffectCaps(int deviceType, int effect) {
    DefaultEffectCapsResult result;
    const auto table = light_caps::DefaultCapsTable(deviceType);
    if (table.empty())
        return result;
    auto& out = result.states;
    Put(out, kDefaultEditor, Cap::On);
    Put(out, kDefaultDirection, Cap::Off);
    // The keyboard starts with the left/right texts, which the vertical wave replaces further
    // down. For other types both stay null and the list keeps its own texts.
    if (deviceType == 1) {
        result.directionTexts[0] = u"light_set_left_to_right_text";
        result.directionTexts[1] = u"light_set_right_to_left_text";
    }
    // Direction is missing from this list because the first step has already turned it off; the
    // editor is in it because that step turned it on.
    if (effect < 0 || effect >= static_cast<int>(table.size())) {
        for (const char16_t* name :
             {u"default_7Color", u"default_colorbutton_layout", u"default_colorpallet_layout",
              u"default_light_layout", u"default_speed_layout", kDefaultEditor})
            Put(out, name, Cap::Off);
        return result;
    }
    const auto& row = table[static_cast<std::size_t>(effect)];
    Put(out, u"default_7Color", row.multi);
    Put(out, u"default_colorbutton_layout", row.swatches);
    Put(out, u"default_colorpallet_layout", row.palette);
    Put(out, u"default_light_layout", row.brightness);
    Put(out, u"default_speed_layout", row.speed);
    Put(out, kDefaultDirection, row.direction);
    Put(out, kDefaultEditor, row.editor);
    if (deviceType == 1 && effect == light_caps::kKeyboardVerticalWave) {
        result.directionTexts[0] = u"light_set_up_to_down_text";
        result.directionTexts[1] = u"light_set_down_to_up_text";
    }
    return result;
}

// Row values and the table check are kept apart: layout and loop list follow the check alone, the
// other six controls follow the row. The keyboard table has 7 rows, so mode 6 is the last one
// inside and mode 7 uses the all-off row.
std::vector<LightControlState> FrameModeCaps(int deviceType, int mode) {
    std::vector<LightControlState> out;
    const auto table = light_caps::FrameCapsTable(deviceType);
    if (table.empty())
        return out;
    const bool inside = mode >= 0 && mode < static_cast<int>(table.size());
    const Cap frame = inside ? Cap::On : Cap::Off;
    Put(out, u"custom_lighteffect_layout", frame);
    // The mode list stays usable for a mode outside the table, so such a frame can be repaired
    // by choosing a mode; the layout keeps it outside the frame editor's container.
    Put(out, u"light_mode_combo", Cap::On);
    Put(out, u"light_loop_combo", frame);
    const light_caps::FrameModeCapsRow off{Cap::Off, Cap::Off, Cap::Off,
                                           Cap::Off, Cap::Off, Cap::Off};
    // The reference binds either to the static table or to the local row above, so it must not
    // outlive this call.
    const auto& row = inside ? table[static_cast<std::size_t>(mode)] : off;
    Put(out, u"7color", row.multi);
    Put(out, u"custom_colorbutton_layout", row.swatches);
    Put(out, u"custom_colorpallet_layout", row.palette);
    Put(out, u"custom_light_layout", row.brightness);
    Put(out, u"custom_speed_layout", row.speed);
    Put(out, u"light_fx_combo", row.direction);
    return out;
}

// There is no first step here: the editor's own state is a column of the row. Keyboard effect 4
// keeps the editor on with brightness and speed, while effect 5, like -1, turns all six off.
std::vector<LightControlState> ZoneEffectCaps(int deviceType, int effect) {
    std::vector<LightControlState> out;
    const auto table = light_caps::ZoneCapsTable(deviceType);
    if (table.empty())
        return out;
    const light_caps::ZoneEffectCapsRow off{Cap::Off, Cap::Off, Cap::Off,
                                            Cap::Off, Cap::Off, Cap::Off};
    const bool inside = effect >= 0 && effect < static_cast<int>(table.size());
    const auto& row = inside ? table[static_cast<std::size_t>(effect)] : off;
    Put(out, u"area_lighteffect_layout", row.editor);
    Put(out, u"area_7Color", row.multi);
    Put(out, u"area_colorbutton_layout", row.swatches);
    Put(out, u"area_colorpallet_layout", row.palette);
    Put(out, u"area_light_layout", row.brightness);
    Put(out, u"area_speed_layout", row.speed);
    return out;
}

}  // namespace editor
