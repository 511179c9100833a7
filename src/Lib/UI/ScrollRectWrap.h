#pragma once

#include "Engine/UI/ScrollRect.h"

namespace pelto {

// A scroll view that tells whether a drag is under way, so a tap handler can ignore the lift that
// ends a drag.
class ScrollRectWrap : public ScrollRect {
public:
    bool isScroll = false;

    bool IsScroll() const { return isScroll; }

    void OnBeginDrag(PointerEventData& eventData) override {
        ScrollRect::OnBeginDrag(eventData);
        isScroll = true;
    }
    void OnEndDrag(PointerEventData& eventData) override {
        ScrollRect::OnEndDrag(eventData);
        isScroll = false;
    }
};

} // namespace pelto
