/*
 * Checks how a label turns text, markup and layout settings into textured quads, and how a font
 * picks its faces and grows its glyph atlas. The tests collect the quads a label appends and judge
 * their positions, colours, textures and drawn pixels, with tolerances instead of a stored
 * picture. Glyphs come from font files installed on the machine, so many tests skip when the one
 * they need is absent. The last tests draw a label, change it or its atlas, and compare the result
 * with a fresh label of the same settings.
 */
#include "Engine/UI/Text.h"

#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pelto {
namespace {

class TextTest : public test::EngineFixture {
protected:
    // Each call makes a new label and leaves its font as the component set it. A test that wants
    // another font assigns it before asking for quads.
    Text& Label(const std::string& text, Rect rect, int size = 40) {
        Text& label = SceneObject::Create("Label").AddComponent<Text>();
        label.text = text;
        label.screenRect = rect;
        label.fontSize = size;
        return label;
    }

    // The label's glyphs come out one quad each, left to right, inside the top of the rectangle.
    void ExpectGlyphRow(const std::string& text, size_t count) {
        const Text& label = Label(text, Rect(100, 200, 600, 80));
        // The expected colour below is this tint itself, which holds because the label's own
        // colour is white.
        const std::vector<Quad2D> quads = Quads(label, Color(1, 1, 1, 0.5f));
        // A fatal check leaves only this helper, not the test that called it.
        ASSERT_EQ(quads.size(), count) << text;
        // Starting at 0 lets the first glyph pass. Each later one may begin at most 1 px before
        // the right edge of the one before it.
        float right = 0;
        for (const Quad2D& q : quads) {
            EXPECT_GT(q.rect.x, right - 1) << text << ": left to right, barely touching";
            right = q.rect.xMax();
            EXPECT_GE(q.rect.x, 100) << text;
            EXPECT_LE(q.rect.yMax(), 280.5f) << text;
            // y grows upward, so this allows strokes to hang below the rectangle by less than 40
            // px, the font size.
            EXPECT_GT(q.rect.y, 200 - 40) << text;
            EXPECT_EQ(q.color, Color(1, 1, 1, 0.5f)) << text;
            EXPECT_TRUE(ShowsInk(q)) << text;
        }
    }

    // AppendQuads adds to the list it is given, so each call starts with an empty one. Calling
    // this twice on one label stands for drawing it in two frames.
    static std::vector<Quad2D> Quads(const Text& label, Color multiply = Color::White()) {
        std::vector<Quad2D> out;
        label.AppendQuads(out, multiply);
        return out;
    }

    // Whether the atlas has any drawn pixel inside the quad's texture coordinates.
    static bool ShowsInk(const Quad2D& q) {
        const Texture2D& t = *q.texture;
        // Texture coordinates run from 0 to 1, so they are scaled by the atlas size: 0.25 in an
        // atlas 512 wide is pixel 128. The far edges are left out, and a quad that covers no whole
        // pixel therefore shows no ink. The quad must have a texture.
        const int x0 = static_cast<int>(q.uv.x * t.width()), y0 = static_cast<int>(q.uv.y * t.height());
        const int x1 = static_cast<int>(q.uv.xMax() * t.width()),
                  y1 = static_cast<int>(q.uv.yMax() * t.height());
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // More than half opaque, so the faint edge of a smoothed stroke does not count as
                // ink.
                if (t.GetPixel(x, y).a > 0.5f) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(TextTest, PlainTextDropsKnownMarkupAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // A tag goes only if its name is known and it is complete. An unknown name, a size without a
    // value and a bracket that never closes all stay as typed.
    for (const Case& c : {Case{"Strike!!", "Strike!!"}, Case{"<b>10</b>", "10"},
                          Case{"<size=40><color=#ff0000>Hi</color></size> there", "Hi there"},
                          Case{"a < b > c", "a < b > c"}, Case{"<blink>x</blink>", "<blink>x</blink>"},
                          Case{"<size=>x", "<size=>x"}, Case{"<b unclosed", "<b unclosed"}, Case{"", ""}}) {
        Text& label = SceneObject::Create("Label").AddComponent<Text>();
        label.text = c.text;
        EXPECT_EQ(label.PlainText(), c.plain) << c.text;
    }
}

TEST_F(TextTest, WithoutRichTextTheMarkupIsText) {
    Text& label = SceneObject::Create("Label").AddComponent<Text>();
    label.text = "<b>10</b>";
    label.supportRichText = false;
    EXPECT_EQ(label.PlainText(), "<b>10</b>");
    EXPECT_TRUE(label.raycastTarget) << "a label takes taps unless told not to";
    label.screenRect = Rect(0, 0, 400, 100);
    // Three characters of opening tag, two digits and four of closing tag make 9, none of them a
    // space.
    EXPECT_EQ(Quads(label).size(), 9u) << "the markup is drawn too";
}

TEST_F(TextTest, EachVisibleGlyphIsOneQuadOfInkOnOneBaselineLeftToRight) {
    if (!Font::Default()->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // Eight characters, but the space draws no quad, so 7.
    ExpectGlyphRow("Stage 12", 7);
    // "g" hangs below the baseline that "S" stands on.
    const std::vector<Quad2D> quads = Quads(Label("Sg", Rect(0, 0, 600, 80)));
    ASSERT_EQ(quads.size(), 2u);
    // y grows upward, so a smaller y is lower. The 4 px margin is there because a round letter
    // such as "S" may itself dip slightly under the baseline.
    EXPECT_LT(quads[1].rect.y, quads[0].rect.y - 4);
}

TEST_F(TextTest, JapaneseIsDrawnFromTheFallbackFace) {
    // Index 1 is the second face of the default font. Any other answer means the katakana would
    // not come from the fallback, so there is nothing to check.
    if (!Font::Default()->valid() || Font::Default()->FaceIndexOf(U'\u30B9') != 1) {
        GTEST_SKIP() << "VL Gothic is not installed";
    }
    ExpectGlyphRow("\u30B9\u30C6\u30FC\u30B8", 4); // "stage" in katakana
    EXPECT_EQ(Font::Default()->FaceIndexOf(U'S'), 0);
    // A private-use code point that neither face has a glyph for. -1 stands for no face.
    EXPECT_EQ(Font::Default()->FaceIndexOf(U'\U0010FFFD'), -1);
}

TEST_F(TextTest, MarkupColoursItsGlyphsAndBoldAndSizeChangeTheirShape) {
    if (!Font::Default()->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // The same character four times, so differences in shape come from the tags alone. The
    // untagged second one is the yardstick for the others.
    Text& label = Label("<color=#ff000080>1</color>1<b>1</b><size=80>1</size>", Rect(0, 0, 600, 200));
    label.color = Color(0, 0, 1, 1);
    const std::vector<Quad2D> quads = Quads(label, Color(1, 1, 1, 0.5f));
    ASSERT_EQ(quads.size(), 4u);
    // Hex 80 is 128, so the alpha is 128 / 255 * 0.5, about 0.25.
    EXPECT_EQ(quads[0].color, Color(1, 0, 0, 128 / 255.0f * 0.5f)) << "the tag's colour, times the tint";
    EXPECT_EQ(quads[1].color, Color(0, 0, 1, 0.5f)) << "the label's own colour";
    EXPECT_GT(quads[2].rect.width, quads[1].rect.width) << "bold strokes are wider";
    // The tag asks for 80 against the label's 40. The 2 px allow for rounding to whole pixels.
    EXPECT_NEAR(quads[3].rect.height, quads[1].rect.height * 2, 2) << "twice the size";
    EXPECT_NEAR(quads[3].rect.y, quads[1].rect.y, 1) << "one baseline for the line";
}

TEST_F(TextTest, AlignmentPlacesTheLineInTheRectangle) {
    if (!Font::Default()->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    const Rect area(0, 0, 600, 300);
    struct Case {
        TextAnchor anchor;
        float left, right, middle; // expected share of the free width left of the text; vertical share
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, 0, 0, 1}, Case{TextAnchor::MiddleCenter, 0.5f, 0, 0.5f},
                          Case{TextAnchor::LowerRight, 1, 0, 0}}) {
        Text& label = Label("Hi", area);
        label.alignment = c.anchor;
        const std::vector<Quad2D> quads = Quads(label);
        ASSERT_EQ(quads.size(), 2u);
        // Measured from the drawn glyphs, which need not start exactly at the line's edge. The 6
        // px tolerance below covers that gap.
        const float width = quads[1].rect.xMax() - quads[0].rect.x;
        const float leftGap = quads[0].rect.x - area.x;
        // Centred text leaves half of the free width on its left, and right-aligned text leaves
        // all of it.
        EXPECT_NEAR(leftGap, (area.width - width) * c.left, 6) << static_cast<int>(c.anchor);
        const float centreY = quads[0].rect.Center().y;
        // y grows upward, so the upper anchor expects 300, the middle 150 and the lower 0. A
        // glyph's centre lies somewhat inside the edge it is aligned to, hence a tolerance as
        // large as the font size.
        EXPECT_NEAR(centreY, area.height * c.middle, 40) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextTest, LinesBreakAtNewlinesAndWrapAtSpacesInsideTheWidth) {
    if (!Font::Default()->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // Counts lines by the top edges of the glyphs, taken in drawing order. A glyph starts a new
    // line when its top is more than 10 px below the top that began the current line. At font size
    // 20 that is more than letters on one line differ, and less than the step to the next line.
    auto lines = [&](const char* text, float width) {
        const std::vector<Quad2D> quads = Quads(Label(text, Rect(0, 0, width, 400), 20));
        std::vector<float> tops;
        for (const Quad2D& q : quads) {
            EXPECT_LE(q.rect.xMax(), width + 1) << text;
            if (tops.empty() || q.rect.yMax() < tops.back() - 10) {
                tops.push_back(q.rect.yMax());
            }
        }
        return tops.size();
    };
    EXPECT_EQ(lines("one two three", 1000), 1u);
    EXPECT_EQ(lines("one\ntwo\nthree", 1000), 3u);
    // At this size 70 px hold any one of the words but no two of them side by side.
    EXPECT_EQ(lines("one two three", 70), 3u);
    EXPECT_GT(lines("abcdefghijklmnop", 60), 1u) << "a word longer than the width breaks inside";
}

TEST_F(TextTest, AMissingFontFileLogsOneErrorAndDrawsNothing) {
    // Drops whatever was logged earlier, so the count at the end covers this font alone.
    log.Clear();
    // Load hands back a font object even when no file opens. Callers tell by valid(), not by a
    // null check.
    const auto font = Font::Load("Missing", {"/nonexistent/NoSuchFont.ttf"});
    EXPECT_FALSE(font->valid());
    Text& label = Label("Stage 1", Rect(0, 0, 400, 100));
    label.font = font;
    EXPECT_TRUE(Quads(label).empty());
    // Drawn a second time on purpose: the single error in the log shows that drawing does not
    // report the bad font again in each frame.
    EXPECT_TRUE(Quads(label).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(TextTest, AFontFileThatIsEmptyOrNoFontLogsOneErrorNamingItAndDrawsNothing) {
    test::TempDir dir;
    std::ofstream(dir.path() / "empty.ttf").close();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // font is loaded.
    std::ofstream(dir.path() / "text.ttf") << "not a font at all, though it is long enough to look at";
    for (const char* file : {"empty.ttf", "text.ttf"}) {
        log.Clear();
        const auto font = Font::Load("Broken", {dir.path() / file});
        EXPECT_FALSE(font->valid()) << file;
        Text& label = Label("Stage 1", Rect(0, 0, 400, 100));
        label.font = font;
        EXPECT_TRUE(Quads(label).empty()) << file;
        // Fatal, because the next line reads the last log entry and needs one to be there.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << file;
        EXPECT_NE(log.Entries().back().message.find(file), std::string::npos) << file;
    }
}

TEST_F(TextTest, AFallbackFaceThatCannotBeReadWarnsOnceWhenACharacterFirstNeedsIt) {
    const std::filesystem::path latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(latin)) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    log.Clear();
    const auto font = Font::Load("Partial", {latin, "/nonexistent/Fallback.ttf"});
    ASSERT_TRUE(font->valid());
    EXPECT_EQ(font->FaceIndexOf(U'S'), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "what the first face draws needs no fallback";
    // Two different characters need the second face. One warning for both shows that the failed
    // opening is remembered.
    EXPECT_EQ(font->FaceIndexOf(U'\u30B9'), -1);
    EXPECT_EQ(font->FaceIndexOf(U'\u30C6'), -1);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_NE(log.Entries().back().message.find("Fallback.ttf"), std::string::npos);
}

TEST_F(TextTest, AFallbackFaceOpensWhenFirstNeededAndKeepsItsPlaceInTheOrder) {
    const std::filesystem::path latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::filesystem::path japanese = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
    if (!std::filesystem::exists(latin) || !std::filesystem::exists(japanese)) {
        GTEST_SKIP() << "DejaVu Sans or VL Gothic is not installed";
    }
    log.Clear();
    // The unreadable file stands between two good ones, so the third path ends up as face 1, not
    // 2.
    const auto font = Font::Load("Pair", {latin, "/nonexistent/Middle.ttf", japanese});
    EXPECT_EQ(font->FaceIndexOf(U'\u30B9'), 1) << "the unreadable face takes no place";
    // Asked after the fallback has been opened: a face opened later does not move ahead of the
    // first.
    EXPECT_EQ(font->FaceIndexOf(U'S'), 0);
    EXPECT_EQ(font->FaceIndexOf(U'\u30C6'), 1);
    EXPECT_EQ(font->FaceIndexOf(U'\U0010FFFD'), -1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(font->GetGlyph(U'\u30B9', 32, false).found);
}

TEST_F(TextTest, TheAtlasGrowsIntoALargerTextureAndKeepsEarlierGlyphs) {
    const auto font = Font::Load("Grow", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    if (!font->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // A copy, so it keeps the glyph's place as it was before the atlas grew.
    const Font::Glyph first = font->GetGlyph(U'A', 60, false);
    // Holds the area in pixels, not the width, so growth in either direction counts.
    const int width = font->atlas()->width() * font->atlas()->height();
    // From "A" to "z" are 58 characters, counting the six signs between the two alphabets. That is
    // more than the first atlas holds at this size.
    for (char32_t c = U'A'; c <= U'z'; ++c) {
        font->GetGlyph(c, 60, false);
    }
    const auto atlas = font->atlas();
    EXPECT_GT(atlas->width() * atlas->height(), width);
    // The place is kept in pixels and must not move when the atlas grows, since the pixels already
    // drawn stay where they were.
    EXPECT_EQ(font->GetGlyph(U'A', 60, false).atlasRect, first.atlasRect);
    Quad2D q;
    q.texture = atlas;
    // Pixels are divided by the new size. A glyph at pixel 64 has coordinate 0.125 in a texture
    // 512 wide, but 0.0625 in one of 1024, so coordinates from before the growth would point
    // elsewhere.
    q.uv = Rect(first.atlasRect.x / atlas->width(), first.atlasRect.y / atlas->height(),
                first.atlasRect.width / atlas->width(), first.atlasRect.height / atlas->height());
    EXPECT_TRUE(ShowsInk(q));
}

// What a label shows, compared field by field.
void ExpectSameQuads(const std::vector<Quad2D>& actual, const std::vector<Quad2D>& expected) {
    // Fatal, because the loop indexes both lists by the length of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].rect, expected[i].rect) << i;
        EXPECT_EQ(actual[i].uv, expected[i].uv) << i;
        EXPECT_EQ(actual[i].color, expected[i].color) << i;
        // Compares the pointers: both quads must use the very same texture object, not one with
        // equal content.
        EXPECT_EQ(actual[i].texture, expected[i].texture) << i;
    }
}

// Answers instead of recording failures, because its caller expects a difference. The texture is
// left out: a label that only moved to another texture object would not count as changed.
bool SameQuads(const std::vector<Quad2D>& a, const std::vector<Quad2D>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].rect != b[i].rect || a[i].uv != b[i].uv || a[i].color != b[i].color) {
            return false;
        }
    }
    return true;
}

TEST_F(TextTest, ALabelChangedBetweenFramesShowsWhatAFreshLabelWouldShow) {
    if (!Font::Default()->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    const auto bold = Font::Load("Bold", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    struct Case {
        const char* what;
        std::function<void(Text&)> change;
    };
    // Each entry changes one thing that affects what is drawn, including the node's scale, which
    // is not a field of the label itself.
    const Case cases[] = {
        {"text", [](Text& t) { t.text = "Stage 13 of 20"; }},
        {"markup", [](Text& t) { t.text = "Stage <size=60>12</size> of 20"; }},
        {"size", [](Text& t) { t.fontSize = 48; }},
        {"colour", [](Text& t) { t.color = Color(1, 0, 0, 1); }},
        {"font", [&](Text& t) { t.font = bold; }},
        {"rectangle", [](Text& t) { t.screenRect = Rect(20, 40, 150, 200); }},
        {"alignment", [](Text& t) { t.alignment = TextAnchor::LowerRight; }},
        {"line spacing", [](Text& t) { t.lineSpacing = 2; }},
        {"rich text", [](Text& t) { t.supportRichText = false; }},
        {"pixel scale", [](Text& t) { t.pixelScale = Vector2(1.5f, 1.5f); }},
        {"node scale", [](Text& t) { t.transform().SetLocalScale(Vector3(2, 2, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text has a tag, a line break and two lines, so rich text, line spacing and alignment
        // each have something to act on.
        Text& label = Label("Stage <b>12</b>\nof 20 stages", Rect(100, 200, 300, 160));
        label.alignment = TextAnchor::MiddleCenter;
        const std::vector<Quad2D> before = Quads(label);
        ASSERT_FALSE(before.empty());
        // Drawn again without a change, the label must give the same quads, whether it lays them
        // out anew or keeps them.
        ExpectSameQuads(Quads(label), before);
        c.change(label);
        const std::vector<Quad2D> after = Quads(label);
        // Guards the case itself. Had the label shown its old layout, or the change no effect, the
        // two lists would be equal.
        EXPECT_FALSE(SameQuads(after, before)) << "the change shows";

        // Copies each setting that the cases touch. A new case for another setting needs its copy
        // here too, or the fresh label will differ for the wrong reason.
        Text& fresh = Label(label.text, label.screenRect, label.fontSize);
        fresh.color = label.color;
        fresh.font = label.font;
        fresh.alignment = label.alignment;
        fresh.lineSpacing = label.lineSpacing;
        fresh.supportRichText = label.supportRichText;
        fresh.pixelScale = label.pixelScale;
        fresh.transform().SetLocalScale(label.transform().localScale());
        ExpectSameQuads(after, Quads(fresh));
        // Shown again unchanged, it stays as it is; the tint is applied anew each time.
        ExpectSameQuads(Quads(label), after);
        const std::vector<Quad2D> tinted = Quads(label, Color(1, 1, 1, 0.25f));
        ASSERT_EQ(tinted.size(), after.size());
        // Exactly one tint on top of the untinted colour: a tint kept from an earlier call would
        // multiply in twice.
        EXPECT_EQ(tinted[0].color, after[0].color * Color(1, 1, 1, 0.25f));
    }
}

TEST_F(TextTest, ALaidOutLabelFollowsItsAtlasWhenOtherLabelsGrowIt) {
    const auto font = Font::Load("Shared", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    if (!font->valid()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    Text& label = Label("Stage 12", Rect(0, 0, 600, 100), 60);
    label.font = font;
    const std::vector<Quad2D> before = Quads(label);
    ASSERT_FALSE(before.empty());
    // Holding the pointer keeps the old texture alive, so a new one cannot turn up at the same
    // address and pass for it.
    const std::shared_ptr<Texture2D> small = before[0].texture;

    Text& other = Label("", Rect(0, 0, 4000, 400), 60);
    other.font = font;
    for (char32_t c = U'A'; c <= U'z'; ++c) {
        // These characters are all ASCII, so each fits one char, and "<" is not among them, so
        // none is read as markup.
        other.text += static_cast<char>(c);
    }
    // The quads are thrown away. Drawing this label is what puts its glyphs into the shared atlas
    // and makes it grow.
    Quads(other);
    const std::vector<Quad2D> after = Quads(label);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after[0].texture, small) << "the grown atlas is a new texture";
    EXPECT_EQ(after[0].texture, font->atlas());
    for (size_t i = 0; i < after.size(); ++i) {
        // Growth changes the texture and its coordinates, never where the glyphs stand on the
        // screen.
        EXPECT_EQ(after[i].rect, before[i].rect);
        EXPECT_TRUE(ShowsInk(after[i])) << i;
    }
    Text& fresh = Label("Stage 12", Rect(0, 0, 600, 100), 60);
    fresh.font = font;
    ExpectSameQuads(after, Quads(fresh));
}

} // namespace
} // namespace pelto
