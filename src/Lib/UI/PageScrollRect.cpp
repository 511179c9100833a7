/*
 * Turns the end of a drag into a choice of page and slides the content there. Drags and buttons go
 * through ChangePage, which clamps the index and starts a routine that, on arrival, updates the
 * buttons and raises the event. prevPageIndex changes as soon as a page is chosen,
 * prevPageIndexLate only on arrival. Awake measures pageWidth from the grid, and ChangePage slides
 * nothing while it is 0.
 */
#include "Lib/UI/PageScrollRect.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/GridLayoutGroup.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <algorithm>
#include <cmath>

namespace pelto {

int PageScrollRect::PageCount() const {
    const RectTransform* c = content.Get();
    return c ? static_cast<int>(c->transform().children().size()) : 0;
}

void PageScrollRect::Awake() {
    const GridLayoutGroup* grid = content.Get() ? content->GetComponent<GridLayoutGroup>() : nullptr;
    if (grid) {
        // A cell of 300 with a spacing of 20 gives 320, which puts page 2 at x -640.
        pageWidth = grid->cellSize.x + grid->spacing.x;
    } else {
        Log::Errorf("the pager '{}' has no grid layout on its content: it cannot tell its pages apart",
                    gameObject().name);
    }
    if (Button* prev = prevButton.Get()) {
        prev->gameObject().SetActive(prevPageIndex > 0);
        prev->onClick.AddListener([this] { ChangePage(prevPageIndexLate - 1); });
    }
    if (Button* next = nextButton.Get()) {
        next->onClick.AddListener([this] { ChangePage(prevPageIndexLate + 1); });
    }
}

void PageScrollRect::OnBeginDrag(PointerEventData& eventData) {
    ScrollRect::OnBeginDrag(eventData);
}

void PageScrollRect::OnEndDrag(PointerEventData& eventData) {
    ScrollRect::OnEndDrag(eventData);
    // Ends the scroll view's own inertia, which would otherwise work against the slide.
    StopMovement();
    if (!content.Get() || !(pageWidth > 0)) {
        return;
    }
    // Halves go to the even neighbour (the default rounding mode).
    int page = static_cast<int>(std::nearbyint(-(content->anchoredPosition.x / pageWidth)));
    const float movement = eventData.delta.x;
    // With a width of 320 and x at -400, 1.25 rounds to page 1; if that was already the chosen
    // page, a delta of -8 makes it 2.
    if (page == prevPageIndex && std::abs(movement) >= 5) {
        // A flick left (negative) goes on to the next page, right back to the one before.
        page -= movement > 0 ? 1 : -1;
    }
    // The page can be -1 or past the last one here; ChangePage clamps it.
    ChangePage(page);
}

void PageScrollRect::OnPointerDown(PointerEventData& /*eventData*/) {
    StopSettling();
}

void PageScrollRect::StopSettling() {
    TimedCallExtensions::SafeStopRoutine(*this, pageRoutine);
    pageRoutine = RoutineHandle();
}

void PageScrollRect::ShowButtons(int pageIndex) const {
    if (Button* prev = prevButton.Get()) {
        prev->gameObject().SetActive(pageIndex > 0);
    }
    if (Button* next = nextButton.Get()) {
        next->gameObject().SetActive(pageIndex < PageCount() - 1);
    }
}

void PageScrollRect::ChangePage(int pageIndex) {
    if (!content.Get()) {
        return;
    }
    // With no pages the upper bound is held at 0, since clamp needs it not to be below the lower
    // one.
    const int maxPage = std::max(0, PageCount() - 1);
    pageIndex = std::clamp(pageIndex, 0, maxPage);
    const float destX = -pageWidth * static_cast<float>(pageIndex);
    const float from = content->anchoredPosition.x;
    if (from != destX && pageWidth > 0) {
        StopSettling();
        // Half a page at 0.2 seconds per page takes 0.1 seconds.
        const float seconds = duration * std::abs(from - destX) / pageWidth;
        Ref<RectTransform> moved = content;
        auto step = [moved, from, destX](float t) {
            if (RectTransform* c = moved.Get()) {
                // Squaring t starts the slide slowly: at half the time a quarter of the way is
                // done.
                c->anchoredPosition.x = from + (destX - from) * t * t;
            }
        };
        auto reached = [this, pageIndex] {
            prevPageIndexLate = pageIndex;
            ShowButtons(pageIndex);
            onPageChanged.Invoke(pageIndex);
        };
        pageRoutine = TimedCallExtensions::CallLerpRealtime(*this, seconds, step, reached);
    }
    // Set before the slide ends, so a later flick is judged against the page being headed for.
    prevPageIndex = pageIndex;
}

void PageScrollRect::ImmediateChangePage(int pageIndex) {
    if (!content.Get()) {
        return;
    }
    pageIndex = std::clamp(pageIndex, 0, std::max(0, PageCount() - 1));
    const float destX = -pageWidth * static_cast<float>(pageIndex);
    if (content->anchoredPosition.x != destX) {
        // A slide left running would overwrite the new x at its next step.
        StopSettling();
        content->anchoredPosition.x = destX;
    }
    ShowButtons(pageIndex);
    prevPageIndex = prevPageIndexLate = pageIndex;
}

} // namespace pelto
