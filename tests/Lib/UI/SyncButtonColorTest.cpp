/*
 * Checks how graphics below a button follow its disabled and pressed colours, by changing the
 * button's state or sending pointer events and reading colours as frames pass. Make assembles the
 * button for whichever sync component a test names and keeps pointers to its parts. Expected
 * colours are products: the graphic's own colour times the button's tint, going back to the own
 * colour when the state ends. Each scene is built inside a construction scope that closes before
 * any frame is stepped.
 */
#include "Lib/UI/SyncButtonColor.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/PointerFixture.h"
#include "Lib/UI/SyncButtonPressedColor.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

// The alpha is halved too, so the disabled icon is (0.5, 0.4, 0.2, 0.5).
constexpr Color kDisabled{0.5f, 0.5f, 0.5f, 0.5f};
constexpr Color kIcon{1, 0.8f, 0.4f, 1};

bool Near(Color a, Color b, float t = 1e-4f) {
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t &&
           std::abs(a.a - b.a) <= t;
}

// A button at (100, 100) with an icon and a label under it, fading over 0.1 s.
class SyncButtonColorTest : public test::PointerFixture {
protected:
    template <class Sync>
    Sync& Make(bool interactable = true,
               Selectable::Transition transition = Selectable::Transition::ColorTint) {
        // The scope stays open until Make returns, so the button's state and the graphics are in
        // place before it closes. The first test reads dimmed colours straight after, without a
        // step.
        ConstructionScope building(E());
        Image& face = Place<Image>("Button", Rect(100, 100, 200, 80));
        button = &face.gameObject().AddComponent<Button>();
        button->interactable = interactable;
        button->transition = transition;
        button->colors.disabledColor = kDisabled;
        button->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
        icon = &Place<Image>("Icon", Rect(110, 110, 20, 20), &face.transform());
        icon->color = kIcon;
        // With the icon and the label out of the raycast, the face is the one target for the
        // pointer.
        icon->raycastTarget = false;
        // The label sits under the icon rather than the button, which puts it two levels deep.
        label = &Place<Image>("Label", Rect(140, 110, 100, 20), &icon->transform());
        label->raycastTarget = false;
        return face.gameObject().AddComponent<Sync>();
    }

    Button* button = nullptr;
    Image* icon = nullptr;
    Image* label = nullptr;
};

TEST_F(SyncButtonColorTest, AControlThatStartsSwitchedOffShowsTheDisabledFaceFromTheFirstFrameWithoutAFade) {
    SyncButtonColor& sync = Make<SyncButtonColor>(false);
    EXPECT_TRUE(Near(icon->color, kIcon * kDisabled));
    EXPECT_TRUE(Near(label->color, kDisabled)) << "every graphic under it, at any depth";
    Step(20);
    EXPECT_TRUE(Near(icon->color, kIcon * kDisabled)) << "the first reading is not a change";
    EXPECT_TRUE(sync.fadeRoutines.empty());
    EXPECT_EQ(sync.graphicDefaultColorMap.size(), 2u) << "not the control's own face";
}

TEST_F(SyncButtonColorTest, SwitchingOffAndOnFadesTheFaceAndBackAndAFlipWithinAFrameIsNotSeen) {
    Make<SyncButtonColor>();
    Step(2);
    // Both writes fall between two frames, so the component finds the same value at its next look
    // and starts nothing.
    button->interactable = false;
    button->interactable = true;
    Step(10);
    EXPECT_TRUE(Near(icon->color, kIcon));

    button->interactable = false;
    // Three frames are only part of the fade, so green must lie strictly between 0.8 and 0.4.
    Step(3);
    EXPECT_LT(icon->color.g, kIcon.g) << "fading";
    EXPECT_GT(icon->color.g, (kIcon * kDisabled).g);
    StepSeconds(0.1);
    EXPECT_TRUE(Near(icon->color, kIcon * kDisabled));
    button->interactable = true;
    StepSeconds(0.15);
    EXPECT_TRUE(Near(icon->color, kIcon));
    EXPECT_TRUE(Near(label->color, Color::White()));
}

TEST_F(SyncButtonColorTest, ADisableThatCutsAFadeBackShortEndsDarkerAndTheNextEnableUndoesIt) {
    Make<SyncButtonColor>(false);
    Step(2);
    button->interactable = true;
    Step(3); // part of the way back
    const Color partWay = icon->color;
    EXPECT_LT(partWay.r, kIcon.r);
    // The disable begins from the part-way colour, not the full one: an icon caught at red 0.75,
    // say, and dimmed by 0.5 would end at 0.375, below the usual 0.5.
    button->interactable = false;
    StepSeconds(0.15);
    EXPECT_LT(icon->color.r, (kIcon * kDisabled).r) << "darker than the disabled face";
    // Enabling has to end on the icon's original colour, so the extra darkening does not build up
    // over repeated flips.
    button->interactable = true;
    StepSeconds(0.15);
    EXPECT_TRUE(Near(icon->color, kIcon));
}

TEST_F(SyncButtonColorTest, AControlWithoutTheColourTintIsLeftAlone) {
    SyncButtonColor& sync = Make<SyncButtonColor>(false, Selectable::Transition::None);
    Step(2);
    button->interactable = true;
    Step(20);
    EXPECT_TRUE(Near(icon->color, kIcon));
    EXPECT_TRUE(sync.graphicDefaultColorMap.empty());
}

TEST_F(SyncButtonColorTest, PressDragOffBackOnAndReleaseDarkensAndLightensTheWholeFaceEachOverItsFade) {
    SyncButtonPressedColor& sync = Make<SyncButtonPressedColor>();
    // The pressed tint has alpha 1, so only the colour channels halve: (0.5, 0.4, 0.2, 1).
    const Color pressed = kIcon * Color(0.5f, 0.5f, 0.5f, 1);
    Step();
    struct Beat {
        const char* what;
        Vector2 at;
        int kind; // 0 down, 1 move, 2 up
        Color icon;
    };
    // The beats build on each other and their order matters: coming back darkens the button again
    // because the pointer is still down. (500, 600) lies off the button, the other points on it.
    for (const Beat& b : {Beat{"press", {150, 140}, 0, pressed}, Beat{"drag off", {500, 600}, 1, kIcon},
                          Beat{"back on", {160, 140}, 1, pressed}, Beat{"release", {160, 140}, 2, kIcon}}) {
        const Color before = icon->color;
        if (b.kind == 0) {
            Down(b.at);
        } else if (b.kind == 1) {
            Move(b.at);
        } else {
            Up(b.at);
        }
        // One frame must have moved the colour off its start without reaching the end.
        Step();
        EXPECT_FALSE(Near(icon->color, b.icon)) << b.what << ": a fade, not a jump";
        EXPECT_FALSE(Near(icon->color, before)) << b.what;
        StepSeconds(0.1);
        EXPECT_TRUE(Near(icon->color, b.icon, 1e-3f)) << b.what;
    }
    EXPECT_FALSE(sync.isPressed);
}

TEST_F(SyncButtonColorTest, AWhitePressedColourChangesNothingOnThePress) {
    Make<SyncButtonPressedColor>();
    // White multiplies each channel by one, so the icon's target is its own colour.
    button->colors.pressedColor = Color::White();
    Step();
    Down(Vector2(150, 140));
    // Half the fade time, to read the colours while a fade would be under way.
    StepSeconds(0.05);
    EXPECT_TRUE(Near(icon->color, kIcon));
    EXPECT_TRUE(Near(label->color, Color::White()));
}

TEST_F(SyncButtonColorTest, AGraphicListedBySceneAndFoundBelowIsRecordedOnceWithItsFirstColour) {
    SyncButtonPressedColor* sync = nullptr;
    Image* child = nullptr;
    {
        ConstructionScope building(E());
        Image& face = Place<Image>("Button", Rect(100, 100, 200, 80));
        face.gameObject().AddComponent<Button>();
        child = &Place<Image>("Child", Rect(110, 110, 20, 20), &face.transform());
        child->color = kIcon;
        sync = &face.gameObject().AddComponent<SyncButtonPressedColor>();
        // The list is filled after the component is added but before the scope closes. The found
        // child is expected third, so the component must gather its graphics only after these
        // lines have run.
        sync->syncGraphics.emplace_back(child);
        sync->syncGraphics.emplace_back(&face);
    }
    ASSERT_EQ(sync->syncGraphics.size(), 3u) << "the scene's two, then the one found below";
    EXPECT_EQ(sync->syncGraphics[2].Get(), child);
    // Three list entries make two records, as the child appears twice. The face is recorded
    // because the scene listed it; the search below does not add it.
    ASSERT_EQ(sync->graphic2DefaultColorMap.size(), 2u);
    EXPECT_EQ(sync->graphic2DefaultColorMap[0].second, kIcon);
}

} // namespace
} // namespace pelto
