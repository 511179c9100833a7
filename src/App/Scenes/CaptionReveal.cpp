#include "App/Scenes/CaptionReveal.h"

#include "Lib/Text/TextWithCaptionSpeedParent.h"

namespace pelto {

void CaptionReveal::OnEnable() {
    for (const Ref<TextWithCaptionSpeedParent>& ref : labels) {
        if (TextWithCaptionSpeedParent* label = ref.Get()) {
            // Blank until the reveal writes its first frame, so the whole caption never flashes first.
            label->text.clear();
            label->BeginChangingCaption(caption, interval);
        }
    }
}

} // namespace pelto
