/*
 * Checks how canvas groups act on the graphics below them, both in the painted quads and in
 * raycasts. The first test nests a group on a panel inside one on the canvas and compares drawn
 * alphas; the second switches off raycast blocking for a panel and its child and looks at what is
 * hit behind them.
 */
#include "Engine/UI/CanvasGroup.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/InterfacePainter.h"
#include "PointerFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class CanvasGroupTest : public test::PointerFixture {};

TEST_F(CanvasGroupTest, AlphasMultiplyDownTheTreeUnlessAGroupIgnoresItsParents) {
    Image& panel = Place<Image>("Panel", Rect(0, 0, 300, 300));
    Image& icon = Place<Image>("Icon", Rect(0, 0, 100, 100), &panel.transform());
    icon.color = Color(1, 1, 1, 0.8f);
    CanvasGroup& outer = canvas->AddComponent<CanvasGroup>();
    CanvasGroup& inner = panel.gameObject().AddComponent<CanvasGroup>();
    struct Case {
        float outer, inner;
        bool ignoreParents;
        float panel, icon; // drawn alphas
    };
    // In the third row 0.5 * 0.5 gives the panel 0.25, and the icon's own 0.8 makes it 0.2. In the
    // fourth the inner group ignores the outer one, so the panel is back at 0.5 and the icon at
    // 0.4.
    for (const Case& c : {Case{1, 1, false, 1, 0.8f}, Case{0.5f, 1, false, 0.5f, 0.4f},
                          Case{0.5f, 0.5f, false, 0.25f, 0.2f}, Case{0.5f, 0.5f, true, 0.5f, 0.4f}}) {
        outer.alpha = c.outer;
        inner.alpha = c.inner;
        inner.ignoreParentGroups = c.ignoreParents;
        DrawList2D list;
        PaintInterface(E(), list);
        ASSERT_EQ(list.quads.size(), 2u);
        EXPECT_FLOAT_EQ(list.quads[0].color.a, c.panel) << c.outer << " " << c.inner;
        EXPECT_FLOAT_EQ(list.quads[1].color.a, c.icon) << c.outer << " " << c.inner;
        // Asks for the groups' product alone, without the icon's own 0.8, so it equals the panel's
        // drawn alpha.
        EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(icon.gameObject()), c.panel);
    }
    outer.alpha = 0;
    // Needed for the empty picture: ignoring its parents, the inner group would keep its own alpha
    // 0.5 and both images would still be drawn.
    inner.ignoreParentGroups = false;
    DrawList2D list;
    PaintInterface(E(), list);
    EXPECT_TRUE(list.quads.empty()) << "a group at alpha 0 draws nothing";
}

TEST_F(CanvasGroupTest, AGroupThatDoesNotBlockRaycastsLetsTapsThroughItsWholeBranch) {
    Image& back = Place<Image>("Back", Rect(0, 0, 300, 300));
    Image& panel = Place<Image>("Panel", Rect(0, 0, 300, 300));
    Place<Image>("Icon", Rect(0, 0, 100, 100), &panel.transform());
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    struct Case {
        bool blocks;
        const char* topmost;
    };
    for (const Case& c : {Case{true, "Icon"}, Case{false, "Back"}}) {
        group.blocksRaycasts = c.blocks;
        const auto hits = events->RaycastAll(Vector2(50, 50));
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].gameObject()->name, c.topmost);
        // Icon, Panel and Back all cover the point. The closed group takes out its panel and the
        // child together, which leaves one hit.
        EXPECT_EQ(hits.size(), c.blocks ? 3u : 1u);
    }
    group.blocksRaycasts = false;
    // Now nothing behind the panel can take the tap either.
    back.raycastTarget = false;
    Down(Vector2(50, 50));
    EXPECT_FALSE(events->IsPointerOverGameObject()) << "a tap there reaches the game";
}

} // namespace
} // namespace pelto
