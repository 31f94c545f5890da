// A user's custom light effect as the custom engines play it: the entries of a ".light"
// document's "LEDEffectList", read once when the document is loaded, and the slot through which a
// loader hands a device's current effect to its light thread.
#pragma once

#include <json/value.h>

#include <memory>
#include <mutex>
#include <vector>

#include "lighting/light_types.h"

namespace lighting {

// One entry; every value read from the document as an integer, a missing one as 0.
struct CustomEntry {
    BYTE mode = 0;        // the animation primitive, by the device's table
    BYTE brightness = 0;  // index into g_LightLevels
    BYTE speed = 0;       // column of the device's pace table
    BYTE direction = 0;   // 0 forward
    BYTE multiColor = 0;  // not 0: colours from the colour wheel
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    // How long a run lasts; a negative value in the file reads as a very long time.
    DWORD time = 0;
    int cyle = 0;      // not 0: the entry repeats until the effect changes
    int cyleTime = 0;  // keyboard and mouse: further runs before moving on
    friend bool operator==(const CustomEntry&, const CustomEntry&) = default;
};

using CustomEffect = std::vector<CustomEntry>;

// The entries of "LEDEffectList" (none for a null document or a missing list).
CustomEffect CompileCustomEffect(const Json::Value& document);

// A device's loaded custom effect. The loader (interface thread) sets it; the device's light
// thread takes it when it changed. Setting an effect equal to the one loaded changes nothing, so
// the effect plays on where it stands.
class CustomEffectSlot {
  public:
    void Set(CustomEffect effect);
    // When the effect changed since `version`: stores it in `out`, moves `version` on, true.
    bool TakeIfChanged(unsigned& version, std::shared_ptr<const CustomEffect>& out) const;

  private:
    mutable std::mutex m_cs;
    std::shared_ptr<const CustomEffect> m_pEffect = std::make_shared<CustomEffect>();
    unsigned m_nVersion = 0;
};

}  // namespace lighting
