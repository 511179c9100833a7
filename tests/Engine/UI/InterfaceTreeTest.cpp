/*
 * Checks that walking an engine's interface yields the right graphics, in hierarchy order, with
 * the right placement and alpha, even after the hierarchy has changed since the last walk. The
 * tests build scene objects, call Collect, and compare either the returned entries or the
 * screenRect the walk leaves on the images. Where remembered state matters, a walk comes before
 * the change, since a first walk has nothing stale to hand out. New objects join whichever engine
 * is current, so the two-engine test depends on the scope open at each creation.
 */
#include "Engine/UI/InterfaceTree.h"

#include "Engine/Core/EngineScope.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using InterfaceTreeTest = test::EngineFixture;

// Puts a rectangle and an image on the same object, so a caller holding the rectangle can reach
// both placements that are to be compared. The scale acts on x and y about the pivot; z stays 1.
RectTransform& Box(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                   Vector2 position, Vector2 size, float scale = 1) {
    SceneObject& o = SceneObject::Create(name, parent);
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    o.transform().SetLocalScale(Vector3(scale, scale, 1));
    o.AddComponent<Image>();
    return rt;
}

// The walk hands each parent's placement down instead of looking up the hierarchy; whatever the nesting,
// it must land every graphic where the rectangle's own lookup does.
TEST_F(InterfaceTreeTest, TheWalkPlacesEveryGraphicWhereItsRectangleSaysItIs) {
    E().screen().SetSize(1080, 2160);
    SceneObject& canvasObject = SceneObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<CanvasScaler>().matchWidthOrHeight = 0.5f;
    RectTransform& canvasRect = canvasObject.AddComponent<RectTransform>();
    canvasRect.pivot = Vector2(0.3f, 0.7f);

    // With anchors spanning the parent, the size delta is a difference: the panel is 40 units
    // narrower and 60 shorter than the canvas before its 0.9 scale applies.
    RectTransform& panel =
        Box("Panel", &canvasObject.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, -20}, {-40, -60}, 0.9f);
    SceneObject& plain = SceneObject::Create("Plain", &panel.transform()); // no rectangle: transparent
    // Row's 1.2 multiplies the panel's 0.9, so Row and the unscaled Badge below it come out at
    // 1.08 times the canvas scale. That holds only if placement is carried through Plain, which
    // has no rectangle of its own.
    RectTransform& row = Box("Row", &plain.transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 120}, 1.2f);
    RectTransform& badge = Box("Badge", &row.transform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-8, 4}, {90, 90});
    SceneObject& nested = SceneObject::Create("Nested", &panel.transform());
    nested.AddComponent<Canvas>().sortingOrder = 2;
    // The size delta is zero, so the size comes from the anchors alone: 0.2 of the parent's width
    // and 0.1 of its height.
    RectTransform& inNested =
        Box("InNested", &nested.transform(), {0.2f, 0.2f}, {0.4f, 0.3f}, {0, 0}, {}, {});
    SceneObject& free = SceneObject::Create("Free"); // under no canvas: screen pixels
    RectTransform& loose =
        Box("Loose", &free.transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {300, 80});

    const auto entries = InterfaceTree::Collect(E());
    // Canvas, Plain, Nested and Free carry no image, which leaves the five boxes. Collect must run
    // before the loop, because it is what fills in the images' screenRect.
    ASSERT_EQ(entries.size(), 5u);
    for (const RectTransform* rt : {&panel, &row, &badge, &inNested, &loose}) {
        const Rect expected = rt->screenRect();
        const Rect actual = rt->GetComponent<Image>()->screenRect;
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << rt->name();
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << rt->name();
        EXPECT_NEAR(actual.width, expected.width, 1e-3f) << rt->name();
        EXPECT_NEAR(actual.height, expected.height, 1e-3f) << rt->name();
        // Two empty rectangles would also agree, so this rules out a match between placements that
        // were never worked out.
        EXPECT_GT(actual.width, 0) << rt->name();
    }
}

// Roots are remembered between walks; a graphic added under a root that had none must still be found.
TEST_F(InterfaceTreeTest, AGraphicAddedLaterUnderAnEmptyRootIsCollected) {
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& child = SceneObject::Create("Child", &root.transform());
    // This walk has to happen while Root holds no graphic: it gives the tree the chance to
    // remember Root as empty, which the next walk must not rely on.
    EXPECT_TRUE(InterfaceTree::Collect(E()).empty());
    child.AddComponent<Image>().screenRect = Rect(0, 0, 10, 10);
    EXPECT_EQ(InterfaceTree::Collect(E()).size(), 1u);
    SceneObject& other = SceneObject::Create("Other");
    other.AddComponent<Image>();
    SceneObject& moved = SceneObject::Create("Moved", &other.transform());
    moved.AddComponent<Image>();
    // Child, Other and Moved. The last two never had a screenRect set, so being collected does not
    // depend on having an area.
    EXPECT_EQ(InterfaceTree::Collect(E()).size(), 3u);
    // Both changes fall between two walks, and the count tells them apart: missing the new parent
    // would lose Moved along with Other and give 1, while missing the deactivation would give 3.
    moved.transform().SetParent(&root.transform(), false);
    other.SetActive(false);
    EXPECT_EQ(InterfaceTree::Collect(E()).size(), 2u);
}

// The walk remembers the interface's part of the hierarchy; every change to it must show in the next walk.
TEST_F(InterfaceTreeTest, ChangesToTheHierarchyShowInTheNextWalk) {
    SceneObject& canvasObject = SceneObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    Transform* canvas = &canvasObject.transform();
    Image& a = SceneObject::Create("A", canvas).AddComponent<Image>();
    Image& b = SceneObject::Create("B", canvas).AddComponent<Image>();
    SceneObject& deep = SceneObject::Create("Deep", canvas);
    SceneObject& holder = SceneObject::Create("Holder", &deep.transform());
    auto names = [&] {
        std::vector<std::string> out;
        for (const InterfaceTree::Entry& e : InterfaceTree::Collect(E())) {
            out.push_back(e.graphic->gameObject().name + "@" + std::to_string(e.alpha));
        }
        return out;
    };
    auto alpha = [](const char* name, float value) {
        return std::string(name) + "@" + std::to_string(value);
    };
    EXPECT_EQ(names(), (std::vector<std::string>{alpha("A", 1), alpha("B", 1)}));

    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(names(), (std::vector<std::string>{alpha("B", 1), alpha("A", 1)})) << "sibling order";

    holder.AddComponent<Image>();
    EXPECT_EQ(names(), (std::vector<std::string>{alpha("B", 1), alpha("A", 1), alpha("Holder", 1)}))
        << "a graphic deep under an object that had none";

    // The group sits on Deep, the parent of Holder, so Holder's alpha becomes 1 * 0.5 while its
    // siblings' children A and B stay at 1.
    deep.AddComponent<CanvasGroup>().alpha = 0.5f;
    EXPECT_EQ(names(), (std::vector<std::string>{alpha("B", 1), alpha("A", 1), alpha("Holder", 0.5f)}))
        << "a group added above it";

    // This destroys the image component, not its object: A stays in the hierarchy without a
    // graphic, and the reference must not be used afterwards.
    DestroyImmediate(a);
    EXPECT_EQ(names(), (std::vector<std::string>{alpha("B", 1), alpha("Holder", 0.5f)}))
        << "a graphic removed";

    // C is created and destroyed between two walks, so the tree never lists it; Holder was in the
    // previous walk and must be dropped from what was remembered.
    SceneObject::Create("C", &holder.transform()).AddComponent<Image>();
    DestroyImmediate(holder);
    EXPECT_EQ(names(), (std::vector<std::string>{alpha("B", 1)})) << "an object removed with its children";
}

// Each engine remembers its own interface; walking one must never hand out, or forget, the other's.
TEST_F(InterfaceTreeTest, TwoEnginesWalkingInTurnEachSeeOnlyTheirOwnInterface) {
    // The scope makes the walked engine current for the duration of the call and ends with it, so
    // the engine that was current before is current again.
    auto names = [](Engine& engine) {
        EngineScope scope(engine);
        std::vector<std::string> out;
        for (const InterfaceTree::Entry& e : InterfaceTree::Collect(engine)) {
            out.push_back(e.graphic->gameObject().name);
        }
        return out;
    };
    SceneObject& mine = SceneObject::Create("Canvas");
    mine.AddComponent<Canvas>();
    SceneObject::Create("Mine", &mine.transform()).AddComponent<Image>();
    // From here on the new engine is the current one, so the objects created below belong to it,
    // while Mine belongs to the fixture's engine.
    Engine other;
    SceneObject& theirs = SceneObject::Create("Canvas");
    theirs.AddComponent<Canvas>();
    SceneObject::Create("Theirs", &theirs.transform()).AddComponent<Image>();
    SceneObject& loose = SceneObject::Create("Loose");
    loose.AddComponent<Image>();

    // The first round builds what each engine remembers; the later ones alternate over unchanged
    // hierarchies, where a memory shared by both engines would show the wrong names.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(names(E()), (std::vector<std::string>{"Mine"})) << round;
        EXPECT_EQ(names(other), (std::vector<std::string>{"Theirs", "Loose"})) << round;
    }
    {
        // Without this scope Added would be created while the other engine is current, although
        // its parent belongs to the fixture's.
        EngineScope scope(E());
        SceneObject::Create("Added", &mine.transform()).AddComponent<Image>();
    }
    EXPECT_EQ(names(other), (std::vector<std::string>{"Theirs", "Loose"}));
    EXPECT_EQ(names(E()), (std::vector<std::string>{"Mine", "Added"}));
    // The fixture's engine is walked first on purpose: that walk must not use up the other
    // engine's notice that Loose is gone.
    DestroyImmediate(loose);
    EXPECT_EQ(names(E()), (std::vector<std::string>{"Mine", "Added"}));
    EXPECT_EQ(names(other), (std::vector<std::string>{"Theirs"}));
}

} // namespace
} // namespace pelto
