// Painting the main window's LED previews from the software frames.
#include "lighting/light_preview.h"

#include "lighting/device_frame.h"
#include "ui/device_key_button.h"

namespace lighting {

void PaintKeyButtonPreview(const LightFrame& frame, std::span<dui::CControlUI* const> buttons) {
    for (std::size_t led = 0; led < buttons.size(); ++led) {
        auto* button = dynamic_cast<ui::CDeviceKeyButtonUI*>(buttons[led]);
        if (button == nullptr || !button->IsVisible())
            continue;
        const LedColor colour = frame.Get(static_cast<int>(led));
        button->SetLightColor(PreviewColorWord(colour), colour.level, true);
    }
}

void PaintChangerPreview(const LightFrame& frame, std::span<dui::CControlUI* const> controls,
                         bool visibleOnly) {
    for (std::size_t led = 0; led < controls.size(); ++led) {
        dui::CControlUI* control = controls[led];
        if (control == nullptr || (visibleOnly && !control->IsVisible()))
            continue;
        const LedColor colour = frame.Get(static_cast<int>(led));
        control->SetChangerColor(PreviewColorWord(colour));
        control->SetChangerAlpha(colour.level);
    }
}

}  // namespace lighting
