// The process-wide skin observer.
#include "ui/skin_observer.h"

namespace ui {

SkinObserver* GetSkinObserver() {
    // Receivers may broadcast until the very end of the program, so the observer is never freed.
    static auto* observer = new SkinObserver;
    return observer;
}

void SubscribeSkinChanged(SkinObserver* observer, SkinReceiver* receiver) {
    if (observer != nullptr)
        observer->AddReceiver(receiver);
}

int BroadcastSkinChanged(SkinObserver* observer, const SkinChangedParam& param) {
    return observer != nullptr ? observer->Broadcast(param) : 0;
}

}  // namespace ui
