/*
 * Checks the layout of world labels through the glyph rectangles, colours and extents they report,
 * without drawing a picture. A test sets the label's public fields and then asks Glyphs(),
 * Extent() or PlainText(), which must answer for the fields as they are at that moment. Distances
 * are in the node's units with y growing upwards, so an earlier line has the larger y.
 */
#include "Engine/Render/WorldText.h"

#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class WorldTextTest : public test::EngineFixture {
protected:
    WorldText& MakeLabel(std::string text, float size = 1) {
        WorldText& label = SceneObject::Create("Label").AddComponent<WorldText>();
        label.text = std::move(text);
        label.fontSize = size;
        return label;
    }

    void SetUp() override {
        // The base fixture is set up before the font is asked for. A skip raised in SetUp keeps
        // the test body from running, so the tests below use the font without checking it.
        EngineFixture::SetUp();
        if (!Font::Default() || !Font::Default()->valid()) {
            GTEST_SKIP() << "the default font is not installed here";
        }
    }
};

TEST_F(WorldTextTest, LinesAreOneFontSizeApartInTheNodesUnits) {
    for (float size : {0.5f, 2.0f}) {
        WorldText& label = MakeLabel("H\nH", size);
        const auto& glyphs = label.Glyphs();
        ASSERT_EQ(glyphs.size(), 2u);
        // Placed on whole atlas pixels: within one of them.
        const float pixel = size / WorldText::kRasterPixels * 1.5f;
        EXPECT_NEAR(glyphs[0].rect.y - glyphs[1].rect.y, size, pixel) << size;
        EXPECT_NEAR(glyphs[0].rect.height, glyphs[1].rect.height, 1e-5f);
        EXPECT_LT(glyphs[0].rect.height, size) << "a capital is shorter than a line";
        EXPECT_GT(glyphs[0].rect.height, size * 0.4f);
    }
}

TEST_F(WorldTextTest, TheAlignmentPlacesTheBlockOnTheNodesOrigin) {
    WorldText& label = MakeLabel("HHHH", 1);
    label.alignment = TextAnchor::MiddleCenter;
    // Kept as a copy, so its width can still be compared after the alignment has changed.
    const Rect centred = label.Extent();
    EXPECT_NEAR(centred.Center().x, 0, 0.1f);
    EXPECT_NEAR(centred.Center().y, 0, 0.3f);
    label.alignment = TextAnchor::UpperLeft;
    const Rect hanging = label.Extent();
    EXPECT_GT(hanging.xMin(), -0.05f) << "reads on to the right of the origin";
    EXPECT_LT(hanging.yMax(), 0.05f) << "and hangs below it";
    label.alignment = TextAnchor::LowerRight;
    const Rect standing = label.Extent();
    EXPECT_LT(standing.xMax(), 0.05f);
    EXPECT_GT(standing.yMin(), -0.3f) << "sits on the origin (only descenders reach below)";
    EXPECT_NEAR(standing.width, centred.width, 1e-4f) << "the same glyphs, moved";
}

TEST_F(WorldTextTest, RichTextTagsColourAndSizeTheGlyphsAndPlainTextDropsThem) {
    WorldText& label = MakeLabel("<color=#ff0000>H</color>H<size=200>H</size>", 1);
    label.color = Color(0, 1, 0, 1);
    const auto& glyphs = label.Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(glyphs[1].color, Color(0, 1, 0, 1)) << "the label's own colour outside the tag";
    EXPECT_NEAR(glyphs[2].rect.height / glyphs[1].rect.height, 2, 0.1f) << "<size=200> is twice the label's";
    EXPECT_LT(glyphs[0].rect.x, glyphs[1].rect.x) << "reads along +X";
    EXPECT_EQ(label.PlainText(), "HHH");
    label.supportRichText = false;
    // The markup is 43 characters long as written, against 3 glyphs when its tags are read.
    // Glyphs() is called again here because the layout changed with the flag.
    EXPECT_GT(label.Glyphs().size(), 20u) << "the markup is drawn as written";
    EXPECT_EQ(label.Glyphs()[0].color, Color(0, 1, 0, 1));
}

TEST_F(WorldTextTest, ChangingTheTextLaysItOutAgainAndEmptyTextHasNoGlyphs) {
    WorldText& label = MakeLabel("x1.5");
    EXPECT_EQ(label.Glyphs().size(), 4u);
    // The sign takes two bytes in UTF-8 but is one glyph. The literal is split because a hex
    // escape runs on over following hex digits, so an unsplit \x97 would swallow the 2.
    label.text = "\xC3\x97"
                 "2"; // a multiplication sign and a digit
    EXPECT_EQ(label.Glyphs().size(), 2u);
    label.text.clear();
    EXPECT_TRUE(label.Glyphs().empty());
    EXPECT_EQ(label.Extent().width, 0);
}

} // namespace
} // namespace pelto
