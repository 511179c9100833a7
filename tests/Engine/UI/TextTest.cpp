#include "Engine/UI/Text.h"

#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class TextTest : public test::EngineFixture {};

TEST_F(TextTest, PlainTextDropsKnownMarkupAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* plain;
    };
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
}

} // namespace
} // namespace pelto
