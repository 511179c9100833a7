/*
 * Checks a pager that settles on whole pages after drags, flicks, button taps and direct requests,
 * plus a scroll view that reports dragging and an initializer that sets a list's starting
 * position. The fixture lays out pages in one row, so page p rests with the content at x = -300 p.
 * The tests then drive the pager through its methods or through simulated pointer input. Settling
 * takes time: the target page index changes at once, while the late index and the page event are
 * checked after the content arrives.
 */
#include "Lib/UI/PageScrollRect.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/GridLayoutGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/PointerFixture.h"
#include "Engine/UI/RectMask2D.h"
#include "Lib/UI/ScrollNormalizedPositionInitializer.h"
#include "Lib/UI/ScrollRectWrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A pager 300 px wide at (100, 100) over five pages 280 px wide, 20 apart (a page every 300 px), with
// previous and next buttons below it.
class PageScrollRectTest : public test::PointerFixture {
protected:
    PageScrollRect& Make(int pages = 5) {
        // The content, the axis and both buttons are assigned before the scope closes, so the
        // pager is fully wired when construction ends.
        ConstructionScope building(E());
        Image& view = Place<Image>("Pager", Rect(100, 100, 300, 200));
        view.gameObject().AddComponent<RectMask2D>();
        pager = &view.gameObject().AddComponent<PageScrollRect>();
        RectTransform& content =
            Place<RectTransform>("Content", Rect(100, 100, 1500, 200), &view.transform());
        // With the pivot at the lower left corner, the anchored x is the content's left edge, and
        // moving on by a page subtracts 300.
        content.pivot = Vector2(0, 0);
        GridLayoutGroup& grid = content.gameObject().AddComponent<GridLayoutGroup>();
        grid.cellSize = Vector2(280, 200);
        grid.spacing = Vector2(20, 0);
        // A single row keeps the pages side by side however many there are; 280 + 20 gives the 300
        // px pitch.
        grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
        grid.constraintCount = 1;
        for (int i = 0; i < pages; ++i) {
            // The size given here does not matter, because the grid gives each child its cell
            // size.
            Place<Image>("Page", Rect(0, 0, 1, 1), &content.transform());
        }
        prev = &Place<Image>("Prev", Rect(100, 20, 60, 60)).gameObject().AddComponent<Button>();
        next = &Place<Image>("Next", Rect(340, 20, 60, 60)).gameObject().AddComponent<Button>();
        pager->content = &content;
        pager->vertical = false;
        pager->prevButton = prev;
        pager->nextButton = next;
        // Pages are collected in order of arrival, so a test can check both which pages were
        // reported and how often.
        pager->onPageChanged.AddListener([this](int p) { reached.push_back(p); });
        return *pager;
    }

    float X() const { return pager->content->anchoredPosition.x; }

    // Ends a drag with the content standing at `x` and the pointer's last movement `delta`.
    void EndDragAt(float x, float delta) {
        // Placing the content directly sets the position and the last movement independently,
        // which simulated input could not do as precisely.
        pager->content->anchoredPosition.x = x;
        PointerEventData data;
        data.delta = Vector2(delta, 0);
        pager->OnEndDrag(data);
    }

    PageScrollRect* pager = nullptr;
    Button* prev = nullptr;
    Button* next = nullptr;
    std::vector<int> reached;
};

TEST_F(PageScrollRectTest, ADragEndsOnTheNearestPageWithHalvesToTheEvenOneAndAFlickGoesOnByOne) {
    struct Case {
        float x;
        float delta;
        int onPage; // prevPageIndex is 1 before the drag
    };
    // Without a flick, -x / 300 is rounded: 420 gives 1.4 and page 1, while 450 gives 1.5 and 750
    // gives 2.5, both going to page 2. A last movement of -6 moves on from page 1 to 2 although
    // 320 is nearest page 1; -4 is too small. To the right, 5 is already enough. The last case
    // ends on 2, not 3, so a flick does not add a page to the nearest one.
    for (const Case& c :
         {Case{-420, 0, 1}, Case{-450, 0, 2}, Case{-750, 0, 2}, Case{-180, 0, 1}, Case{-320, -6, 2},
          Case{-320, -4, 1}, Case{-280, 6, 0}, Case{-280, 5, 0}, Case{-520, -6, 2}}) {
        SetUp();
        // This list belongs to the fixture object and outlives a repeated SetUp, so it has to be
        // emptied by hand.
        reached.clear();
        Make();
        pager->ImmediateChangePage(1);
        EndDragAt(c.x, c.delta);
        EXPECT_EQ(pager->prevPageIndex, c.onPage) << c.x << " " << c.delta;
        StepSeconds(1);
        EXPECT_FLOAT_EQ(X(), -300.0f * static_cast<float>(c.onPage)) << c.x << " " << c.delta;
        EXPECT_EQ(pager->prevPageIndexLate, c.onPage);
    }
}

TEST_F(PageScrollRectTest, SettlingThreePagesTakesThreeDurationsAndReportsTheEndOnce) {
    Make();
    Step();
    pager->ChangePage(3);
    // Three pages take 3 * 0.2 = 0.6 s, so this is half time. A quarter of 900 px puts the content
    // near -225, inside the loose bounds below.
    StepSeconds(0.3);
    EXPECT_GT(X(), -900) << "under way";
    EXPECT_LT(X(), -150) << "the ease is t squared: a quarter of the way at half time";
    EXPECT_THAT(reached, IsEmpty());
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), -900);
    EXPECT_THAT(reached, ElementsAre(3));
    // Extra time after the arrival would expose a second report.
    StepSeconds(0.5);
    EXPECT_THAT(reached, ElementsAre(3));
}

TEST_F(PageScrollRectTest, PagesOutOfRangeGoToTheFirstOrLastAndStandingStillReportsNothing) {
    struct Case {
        int ask;
        int page;
    };
    // With five pages, -1 becomes 0 and 99 becomes 4. The case for page 2 has to stay last,
    // because the check after the loop relies on the pager standing there.
    for (const Case& c : {Case{-1, 0}, Case{99, 4}, Case{2, 2}}) {
        SetUp();
        reached.clear();
        Make();
        pager->ImmediateChangePage(1);
        pager->ChangePage(c.ask);
        StepSeconds(2);
        EXPECT_EQ(pager->prevPageIndex, c.page);
        EXPECT_THAT(reached, ElementsAre(c.page));
    }
    reached.clear();
    pager->ChangePage(2);
    StepSeconds(1);
    EXPECT_THAT(reached, IsEmpty()) << "already there: no settling, no event";
}

TEST_F(PageScrollRectTest, TheButtonsStepFromThePageReachedAndHideAtTheEnds) {
    Make(3);
    Step();
    EXPECT_FALSE(prev->gameObject().activeSelf()) << "nothing before the first page";
    EXPECT_TRUE(next->gameObject().activeSelf());
    // The middle of the next button, which covers x from 340 to 400 and y from 20 to 80. The
    // previous button's middle is (130, 50).
    Tap(Vector2(370, 50));
    StepSeconds(0.5);
    EXPECT_THAT(reached, ElementsAre(1));
    EXPECT_TRUE(prev->gameObject().activeSelf());
    Tap(Vector2(370, 50));
    StepSeconds(0.5);
    EXPECT_THAT(reached, ElementsAre(1, 2));
    EXPECT_FALSE(next->gameObject().activeSelf()) << "nothing after the last page";
    Tap(Vector2(130, 50));
    StepSeconds(0.5);
    EXPECT_THAT(reached, ElementsAre(1, 2, 1));
    // A jump skips the settling but still updates the buttons.
    pager->ImmediateChangePage(0);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FALSE(prev->gameObject().activeSelf());
    EXPECT_THAT(reached, ElementsAre(1, 2, 1)) << "a jump reports nothing";
}

TEST_F(PageScrollRectTest, AFlickAdvancesOnePageASlowDragSettlesOnTheNearestAndEachReportsThePage) {
    Make();
    Step();
    // A quick 60 px flick to the left, still moving when lifted.
    Down(Vector2(300, 200));
    // Moves of 15 px are well over flick size, and the whole gesture covers less than half a page.
    // Rounding alone would return to page 0, so reaching page 1 is due to the flick.
    for (float x = 285; x >= 240; x -= 15) {
        Move(Vector2(x, 200));
    }
    Up(Vector2(225, 200));
    StepSeconds(0.5);
    EXPECT_THAT(reached, ElementsAre(1));
    EXPECT_FLOAT_EQ(X(), -300);

    // A slow drag to the left that stops before it is lifted: 190 px past the drag threshold, nearer
    // the next page than this one.
    Down(Vector2(350, 200));
    // Forty moves of 5 px cover 200 px, of which 190 move the content: 300 + 190 = 490, and 490 /
    // 300 = 1.63 rounds to page 2.
    for (int i = 1; i <= 40; ++i) {
        Move(Vector2(350 - 5.0f * static_cast<float>(i), 200));
    }
    // Resting for a few frames and lifting at the last point leaves no final movement, so the
    // release is judged by position and not as a flick.
    Step(5);
    Up(Vector2(150, 200));
    StepSeconds(0.5);
    EXPECT_THAT(reached, ElementsAre(1, 2));
    EXPECT_FLOAT_EQ(X(), -600);

    // A slow drag back by a third of a page stays where it is.
    Down(Vector2(200, 200));
    // The 110 px drag moves the content back by 100, to -500; 500 / 300 = 1.67 still rounds to
    // page 2.
    for (int i = 1; i <= 22; ++i) {
        Move(Vector2(200 + 5.0f * static_cast<float>(i), 200));
    }
    Step(5);
    Up(Vector2(310, 200));
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(X(), -600);
    // Page 2 is reported again because the content had to settle back onto it, unlike a request
    // for a page it already stands on.
    EXPECT_THAT(reached, ElementsAre(1, 2, 2));
}

TEST_F(PageScrollRectTest, ATouchStopsTheSettlingWhereItIs) {
    Make();
    Step();
    pager->ChangePage(4);
    // Four pages take 0.8 s, so the touch lands halfway through.
    StepSeconds(0.4);
    Down(Vector2(250, 200));
    const float caught = X();
    // Longer than the rest of the settling would need, so an unchanged position means it was
    // stopped and not merely slowed.
    StepSeconds(1);
    EXPECT_FLOAT_EQ(X(), caught);
    EXPECT_THAT(reached, IsEmpty());
    Up(Vector2(250, 200));
}

TEST_F(PageScrollRectTest, AWrappedScrollViewTellsWhetherADragIsUnderWay) {
    ScrollRectWrap* wrap = nullptr;
    {
        ConstructionScope building(E());
        Image& view = Place<Image>("View", Rect(100, 100, 300, 200));
        wrap = &view.gameObject().AddComponent<ScrollRectWrap>();
        // The content is three times as wide as the view, which leaves room to drag.
        RectTransform& content = Place<RectTransform>("Content", Rect(100, 100, 900, 200), &view.transform());
        wrap->content = &content;
    }
    Step();
    EXPECT_FALSE(wrap->IsScroll());
    Down(Vector2(300, 200));
    // Two moves, 40 px in total, take the pointer well past the drag threshold.
    Move(Vector2(280, 200));
    Move(Vector2(260, 200));
    EXPECT_TRUE(wrap->IsScroll());
    Up(Vector2(260, 200));
    EXPECT_FALSE(wrap->IsScroll());
}

TEST_F(PageScrollRectTest, AListViewStartsScrolledToItsFirstItem) {
    struct Case {
        int active;
        bool horizontal;
        float expected; // the normalised position on the axis set
    };
    // Seven items exist in every case, and only the number of active ones changes. The vertical
    // position is measured from the bottom, so 0.4 of the way from the start reads as 1 - 0.4 =
    // 0.6 there.
    for (const Case& c : {Case{6, true, 0.4f}, Case{6, false, 0.6f}, Case{1, true, 0.0f}}) {
        SetUp();
        ScrollRect* scroll = nullptr;
        {
            ConstructionScope building(E());
            Image& view = Place<Image>("List", Rect(0, 0, 100, 100));
            scroll = &view.gameObject().AddComponent<ScrollRect>();
            // The content exceeds the view by 900 px on both axes and starts with its top edges
            // aligned, so 0.4 corresponds to 360 px.
            RectTransform& content =
                Place<RectTransform>("Content", Rect(0, -900, 1000, 1000), &view.transform());
            for (int i = 0; i < 7; ++i) {
                Place<RectTransform>("Item", Rect(0, 0, 10, 10), &content.transform())
                    .gameObject()
                    .SetActive(i < c.active);
            }
            scroll->content = &content;
            // Without inertia no leftover speed can shift the content after the position has been
            // set.
            scroll->inertia = false;
            auto& init = view.gameObject().AddComponent<ScrollNormalizedPositionInitializer>();
            init.initializeHorizontal = c.horizontal;
            init.initializeVertical = !c.horizontal;
        }
        // The initializer does its work once the scene starts, so one step has to pass before the
        // position is read.
        Step();
        const float got =
            c.horizontal ? scroll->horizontalNormalizedPosition() : scroll->verticalNormalizedPosition();
        EXPECT_NEAR(got, c.expected, 1e-4f) << c.active << " " << c.horizontal;
    }
}

} // namespace
} // namespace pelto
