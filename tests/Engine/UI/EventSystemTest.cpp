/*
 * Covers what an event system finds under a point and how it turns pointer input into drags and
 * clicks. Most tests place graphics by hand with Add, without a canvas, and compare the names that
 * RaycastAll returns. The last one queues input and steps the engine, with DragStrip noting the
 * drag events that reach it.
 */
#include "Engine/UI/EventSystem.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/IBeginDragHandler.h"
#include "Engine/UI/IDragHandler.h"
#include "Engine/UI/IEndDragHandler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A strip that scrolls by dragging, noting what it hears.
class DragStrip : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData& e) override {
        // The cast drops the fraction, so the log holds short, exact strings to compare, such as
        // "begin@61".
        heard.push_back("begin@" + std::to_string(int(e.position.x)));
    }
    void OnDrag(PointerEventData& e) override {
        heard.push_back("drag@" + std::to_string(int(e.position.x)));
    }
    void OnEndDrag(PointerEventData&) override { heard.push_back("end"); }
    std::vector<std::string> heard;
};

class EventSystemTest : public test::EngineFixture {
protected:
    // Sets the screen rectangle directly, so no layout is involved. The template argument is only
    // needed for graphics other than Image, as in Add<Text>.
    template <class G = Image>
    G& Add(const std::string& name, Rect rect, Transform* parent = nullptr) {
        G& g = SceneObject::Create(name, parent).AddComponent<G>();
        g.screenRect = rect;
        return g;
    }

    // Keeps the order of the hits. It reads the name through gameObject(), which is null once the
    // graphic has been destroyed, so it is meant for fresh results only.
    static std::vector<std::string> Names(const std::vector<RaycastResult>& results) {
        std::vector<std::string> out;
        for (const RaycastResult& r : results) {
            out.push_back(r.gameObject()->name);
        }
        return out;
    }

    // Creates another event system on each call; a test that wants just one keeps the reference.
    EventSystem& System() { return SceneObject::Create("EventSystem").AddComponent<EventSystem>(); }
};

TEST_F(EventSystemTest, EverythingUnderThePointIsFoundTopmostFirst) {
    EventSystem& events = System();
    SceneObject& panel = Add("Panel", Rect(0, 0, 500, 500)).gameObject();
    Add("Button", Rect(100, 100, 100, 50), &panel.transform());
    Add<Text>("Label", Rect(100, 100, 100, 50), &panel.transform());
    Add("Dialog", Rect(50, 50, 300, 300));
    // What is drawn later lies on top. Dialog was made after Panel and covers its whole tree;
    // inside the tree, children lie over their parent and Label over the earlier Button.
    EXPECT_THAT(Names(events.RaycastAll(Vector2(120, 120))),
                ElementsAre("Dialog", "Label", "Button", "Panel"));
    EXPECT_THAT(Names(events.RaycastAll(Vector2(20, 20))), ElementsAre("Panel"));
    EXPECT_THAT(events.RaycastAll(Vector2(600, 20)), IsEmpty());
}

TEST_F(EventSystemTest, OnlyActiveEnabledRaycastTargetsAreHit) {
    EventSystem& events = System();
    const Rect all(0, 0, 100, 100);
    // All graphics here share one rectangle and each of the others is out for one reason, so Plain
    // alone can remain.
    Add("Plain", all);
    Add("NoTarget", all).raycastTarget = false;
    Add("Disabled", all).SetEnabled(false);
    Add("Hidden", all).gameObject().SetActive(false);
    SceneObject& hiddenParent = SceneObject::Create("HiddenParent");
    // Is active itself; it has to drop out because its parent is switched off.
    Add("UnderHidden", all, &hiddenParent.transform());
    hiddenParent.SetActive(false);
    EXPECT_THAT(Names(events.RaycastAll(Vector2(50, 50))), ElementsAre("Plain"));
}

TEST_F(EventSystemTest, ARectangleTakesItsLowerEdgesAndNotItsUpperOnes) {
    EventSystem& events = System();
    Add("Box", Rect(10, 20, 30, 40));
    struct Case {
        Vector2 at;
        bool hit;
    };
    // The box runs from 10 to 40 in x and from 20 to 60 in y. The corner (10, 20) belongs to it, x
    // = 40 and y = 60 do not, so a point on the edge shared by two touching boxes hits only one of
    // them.
    for (const Case& c : {Case{{10, 20}, true}, Case{{39.9f, 59.9f}, true}, Case{{40, 30}, false},
                          Case{{20, 60}, false}, Case{{9.9f, 30}, false}}) {
        EXPECT_EQ(events.RaycastAll(c.at).size(), c.hit ? 1u : 0u) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(EventSystemTest, TheResultListIsClearedFirstAndTheCurrentSystemIsTheActiveOne) {
    EXPECT_EQ(EventSystem::current(), nullptr);
    // Made first and left in the scene, so the later check also shows that an inactive system does
    // not stand in the way of an active one.
    EventSystem& off = System();
    off.gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::current(), nullptr) << "an inactive event system is not current";
    EventSystem& events = System();
    EXPECT_EQ(EventSystem::current(), &events);
    Add("Box", Rect(0, 0, 10, 10));
    std::vector<RaycastResult> results = events.RaycastAll(Vector2(5, 5));
    ASSERT_EQ(results.size(), 1u);
    PointerEventData data(&events);
    data.position = Vector2(50, 50);
    // This overload writes into the caller's vector, which still holds one hit. The new point hits
    // nothing, so the list can only be empty if it was cleared.
    events.RaycastAll(data, results);
    EXPECT_THAT(results, IsEmpty()) << "last time's hits are gone";
}

TEST_F(EventSystemTest, AGraphicDestroyedAfterTheRaycastReadsAsGone) {
    EventSystem& events = System();
    Image& box = Add("Box", Rect(0, 0, 10, 10));
    std::vector<RaycastResult> results = events.RaycastAll(Vector2(5, 5));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isValid());
    // The result is already in the list and stays there. Its validity is worked out when asked, so
    // code that keeps results must check isValid or null before using the object.
    DestroyImmediate(box.gameObject());
    EXPECT_FALSE(results[0].isValid());
    EXPECT_EQ(results[0].gameObject(), nullptr);
}

TEST_F(EventSystemTest, ADragBeginsPastTheThresholdAndADragOnAnotherObjectCancelsTheClick) {
    System();
    Image& strip = Add("Strip", Rect(0, 0, 500, 100));
    DragStrip& drag = strip.gameObject().AddComponent<DragStrip>();
    // Covers the strip's first 100 pixels as its child. The press at x = 50 lands on the item,
    // whose button takes the click, while the drag events climb to the strip.
    Image& item = Add("Item", Rect(0, 0, 100, 100), &strip.transform());
    int clicks = 0;
    item.gameObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    InputState& input = E().input();
    Step();
    struct Move {
        float x;
        std::vector<std::string> heard; // since the last row
    };
    input.QueuePointerDown(Vector2(50, 50));
    Step();
    // Distances count from the press at 50. Moves of 5 and 9.9 pixels stay silent; 11 passes the
    // threshold and sends begin and the first drag in the same frame. Resting at 61 sends nothing,
    // since a drag needs movement.
    for (const Move& m : {Move{55, {}}, Move{59.9f, {}}, Move{61, {"begin@61", "drag@61"}}, Move{61, {}},
                          Move{300, {"drag@300"}}}) {
        drag.heard.clear();
        input.QueuePointerMove(Vector2(m.x, 50));
        Step();
        EXPECT_EQ(drag.heard, m.heard) << m.x;
    }
    drag.heard.clear();
    // Move and lift share one frame, and the move is heard first. The pointer is back on the item
    // where it was pressed, so a click would follow if the drag had not cancelled it.
    input.QueuePointerMove(Vector2(50, 50));
    input.QueuePointerUp(Vector2(50, 50));
    Step();
    EXPECT_THAT(drag.heard, ElementsAre("drag@50", "end"));
    EXPECT_EQ(clicks, 0) << "the strip took the drag, so the item's press ended without a click";

    // A second press must start afresh, without a trace of the earlier drag: 5 pixels are under
    // the threshold and the click comes through.
    drag.heard.clear();
    input.QueuePointerDown(Vector2(50, 50));
    Step();
    input.QueuePointerMove(Vector2(55, 50));
    Step();
    input.QueuePointerUp(Vector2(55, 50));
    Step();
    EXPECT_THAT(drag.heard, IsEmpty()) << "within the threshold no drag starts";
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace pelto
