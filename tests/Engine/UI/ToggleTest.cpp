/*
 * Checks a toggle's state, its check mark and what its listeners hear, alone and in a group. Make
 * builds a box with a check image on top and records each change as the toggle's name with ":on"
 * or ":off". Toggles of one test share that list, so it also shows the order of changes between
 * them.
 */
#include "Engine/UI/Toggle.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/ToggleGroup.h"
#include "PointerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ToggleTest : public test::PointerFixture {
protected:
    Toggle& Make(const std::string& name, Rect rect) {
        Image& box = Place<Image>(name, rect);
        Toggle& toggle = box.gameObject().AddComponent<Toggle>();
        Image& check = Place<Image>(name + "Check", rect, &box.transform());
        toggle.graphic = &check;
        // Fixes the starting state as off. It comes after the graphic is set, so the check can
        // follow, and before the listener, so nothing is recorded.
        toggle.SetIsOnWithoutNotify(false);
        toggle.onValueChanged.AddListener(
            [this, name](bool on) { heard.push_back(name + (on ? ":on" : ":off")); });
        return toggle;
    }

    std::vector<std::string> heard;
};

TEST_F(ToggleTest, AClickFlipsItShowsTheCheckOnlyWhenOnAndTellsListeners) {
    Toggle& t = Make("Sound", Rect(0, 0, 100, 100));
    Step();
    EXPECT_FALSE(t.graphic->enabled()) << "off: the check is hidden";
    Tap(Vector2(50, 50));
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(t.graphic->enabled());
    Tap(Vector2(50, 50));
    EXPECT_FALSE(t.isOn());
    EXPECT_FALSE(t.graphic->enabled());
    EXPECT_THAT(heard, ElementsAre("Sound:on", "Sound:off"));

    heard.clear();
    t.SetIsOnWithoutNotify(true);
    // The quiet setter has already turned it on, so this changes nothing.
    t.SetIsOn(true);
    EXPECT_TRUE(t.graphic->enabled());
    EXPECT_THAT(heard, IsEmpty()) << "no change, nothing heard";
    t.interactable = false;
    Tap(Vector2(50, 50));
    EXPECT_TRUE(t.isOn()) << "not interactable";
}

TEST_F(ToggleTest, AGroupKeepsOneOnAndMayForbidSwitchingItOff) {
    ToggleGroup& group = canvas->AddComponent<ToggleGroup>();
    Toggle& a = Make("A", Rect(0, 0, 100, 100));
    Toggle& b = Make("B", Rect(200, 0, 100, 100));
    a.SetGroup(&group);
    b.SetGroup(&group);
    Step();
    Tap(Vector2(50, 50));
    Tap(Vector2(250, 50));
    // The toggle that loses its place goes off, and is heard, before the new one reports on.
    EXPECT_THAT(heard, ElementsAre("A:on", "A:off", "B:on"));
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    heard.clear();
    Tap(Vector2(250, 50));
    EXPECT_TRUE(b.isOn()) << "the one on stays on";
    EXPECT_THAT(heard, IsEmpty());
    group.allowSwitchOff = true;
    Tap(Vector2(250, 50));
    EXPECT_FALSE(group.AnyTogglesOn());
    // Forbidden again before all are turned off, to show that SetAllTogglesOff works despite the
    // ban and leaves the flag as it was.
    group.allowSwitchOff = false;
    a.SetIsOn(true);
    group.SetAllTogglesOff();
    EXPECT_FALSE(a.isOn()) << "turning all off is allowed on purpose";
    EXPECT_FALSE(group.allowSwitchOff);
}

} // namespace
} // namespace pelto
