#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/IPointerDownHandler.h"
#include "Engine/UI/ScrollRect.h"
#include "Lib/UI/PageChangedEvent.h"

namespace pelto {

// A horizontal scroll view turned pager: its content is a row of equal pages (the content's direct
// children, laid out by a GridLayoutGroup on it), page p standing where the content's x is
// -p × pageWidth. When a drag ends the view settles on the nearest page, a quick flick of under half a
// page goes on by one, the optional previous and next buttons step from the page last reached, and
// `onPageChanged` reports each page the settling reaches. A touch stops the settling where it is.
class PageScrollRect : public ScrollRect, public IPointerDownHandler {
public:
    // Seconds the settling takes per page of distance (on the real clock).
    float duration = 0.2f;
    Ref<Button> prevButton;
    Ref<Button> nextButton;
    PageChangedEvent onPageChanged;
    float pageWidth = 0;
    // The page last chosen (where the settling goes), and the page last reached.
    int prevPageIndex = 0;
    int prevPageIndexLate = 0;
    RoutineHandle pageRoutine;

    PageChangedEvent& OnPageChanged() { return onPageChanged; }
    int PageCount() const;

    // Settles on a page (clamped to the pages there are).
    void ChangePage(int pageIndex);
    // Stands on a page at once; no event.
    void ImmediateChangePage(int pageIndex);

    void Awake() override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;

private:
    void ShowButtons(int pageIndex) const;
    void StopSettling();
};

} // namespace pelto
