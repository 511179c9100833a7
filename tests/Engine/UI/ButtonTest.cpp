/*
 * Sends pointer presses, moves and lifts to images and buttons on a canvas and checks the clicks,
 * events, states and colours that follow. MakeButton logs clicks by button name into the fixture's
 * list, while Recorder logs the raw pointer events of its object. The pointer keeps its state from
 * one action to the next, so the order of actions and of table rows matters. The last two tests
 * follow the tint, first on the image over time and then in the drawn quad.
 */
#include "Engine/UI/Button.h"

#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/IPointerClickHandler.h"
#include "Engine/UI/IPointerDownHandler.h"
#include "Engine/UI/IPointerEnterHandler.h"
#include "Engine/UI/IPointerExitHandler.h"
#include "Engine/UI/IPointerUpHandler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InterfacePainter.h"
#include "PointerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes down every pointer event it hears, as "name:event".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerClickHandler {
public:
    // Keeps a reference and no copy: the test owns the vector, reads it and clears it between
    // actions. The vector has to exist as long as events can arrive.
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }

private:
    // Puts the object's name in front, as in "Panel:down", so that the log also tells who received
    // the event.
    void Note(const char* what) { log_.push_back(gameObject().name + ":" + what); }
    std::vector<std::string>& log_;
};

class ButtonTest : public test::PointerFixture {
protected:
    // The image supplies the rectangle that a press can hit; the button sits on the same object.
    // The listener copies name, because the reference parameter may be gone by the time of the
    // click.
    Button& MakeButton(const std::string& name, Rect rect) {
        Image& image = Place<Image>(name, rect);
        Button& button = image.gameObject().AddComponent<Button>();
        button.onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }

    std::vector<std::string> clicks;
};

TEST_F(ButtonTest, AClickNeedsTheDownAndTheUpOnTheSameButton) {
    MakeButton("A", Rect(0, 0, 100, 100));
    MakeButton("B", Rect(200, 0, 100, 100));
    Step();
    struct Case {
        const char* what;
        Vector2 down, up;
        std::vector<std::string> clicks;
    };
    // A covers x from 0 to 100 and B from 200 to 300, so x = 150 lies between them and hits
    // neither. A click needs both ends on one button: the second row ends on B and still clicks
    // nothing.
    const Case cases[] = {
        {"down and up on A", {50, 50}, {60, 60}, {"A"}},
        {"down on A, up on B", {50, 50}, {250, 50}, {}},
        {"down on A, up beside it", {50, 50}, {150, 50}, {}},
        {"down beside, up on A", {150, 50}, {50, 50}, {}},
    };
    // Every row ends with an Up, so the next one starts without a held pointer.
    for (const Case& c : cases) {
        clicks.clear();
        Down(c.down);
        Up(c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
    clicks.clear();
    Tap(Vector2(250, 50));
    EXPECT_THAT(clicks, ElementsAre("B")) << "down and up within one frame";
}

TEST_F(ButtonTest, AButtonThatIsNotInteractableOrUnderAClosedGroupDoesNotClick) {
    Button& a = MakeButton("A", Rect(0, 0, 100, 100));
    Step();
    a.interactable = false;
    Tap(Vector2(50, 50));
    EXPECT_THAT(clicks, IsEmpty());
    // Switched back on before the group is closed, so that in the next tap only the group can stop
    // the click.
    a.interactable = true;
    // The group sits on the canvas, above the button, and must reach down to it. The last tap,
    // with both flags on, shows that the earlier ones were aimed well and were stopped by the
    // flags.
    CanvasGroup& group = canvas->AddComponent<CanvasGroup>();
    group.interactable = false;
    Tap(Vector2(50, 50));
    EXPECT_THAT(clicks, IsEmpty());
    group.interactable = true;
    Tap(Vector2(50, 50));
    EXPECT_THAT(clicks, ElementsAre("A"));
}

TEST_F(ButtonTest, EventsGoToTheNearestObjectWithAHandlerInOrder) {
    std::vector<std::string> log;
    Image& panel = Place<Image>("Panel", Rect(0, 0, 300, 300));
    panel.gameObject().AddComponent<Recorder>(log);
    // Lies over the panel's corner as its child and has no handler of its own. A press at (50, 50)
    // hits the icon first, and its events climb to the panel.
    Image& icon = Place<Image>("Icon", Rect(0, 0, 100, 100), &panel.transform());
    Step();

    Down(Vector2(50, 50));
    EXPECT_THAT(log, ElementsAre("Panel:enter", "Panel:down")) << "the icon has no handler: its parent";
    log.clear();
    // Leaves the icon but stays inside the panel's 300 pixels. The receiver is the panel before
    // and after, so neither exit nor enter is sent.
    Move(Vector2(200, 200));
    EXPECT_THAT(log, IsEmpty()) << "still over the panel";
    Move(Vector2(500, 500));
    EXPECT_THAT(log, ElementsAre("Panel:exit"));
    log.clear();
    // The pointer is still held from the Down above. Coming back sends enter again, and lifting
    // there still gives a click although the pointer had left in between.
    Move(Vector2(50, 50));
    Up(Vector2(50, 50));
    EXPECT_THAT(log, ElementsAre("Panel:enter", "Panel:up", "Panel:click", "Panel:exit"))
        << "lifting the finger leaves";
    log.clear();
    // Both images have to be switched off: with only the icon out of the way, the tap would hit
    // the panel behind it.
    icon.raycastTarget = false;
    panel.raycastTarget = false;
    Tap(Vector2(50, 50));
    EXPECT_THAT(log, IsEmpty());
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(ButtonTest, ThePointerIsOverTheInterfaceOnlyWhileItPressesOnIt) {
    MakeButton("A", Rect(0, 0, 100, 100));
    Step();
    struct Case {
        const char* what;
        // Names the base fixture because a pointer to an inherited member function has the type of
        // the class that declares it.
        void (test::PointerFixture::*action)(Vector2);
        Vector2 at;
        bool over;
    };
    // The rows are one story told by one pointer and can't be reordered. The lift itself still
    // counts as over the button, but a move at the same place afterwards does not, since nothing
    // is pressed any more.
    const Case cases[] = {
        {"press on the button", &ButtonTest::Down, {50, 50}, true},
        {"held, moved off", &ButtonTest::Move, {300, 300}, false},
        {"held, back on", &ButtonTest::Move, {50, 50}, true},
        {"lifted there", &ButtonTest::Up, {50, 50}, true},
        {"hovering after", &ButtonTest::Move, {50, 50}, false},
        {"press beside", &ButtonTest::Down, {300, 300}, false},
    };
    for (const Case& c : cases) {
        (this->*c.action)(c.at);
        EXPECT_EQ(events->IsPointerOverGameObject(), c.over) << c.what;
    }
}

TEST_F(ButtonTest, TheTintFadesToEachStateColourOverTheUnscaledFadeDuration) {
    Button& button = MakeButton("A", Rect(0, 0, 100, 100));
    button.colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button.colors.disabledColor = Color(1, 0, 0, 0.5f);
    // 0.1 s is six frames of 1/60 s, which is where the 3, 6 and 7 frame steps below come from.
    button.colors.fadeDuration = 0.1f;
    Image& image = *button.GetComponent<Image>();
    Step();
    E().time().timeScale = 0; // the fade runs on the unscaled clock
    const Color white = Color::White();
    const Color pressed(0.5f, 0.5f, 0.5f, 1);
    const Color selected = button.colors.selectedColor;
    Down(Vector2(50, 50));
    struct Case {
        int frames; // after the previous row
        // The tint expected once the row's frames have run. The press frame still shows white,
        // three frames later it is halfway at 0.75 grey, after six it has the pressed colour 0.5,
        // and ten more frames do not carry it further.
        Color tint;
    };
    // 1/60 s frames: the fade started in the press frame.
    for (const Case& c :
         {Case{0, white}, Case{3, Color::Lerp(white, pressed, 0.5f)}, Case{3, pressed}, Case{10, pressed}}) {
        Step(c.frames);
        EXPECT_EQ(image.tintColor(), c.tint) << c.frames;
    }
    Up(Vector2(50, 50));
    Step(6);
    EXPECT_EQ(image.tintColor(), selected) << "released, it stays the chosen control";
    EXPECT_EQ(button.currentSelectionState(), Selectable::SelectionState::Selected);
    Tap(Vector2(300, 300));
    Step(6);
    EXPECT_EQ(image.tintColor(), white) << "a press elsewhere lets it go";

    button.interactable = false;
    // One frame more than the fade's six, which leaves room for the frame in which the changed
    // flag is picked up.
    Step(7);
    EXPECT_EQ(image.tintColor(), Color(1, 0, 0, 0.5f));
    // Scales alpha as well, and nothing is clamped at 1: white times 2 is (2, 2, 2, 2).
    button.colors.colorMultiplier = 2;
    button.interactable = true;
    Step(7);
    EXPECT_EQ(image.tintColor(), Color(2, 2, 2, 2)) << "the multiplier scales the state colour";
}

TEST_F(ButtonTest, TheTintAndTheGroupAlphaMultiplyTheDrawnColour) {
    Button& button = MakeButton("A", Rect(0, 0, 100, 100));
    // Without a fade the disabled colour is in place after a single frame, so the product below is
    // exact.
    button.colors.fadeDuration = 0;
    button.colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 1);
    button.GetComponent<Image>()->color = Color(1, 0.5f, 1, 1);
    canvas->AddComponent<CanvasGroup>().alpha = 0.5f;
    button.interactable = false;
    Step();
    DrawList2D list;
    PaintInterface(E(), list);
    ASSERT_EQ(list.quads.size(), 1u);
    // Image colour times tint gives (0.5, 0.25, 0.5) at alpha 1. The group's 0.5 then multiplies
    // only alpha, not the colour channels.
    EXPECT_EQ(list.quads[0].color, Color(0.5f, 0.25f, 0.5f, 0.5f));
}

} // namespace
} // namespace pelto
