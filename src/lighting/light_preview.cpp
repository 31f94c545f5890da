// Painting the main window's LED previews from the software frames.
#include "lighting/light_preview.h"

#include "lighting/device_frame.h"
#include "ui/device_key_button.h"

namespace lighting {

// A button's place in the span is its LED number, so a missing button needs a null entry to keep
// the later ones aligned.
bool PaintKeyButtonPreview(const LightFrame& frame,
                           std::span<ui::CDeviceKeyButtonUI* const> buttons) {
    bool changed = false;
    for (std::size_t led = 0; led < buttons.size(); ++led) {
        ui::CDeviceKeyButtonUI* button = buttons[led];
        if (button == nullptr || !button->IsVisible())
            continue;
        const LedColor colour = frame.Get(static_cast<int>(led));
        // `|=` calls SetLightColor on every visible button; a short-circuiting `||` would stop
        // updating after the first change.
        changed |= button->SetLightColor(PreviewColorWord(colour), colour.level, true);
    }
    return changed;
}

bool PaintChangerPreview(const LightFrame& frame, std::span<dui::CControlUI* const> controls,
                         bool visibleOnly) {
    bool changed = false;
    for (std::size_t led = 0; led < controls.size(); ++led) {
        dui::CControlUI* control = controls[led];
        if (control == nullptr || (visibleOnly && !control->IsVisible()))
            continue;
        const LedColor colour = frame.Get(static_cast<int>(led));
        const win::DWORD word = PreviewColorWord(colour);
        // Compared before the setters run, since afterwards the control would equal the new colour
        // and no change would be reported. A change of level alone counts too.
        changed |= control->GetChangerColor() != word || control->GetChangerAlpha() != colour.level;
        control->SetChangerColor(word);
        control->SetChangerAlpha(colour.level);
    }
    return changed;
}

}  // namespace lighting
