/*
 * Paints the interface into a list of quads and checks their rectangles, texture coordinates,
 * colours and order. Paint collects the quads of one frame, and Order turns a raycast into drawing
 * order, so the picture and the taps can be held against each other. Several tests change the
 * scene between two paints to see that nothing from the earlier frame is kept. The text tests
 * depend on an installed font and skip themselves without it.
 */
#include "Engine/UI/InterfacePainter.h"

#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InterfaceTree.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/Text.h"
#include "PointerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pelto {
namespace {

class InterfacePainterTest : public test::PointerFixture {
protected:
    // Paints from scratch on every call and returns a copy, so quads from before and after a
    // change can be compared.
    std::vector<Quad2D> Paint() {
        DrawList2D list;
        PaintInterface(E(), list);
        return list.quads;
    }

    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const RaycastResult& r : events->RaycastAll(Vector2(5, 5))) {
            // Raycasts list the topmost object first. Inserting at the front turns this into
            // drawing order, bottom to top. Only graphics that cover (5, 5) appear.
            names.insert(names.begin(), r.gameObject()->name);
        }
        return names;
    }
};

TEST_F(InterfacePainterTest, AFilledImageDrawsOnlyItsShareFromTheOriginSide) {
    auto texture = std::make_shared<Texture2D>(100, 50);
    Image& bar = Place<Image>("Bar", Rect(10, 20, 200, 40));
    // The sprite spans the whole texture, so its full uv rectangle is (0, 0, 1, 1) and the fill
    // amounts can be read off the uv directly.
    bar.sprite = Sprite::Create(texture, Rect(0, 0, 100, 50), Vector2(0.5f, 0.5f));
    bar.type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Rect rect, uv;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, Rect(10, 20, 50, 40), Rect(0, 0, 0.25f, 1)},
        {Image::FillMethod::Horizontal, 1, 0.25f, Rect(160, 20, 50, 40), Rect(0.75f, 0, 0.25f, 1)},
        {Image::FillMethod::Vertical, 0, 0.5f, Rect(10, 20, 200, 20), Rect(0, 0, 1, 0.5f)},
        {Image::FillMethod::Horizontal, 0, 1.5f, Rect(10, 20, 200, 40), Rect(0, 0, 1, 1)},
    };
    // A quarter of 200 pixels is 50. From origin 1 the bar fills from the right: x = 10 + 200 - 50
    // = 160, with u starting at 0.75. Rectangle and uv shrink together, so the picture is cut off
    // and not squeezed. The amount 1.5 is clamped and draws the full bar.
    for (const Case& c : cases) {
        bar.fillMethod = c.method;
        bar.fillOrigin = c.origin;
        bar.fillAmount = c.amount;
        const std::vector<Quad2D> quads = Paint();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].rect, c.rect) << c.amount;
        EXPECT_EQ(quads[0].uv, c.uv) << c.amount;
        EXPECT_EQ(quads[0].texture, texture);
    }
    bar.fillAmount = 0;
    EXPECT_TRUE(Paint().empty()) << "an empty bar draws nothing";
}

TEST_F(InterfacePainterTest, ARawImageDrawsItsTextureRectangle) {
    auto texture = std::make_shared<Texture2D>(8, 8);
    RawImage& raw = Place<RawImage>("Sky", Rect(0, 0, 540, 960));
    raw.texture = texture;
    // 0.5 + 0.8 reaches 1.3, past the texture's edge. The rectangle must arrive in the quad
    // unchanged, not clamped to 1.
    raw.uvRect = Rect(0.5f, 0, 0.8f, 1);
    const std::vector<Quad2D> quads = Paint();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].uv, Rect(0.5f, 0, 0.8f, 1));
    EXPECT_EQ(quads[0].texture, texture);
}

TEST_F(InterfacePainterTest, CanvasesDrawBySortingOrderThenLoadOrderAndLooseGraphicsKeepTheirPlace) {
    Place<Image>("First", Rect(0, 0, 10, 10));
    SceneObject& popup = SceneObject::Create("Popup");
    popup.AddComponent<Canvas>().sortingOrder = 5;
    SceneObject& behind = SceneObject::Create("Behind");
    behind.AddComponent<Canvas>().sortingOrder = -1;
    // Has no canvas above it and is still drawn and hit. Its place is after First, which was made
    // earlier, and below the canvas with order 5.
    Image& loose = SceneObject::Create("Loose").AddComponent<Image>();
    loose.screenRect = Rect(0, 0, 10, 10);
    // Made before OnBehind but drawn after it: the sorting order of the canvases comes before the
    // order of creation.
    Place<Image>("OnPopup", Rect(0, 0, 10, 10), &popup.transform());
    Place<Image>("OnBehind", Rect(0, 0, 10, 10), &behind.transform());
    EXPECT_EQ(Order(), (std::vector<std::string>{"OnBehind", "First", "Loose", "OnPopup"}));
    EXPECT_EQ(Paint().size(), 4u);

    popup.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Order(), (std::vector<std::string>{"OnBehind", "First", "Loose"}))
        << "a disabled canvas hides its tree from taps";
    EXPECT_EQ(Paint().size(), 3u) << "and from the picture";
}

TEST_F(InterfacePainterTest, AHandPlacedGraphicIsDrawnScaledAboutItsCentreAndRaycastAsSet) {
    Image& label = SceneObject::Create("Count").AddComponent<Image>();
    label.screenRect = Rect(100, 100, 100, 50);
    // The centre is (150, 125). Scaled by 1.2 the size is 120 x 60, so the corner moves to 150 -
    // 60 = 90 and 125 - 30 = 95.
    label.transform().SetLocalScale(Vector3(1.2f, 1.2f, 1));
    const std::vector<Quad2D> quads = Paint();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].rect.x, 90, 1e-4f);
    EXPECT_NEAR(quads[0].rect.width, 120, 1e-4f);
    EXPECT_NEAR(quads[0].rect.y, 95, 1e-4f);
    // Painting must not write the scaled rectangle back, or the graphic would grow with every
    // frame.
    EXPECT_EQ(label.screenRect, Rect(100, 100, 100, 50));
}

TEST_F(InterfacePainterTest, TextIsLaidOutInCanvasUnitsAndDrawnInPixels) {
    // Twice the reference size of 750 x 1334 in both directions, so the scale is 2 whatever the
    // match setting.
    E().screen().SetSize(1500, 2668);
    canvas->AddComponent<CanvasScaler>();
    Text& label = Place<Text>("Label", Rect(0, 0, 400, 100));
    label.text = "I";
    label.fontSize = 50;
    if (!Font::Default()->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    const std::vector<Quad2D> quads = Paint();
    ASSERT_EQ(quads.size(), 1u);
    // DejaVu's capital I is about 0.73 em tall: 50 units = 100 px.
    EXPECT_NEAR(quads[0].rect.height, 73, 4);
    // Read after Paint, which hands the canvas scale on to the label.
    EXPECT_EQ(label.pixelScale, Vector2(2, 2));
}

TEST_F(InterfacePainterTest, ALabelFollowsItsRectangleAndTheScreenFromFrameToFrame) {
    if (!Font::Default()->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    Text& label = Place<Text>("Label", Rect(0, 0, 400, 100));
    label.text = "one two three";
    label.fontSize = 30;
    // Counts text lines by the upper edges of the glyph quads. Letters of one line differ in
    // height, so an edge opens a new line only if it lies more than 10 pixels below the last one
    // counted.
    auto lines = [&] {
        std::vector<float> baselines;
        for (const Quad2D& q : Paint()) {
            if (std::find(baselines.begin(), baselines.end(), q.rect.yMax()) == baselines.end() &&
                (baselines.empty() || q.rect.yMax() < baselines.back() - 10)) {
                baselines.push_back(q.rect.yMax());
            }
        }
        return baselines.size();
    };
    EXPECT_EQ(lines(), 1u);
    RectTransform& rt = *label.GetComponent<RectTransform>();
    // Only the rectangle changes, not the text, so a layout kept from the last paint would still
    // show one line. The height of 300 leaves room for the wrapped lines.
    rt.sizeDelta = Vector2(90, 300);
    EXPECT_GE(lines(), 2u) << "a narrower rectangle wraps";
    rt.sizeDelta = Vector2(400, 100);
    EXPECT_EQ(lines(), 1u);

    // Measured before the scaler is added; the same glyph is compared again at scale 2.
    const float height = Paint()[0].rect.height;
    E().screen().SetSize(1500, 2668);
    canvas->AddComponent<CanvasScaler>();
    EXPECT_NEAR(Paint()[0].rect.height, height * 2, 2) << "the scaled canvas draws it twice as large";
}

TEST_F(InterfacePainterTest, ACanvasMovedInTheSortingOrderBetweenFramesIsDrawnInItsNewPlace) {
    SceneObject& back = SceneObject::Create("Back");
    back.AddComponent<Canvas>().sortingOrder = 1;
    SceneObject& front = SceneObject::Create("Front");
    Canvas& frontCanvas = front.AddComponent<Canvas>();
    frontCanvas.sortingOrder = 2;
    // One colour per canvas, so that the quads tell their drawing order by themselves.
    Place<Image>("OnBack", Rect(0, 0, 10, 10), &back.transform()).color = Color::Red();
    Place<Image>("OnFront", Rect(0, 0, 10, 10), &front.transform()).color = Color::Blue();
    Place<Image>("OnBase", Rect(0, 0, 10, 10)).color = Color::Green();
    auto colours = [&] {
        std::vector<Color> out;
        for (const Quad2D& q : Paint()) {
            out.push_back(q.color);
        }
        return out;
    };
    const std::vector<Color> upright{Color::Green(), Color::Red(), Color::Blue()};
    const std::vector<Color> flipped{Color::Blue(), Color::Green(), Color::Red()};
    // Going back and forth three times shows that the order is worked out anew after each change,
    // in both directions. With 2 the front canvas comes last, after base and back; with -1 it
    // comes first.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        frontCanvas.sortingOrder = 2;
        EXPECT_EQ(colours(), upright);
        frontCanvas.sortingOrder = -1;
        EXPECT_EQ(colours(), flipped);
        // Reordering must neither lose nor double an entry.
        EXPECT_EQ(InterfaceTree::Collect(E()).size(), 3u);
    }
}

} // namespace
} // namespace pelto
