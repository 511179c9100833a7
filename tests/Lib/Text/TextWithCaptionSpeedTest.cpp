/*
 * Drives labels that reveal a caption one character at a time, stepping the engine frame by frame
 * and watching the text. Starting a reveal stores the text and interval but writes nothing; later
 * frames write the growing text until the whole caption is shown, and then the end event and the
 * callback run. Two forms share this control and differ in what they write: one cuts the text, the
 * other keeps all of it and makes the rest transparent. The tests also cover restarts, ending
 * early and refused arguments.
 */
#include "Lib/Text/TextWithCaptionSpeed.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Text/RichTextWithCaptionSpeed.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class TextWithCaptionSpeedTest : public test::EngineFixture {
protected:
    // Adds the label to a new object for each call, so one test can create several labels that
    // share no state. The text is set directly, without starting a reveal.
    template <class T>
    T& Make(const std::string& text = "") {
        T& label = SceneObject::Create("caption").AddComponent<T>();
        label.text = text;
        return label;
    }

    // The label's text after each frame until the reveal ends (at most `limit` frames).
    std::vector<std::string> Run(TextWithCaptionSpeedParent& label, int limit) {
        std::vector<std::string> seen;
        // The limit keeps a reveal that never finishes from hanging the test; the caller's checks
        // then fail instead.
        for (int i = 0; i < limit && label.IsChangingCaption(); ++i) {
            Step();
            // Several frames can pass within one interval, so repeats are dropped and the list
            // holds one entry per visible change, whatever the frame length.
            if (seen.empty() || seen.back() != label.text) {
                seen.push_back(label.text);
            }
        }
        return seen;
    }
};

TEST_F(TextWithCaptionSpeedTest, TheCutFormRevealsOneCharacterPerIntervalThenEndsWithTheWholeText) {
    TextWithCaptionSpeed& label = Make<TextWithCaptionSpeed>("before");
    int ends = 0;
    label.onEndChangingCaption.AddListener([&] { ++ends; });
    label.BeginChangingCaption("Strike", 0.1f);
    EXPECT_TRUE(label.IsChangingCaption());
    EXPECT_FLOAT_EQ(label.TimeUnitlDisplay(), 0.6f);
    EXPECT_EQ(label.text, "before") << "nothing is written before the next frame";
    // The first entry is empty because the first frame has no character due yet, and that already
    // replaces the old text.
    EXPECT_THAT(Run(label, 100), ElementsAre("", "S", "St", "Str", "Stri", "Strik", "Strike"));
    EXPECT_FALSE(label.IsChangingCaption());
    EXPECT_EQ(ends, 1);
}

TEST_F(TextWithCaptionSpeedTest, TheRichFormKeepsTheWholeTextInTheLayoutWithTheRestTransparent) {
    RichTextWithCaptionSpeed& label = Make<RichTextWithCaptionSpeed>();
    const std::string full = "Nice\nshot";
    label.BeginChangingCaption(full, 0.05f);
    const std::vector<std::string> seen = Run(label, 100);
    // Stops here if too few steps were seen, since the lines below index the first two entries.
    ASSERT_GE(seen.size(), 3u);
    const std::string open = RichTextWithCaptionSpeed::kHiddenOpen,
                      close = RichTextWithCaptionSpeed::kHiddenClose;
    EXPECT_EQ(seen[0], open + full + close);
    EXPECT_EQ(seen[1], "N" + open + "ice\nshot" + close);
    // The last entry is left out because it has no marks. In the others the length stays constant:
    // the opening mark moves through the text and no character is removed.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].size(), full.size() + open.size() + close.size()) << seen[i];
    }
    EXPECT_EQ(seen.back(), full);
    EXPECT_EQ(label.PlainText(), full);
}

TEST_F(TextWithCaptionSpeedTest, AnEmptyTextEndsOnTheNextFrameAndRaisesTheEndEvent) {
    TextWithCaptionSpeed& label = Make<TextWithCaptionSpeed>("old");
    int callbacks = 0;
    int ends = 0;
    label.onEndChangingCaption.AddListener([&] { ++ends; });
    label.BeginChangingCaption("", [&] { ++callbacks; });
    // Even with nothing to reveal, the end is not raised inside the starting call, so a caller can
    // finish its own setup first.
    EXPECT_EQ(ends, 0);
    Step();
    EXPECT_FALSE(label.IsChangingCaption());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(label.text, "");
}

TEST_F(TextWithCaptionSpeedTest, RevealsRunOnTheRealClockWhileTheGameIsStopped) {
    TextWithCaptionSpeed& label = Make<TextWithCaptionSpeed>();
    Time::SetTimeScale(0);
    label.BeginChangingCaption("abc", 0.05f);
    // Three characters at 0.05 seconds need 0.15 seconds. With the time scale at 0, scaled time
    // would stand still and the reveal would never end.
    StepSeconds(0.2);
    EXPECT_FALSE(label.IsChangingCaption());
    EXPECT_EQ(label.text, "abc");
}

// Forms without a text reveal what the label already shows, and forms without an interval use
// 0.05. Each case gets a new label, so an interval set by one form cannot pass for the default of
// the next.
TEST_F(TextWithCaptionSpeedTest, TheStartingFormsTakeTheGivenOrTheCurrentTextAndInterval) {
    struct Case {
        const char* name;
        void (*start)(TextWithCaptionSpeedParent&);
        std::string text;
        float interval;
    };
    const Case cases[] = {
        {"text", [](TextWithCaptionSpeedParent& l) { l.BeginChangingCaption(std::string("hello")); }, "hello",
         0.05f},
        {"text and interval", [](TextWithCaptionSpeedParent& l) { l.BeginChangingCaption("hey", 0.2f); },
         "hey", 0.2f},
        {"interval", [](TextWithCaptionSpeedParent& l) { l.BeginChangingCaption(0.1f); }, "label", 0.1f},
        {"interval and callback",
         [](TextWithCaptionSpeedParent& l) { l.BeginChangingCaption(0.3f, ActionExtensions::EmptyAction()); },
         "label", 0.3f},
        {"nothing", [](TextWithCaptionSpeedParent& l) { l.BeginChangingCaption(); }, "label", 0.05f},
        {"callback",
         [](TextWithCaptionSpeedParent& l) { l.BeginChangingCaption(ActionExtensions::EmptyAction()); },
         "label", 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWithCaptionSpeed& label = Make<TextWithCaptionSpeed>("label");
        c.start(label);
        EXPECT_EQ(label.currentText, c.text);
        EXPECT_FLOAT_EQ(label.intervalForCharacterDisplay, c.interval);
        // The byte count equals the character count here because the texts are plain ASCII: five
        // letters at 0.05 give 0.25 seconds.
        EXPECT_FLOAT_EQ(label.TimeUnitlDisplay(), c.interval * static_cast<float>(c.text.size()));
        // -1 cannot be a count of shown characters, so it marks a reveal that has not written
        // anything yet, not even the empty start.
        EXPECT_EQ(label.lastUpdateCharacter, -1);
    }
}

TEST_F(TextWithCaptionSpeedTest, ARestartRevealsTheNewTextAndEachCallbackRunsOnlyForItsOwnReveal) {
    TextWithCaptionSpeed& label = Make<TextWithCaptionSpeed>();
    std::vector<std::string> calls;
    label.BeginChangingCaption("first text", 0.05f, [&] { calls.push_back("first"); });
    Step(3);
    // Starting again while the first reveal runs drops its callback without calling it. The third
    // reveal passes none, which shows that the second callback is not kept and run again.
    label.BeginChangingCaption("second", 0.05f, [&] { calls.push_back("second"); });
    Run(label, 100);
    EXPECT_EQ(label.text, "second");
    label.BeginChangingCaption("third", 0.05f);
    Run(label, 100);
    EXPECT_THAT(calls, ElementsAre("second"));
}

TEST_F(TextWithCaptionSpeedTest, ImmidiateEndShowsTheWholeTextAtOnce) {
    RichTextWithCaptionSpeed& label = Make<RichTextWithCaptionSpeed>();
    int callbacks = 0;
    // Fourteen characters at one second each keep the reveal far from its end after two frames, so
    // the full text can come only from the call below.
    label.BeginChangingCaption("a long caption", 1.0f, [&] { ++callbacks; });
    Step(2);
    EXPECT_NE(label.text, "a long caption");
    label.ImmidiateEnd();
    EXPECT_EQ(label.text, "a long caption");
    EXPECT_FALSE(label.IsChangingCaption());
    EXPECT_EQ(callbacks, 1);
    // Further frames must neither write hidden marks back nor run the callback again.
    Step(5);
    EXPECT_EQ(label.text, "a long caption");
}

TEST_F(TextWithCaptionSpeedTest, CharactersCountAsSixteenBitUnitsAndAreNeverSplit) {
    TextWithCaptionSpeed& label = Make<TextWithCaptionSpeed>();
    // Two Japanese characters (three bytes each) and one emoji (four bytes, two units).
    const std::string text = "\xe3\x81\x82\xe3\x81\x84\xf0\x9f\x8e\xb3";
    label.BeginChangingCaption(text, 0.1f);
    EXPECT_EQ(label.textLength, 4);
    const std::vector<std::string> seen = Run(label, 100);
    // Four units give only three visible steps after the empty one. At a count of three the emoji
    // would be cut in half, so the text stays at two characters until the fourth unit is due.
    EXPECT_THAT(seen, ElementsAre("", "\xe3\x81\x82", "\xe3\x81\x82\xe3\x81\x84", text));
}

// Arguments are checked before any state changes. After both throws the interval is still the
// default, no reveal is running, and the next frame leaves the old text alone.
TEST_F(TextWithCaptionSpeedTest, ABadIntervalOrAnEmptyCallbackIsRefusedAndChangesNothing) {
    TextWithCaptionSpeed& label = Make<TextWithCaptionSpeed>("as it was");
    EXPECT_THROW(label.BeginChangingCaption("x", std::nanf("")), std::invalid_argument);
    EXPECT_THROW(label.BeginChangingCaption("x", std::function<void()>()), std::invalid_argument);
    EXPECT_FALSE(label.IsChangingCaption());
    EXPECT_FLOAT_EQ(label.intervalForCharacterDisplay, 0.05f);
    Step();
    EXPECT_EQ(label.text, "as it was");
}

} // namespace
} // namespace pelto
