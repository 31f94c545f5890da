/*
 * Turns a light document into a flat list of entries and passes it between threads through a
 * versioned slot. Set publishes a new immutable list under the lock and raises the version.
 * TakeIfChanged compares the reader's version with it and hands out a shared pointer, so playing
 * needs no lock.
 */
#include "lighting/custom_effect.h"

#include "profile/json_value_access.h"
#include "profile/record_json.h"

namespace lighting {

CustomEffect CompileCustomEffect(const Json::Value& document) {
    const Json::Value& list = profile::JsonMember(document, "LEDEffectList");
    CustomEffect effect;
    effect.reserve(profile::JsonSize(list));
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(list); ++i) {
        const Json::Value& item = profile::JsonAt(list, i);
        const profile::LightEffectStep step = profile::ReadLightEffectStep(item);
        CustomEntry entry;
        entry.mode = step.byEffect;
        entry.brightness = step.byBrightness;
        entry.speed = step.bySpeed;
        entry.direction = step.byDirection;
        entry.multiColor = step.byMultiColor;
        entry.red = step.byRed;
        entry.green = step.byGreen;
        entry.blue = step.byBlue;
        // A time of -1 becomes 4294967295 ms, about 49.7 days.
        entry.time = static_cast<DWORD>(step.nTime);
        entry.cyle = step.nCycle;
        entry.cyleTime = profile::JsonGetInt(item, "CyleTime");
        effect.push_back(entry);
    }
    return effect;
}

void CustomEffectSlot::Set(CustomEffect effect) {
    std::lock_guard lock(m_cs);
    if (*m_pEffect == effect)
        return;
    // A new object replaces the old one, so a reader still holding the old pointer keeps an
    // unchanged list.
    m_pEffect = std::make_shared<const CustomEffect>(std::move(effect));
    ++m_nVersion;
}

bool CustomEffectSlot::TakeIfChanged(unsigned& version,
                                     std::shared_ptr<const CustomEffect>& out) const {
    std::lock_guard lock(m_cs);
    // An empty out is filled even when the versions match, as on a first call with version 0.
    if (version == m_nVersion && out)
        return false;
    out = m_pEffect;
    version = m_nVersion;
    return true;
}

}  // namespace lighting
