/*
 * Plays a count-up once per showing of a panel, from the difference between two readings of one
 * callback.
 */
#include "App/Scenes/ResultCountUp.h"

#include "Engine/Core/SceneObject.h"
#include "Lib/Text/TextWithCountUpInt.h"

namespace pelto {

void ResultCountUp::Start() {
    start_ = value ? value() : 0;
}

void ResultCountUp::LateUpdate() {
    SceneObject* p = panel.Get();
    TextWithCountUpInt* l = label.Get();
    if (!p || !l) {
        return;
    }
    if (!p->activeInHierarchy()) {
        // Hiding the panel arms the count again; start_ stays as it was.
        shown_ = false;
        return;
    }
    if (shown_) {
        return;
    }
    shown_ = true;
    // With 3 at Start and 10 now, it counts to 7.
    const int gained = (value ? value() : 0) - start_;
    if (hideWhenNone && gained <= 0) {
        l->gameObject().SetActive(false);
        return;
    }
    l->gameObject().SetActive(true);
    l->ChangeValue(format, 0);
    l->CountUpAnimation(format, gained, duration);
}

} // namespace pelto
