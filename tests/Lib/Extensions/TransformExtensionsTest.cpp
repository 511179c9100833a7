/*
 * Runs the TransformExtensions helpers on small scene trees and compares what they find, move or
 * destroy with results worked out by hand. The main fixture builds a seven-node tree in which
 * names repeat and the number of probes varies from node to node, so the order of a walk decides
 * what a search finds. A derived fixture adds a moved, turned and scaled parent, which makes local
 * and world values differ. The tree is built anew for each test, so a test may destroy parts of
 * it, but must not follow raw pointers to them afterwards.
 */
#include "Lib/Extensions/TransformExtensions.h"

#include "Engine/Core/Layers.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using TE = TransformExtensions;

// The label tells hits apart, since two probes may sit on one node and nodes may share a name.
struct Probe : Component {
    std::string label;
};
struct DerivedProbe : Probe {};
struct Beacon : Component {};

// Destroys its own children while its object is being destroyed.
struct ClearsChildrenOnDestroy : Behaviour {
    void OnDestroy() override { TE::DestroyAllChildrens(transform()); }
};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " coordinate " << i;
    }
}

// root [Probe root]
// ├── a
// │   ├── item [Probe a1#0, Probe a1#1]
// │   │   └── deep [Probe a1x, Beacon]
// │   └── a2 [DerivedProbe a2]
// └── item [Probe b]
//     └── deep [Probe b1, Beacon]
class TransformExtensionsTest : public test::EngineFixture {
protected:
    // Creation order is part of the test data: a is made before b and a1 before a2, and the
    // expected results take siblings in that order. The two AddProbe calls on a1 likewise fix
    // which probe counts as its first.
    void SetUp() override {
        EngineFixture::SetUp();
        root = &Node("root", nullptr);
        a = &Node("a", root);
        a1 = &Node("item", a);
        a1x = &Node("deep", a1);
        a2 = &Node("a2", a);
        b = &Node("item", root);
        b1 = &Node("deep", b);
        AddProbe(*root, "root");
        AddProbe(*a1, "a1#0");
        AddProbe(*a1, "a1#1");
        AddProbe(*a1x, "a1x");
        a2->gameObject().AddComponent<DerivedProbe>().label = "a2";
        AddProbe(*b, "b");
        AddProbe(*b1, "b1");
        a1x->gameObject().AddComponent<Beacon>();
        b1->gameObject().AddComponent<Beacon>();
    }

    // Layer names are set through static functions, not on the fixture's tree, so a name that a
    // test has defined is written over here and doesn't carry into the next test.
    void TearDown() override {
        for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
            Layers::Define(i, "");
        }
        EngineFixture::TearDown();
    }

    static Transform& Node(const std::string& name, Transform* parent) {
        return SceneObject::Create(name, parent).transform();
    }
    static void AddProbe(Transform& t, const std::string& label) {
        t.gameObject().AddComponent<Probe>().label = label;
    }

    std::vector<Transform*> AllNodes() const { return {root, a, a1, a1x, a2, b, b1}; }

    Transform* root = nullptr;
    Transform* a = nullptr;
    Transform* a1 = nullptr;
    Transform* a1x = nullptr;
    Transform* a2 = nullptr;
    Transform* b = nullptr;
    Transform* b1 = nullptr;
};

// The searches differ in which nodes they look at and in whether they stop at the first hit.
// Expected labels are in order of report, so the right set in the wrong order fails.
// FindAllChildComponent on a shows one mix: a1 has two probes but gives only a1#0, and then a2
// gives its own.
TEST_F(TransformExtensionsTest, ComponentSearchesReportTheirHitsInTheirOwnOrder) {
    using Report = std::function<void(Probe&)>;
    using Search = std::function<bool(Transform&, const Report&)>;
    struct Case {
        const char* name;
        Search search;
        Transform* start;
        std::vector<std::string> expected;
    };
    const Search findComponent = [](Transform& t, const Report& f) { return TE::FindComponent<Probe>(t, f); };
    const Search findComponents = [](Transform& t, const Report& f) {
        return TE::FindComponents<Probe>(t, f);
    };
    const Search findChild = [](Transform& t, const Report& f) {
        return TE::FindChildComponent<Probe>(t, f);
    };
    const Search findAllChild = [](Transform& t, const Report& f) {
        return TE::FindAllChildComponent<Probe>(t, f);
    };
    const Search findChildrens = [](Transform& t, const Report& f) {
        return TE::FindChildrensComponent<Probe>(t, f);
    };
    const Search findAllChildrens = [](Transform& t, const Report& f) {
        return TE::FindAllChildrensComponent<Probe>(t, f);
    };
    const Search findParents = [](Transform& t, const Report& f) {
        return TE::FindParentsComponent<Probe>(t, f);
    };
    const Search findAllParents = [](Transform& t, const Report& f) {
        return TE::FindAllParentsComponent<Probe>(t, f);
    };
    const Case cases[] = {
        {"FindComponent looks only at the node", findComponent, root, {"root"}},
        {"FindComponent on a node without one", findComponent, a, {}},
        {"FindComponent takes the first in component order", findComponent, a1, {"a1#0"}},
        {"FindComponents reports all on the node", findComponents, a1, {"a1#0", "a1#1"}},
        {"FindChildComponent skips a child without one", findChild, root, {"b"}},
        {"FindChildComponent on a leaf", findChild, a1x, {}},
        {"FindAllChildComponent takes the first of each child, derived types too",
         findAllChild,
         a,
         {"a1#0", "a2"}},
        {"FindAllChildComponent on a leaf", findAllChild, a1x, {}},
        {"FindChildrensComponent tests the second child before the first child's child",
         findChildrens,
         root,
         {"b"}},
        {"FindChildrensComponent on a leaf", findChildrens, a1x, {}},
        {"FindAllChildrensComponent is depth first and leaves out the start",
         findAllChildrens,
         root,
         {"a1#0", "a1#1", "a1x", "a2", "b", "b1"}},
        {"FindParentsComponent takes the nearest ancestor with one", findParents, a1x, {"a1#0"}},
        {"FindParentsComponent skips an ancestor without one", findParents, a2, {"root"}},
        {"FindParentsComponent on a root", findParents, root, {}},
        {"FindAllParentsComponent takes the first of every ancestor", findAllParents, a1x, {"a1#0", "root"}},
        {"FindAllParentsComponent on a root", findAllParents, root, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> hits;
        const bool found = c.search(*c.start, [&hits](Probe& p) { hits.push_back(p.label); });
        EXPECT_EQ(hits, c.expected) << c.name;
        // The returned bool has to agree with the reports: true exactly when there was one.
        EXPECT_EQ(found, !c.expected.empty()) << c.name;
    }
}

// First a and b are tested, then the search goes into a, tests item and a2, goes into item and
// finds a1x at depth 3. A breadth-first search would give b1 instead, which lies at depth 2.
TEST_F(TransformExtensionsTest,
       ChildrenFirstSearchFinishesTheFirstChildsSubtreeBeforeTheSecondChildsChildren) {
    // Neither child of root has a Beacon: the first child's grandchild wins over the second's child.
    Transform* found = nullptr;
    EXPECT_TRUE(
        TE::FindChildrensComponent<Beacon>(*root, [&found](Beacon& beacon) { found = &beacon.transform(); }));
    EXPECT_EQ(found, a1x);
}

// From root, the name item gives b, as both children are tested before a's child of the same name,
// while deep gives a1x, because a's subtree is finished before b's. Searches upwards start at the
// parent, so a1 isn't found from itself.
TEST_F(TransformExtensionsTest, NameSearchesFindTheFirstMatchInTheirOwnOrder) {
    using Search = std::function<bool(Transform&, std::string_view, const TE::NodeFunc&)>;
    struct Case {
        const char* name;
        Search search;
        Transform* start;
        const char* text;
        Transform* expected;
    };
    const Case cases[] = {
        {"FindChildByName among direct children", TE::FindChildByName, root, "item", b},
        {"FindChildByName does not look deeper", TE::FindChildByName, root, "deep", nullptr},
        {"FindChildrensByName prefers a child to a grandchild", TE::FindChildrensByName, root, "item", b},
        {"FindChildrensByName finishes the first subtree first", TE::FindChildrensByName, root, "deep", a1x},
        {"FindChildrensByName on a leaf", TE::FindChildrensByName, a1x, "deep", nullptr},
        {"FindParentByName takes the nearest", TE::FindParentByName, a1x, "item", a1},
        {"FindParentByName does not test the node itself", TE::FindParentByName, a1, "item", nullptr},
        {"FindParentByName on a root", TE::FindParentByName, root, "root", nullptr},
        {"FindParentByContainsName matches a part", TE::FindParentByContainsName, a1x, "oo", root},
        {"FindParentByContainsName takes the nearest", TE::FindParentByContainsName, a1x, "te", a1},
        {"FindParentByContainsName is case-sensitive", TE::FindParentByContainsName, a1x, "ITEM", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<Transform*> hits;
        const bool found = c.search(*c.start, c.text, [&hits](Transform& t) { hits.push_back(&t); });
        EXPECT_EQ(found, c.expected != nullptr) << c.name;
        // Without a match the callback must not run at all, so the list stays empty rather than
        // holding a null pointer.
        EXPECT_EQ(hits, c.expected ? std::vector<Transform*>{c.expected} : std::vector<Transform*>{})
            << c.name;
    }
}

// The start node isn't visited, so a leaf gives no visit. A node comes before its own children,
// and its whole subtree before the next sibling.
TEST_F(TransformExtensionsTest, AllChildrensVisitsEveryDescendantDepthFirst) {
    std::vector<Transform*> visited;
    TE::AllChildrens(*root, [&visited](Transform& t) { visited.push_back(&t); });
    EXPECT_EQ(visited, (std::vector<Transform*>{a, a1, a1x, a2, b, b1}));

    visited.clear();
    TE::AllChildrens(*a1x, [&visited](Transform& t) { visited.push_back(&t); });
    EXPECT_TRUE(visited.empty());
}

// The walk must cope with a tree that shrinks under it. When a is destroyed in its own visit, a1,
// a1x and a2 go as well, and the walk has to carry on with b. The second half uses what is left:
// at b the probe of b1 is removed before the walk gets there, so only b is reported.
TEST_F(TransformExtensionsTest, WalkCallbacksMayDestroyPartsNotYetReached) {
    std::vector<Transform*> visited;
    TE::AllChildrens(*root, [&](Transform& t) {
        visited.push_back(&t);
        if (&t == a) {
            DestroyImmediate(t.gameObject());
        }
    });
    EXPECT_EQ(visited, (std::vector<Transform*>{a, b, b1})) << "a's subtree went with it";

    std::vector<std::string> hits;
    TE::FindAllChildrensComponent<Probe>(*root, [&](Probe& p) {
        hits.push_back(p.label);
        if (p.label == "b") {
            DestroyImmediate(*b1->gameObject().GetComponent<Probe>());
        }
    });
    EXPECT_EQ(hits, std::vector<std::string>{"b"});
}

TEST_F(TransformExtensionsTest, DestroyAllChildrensRemovesEveryChildAtOnce) {
    // A Ref turns false once its object is destroyed, so it can be asked afterwards, unlike the
    // fixture's raw pointers. No Step runs in between: the children must be gone when the call
    // returns.
    Ref<Transform> first(a), second(b), grandchild(a1x);
    TE::DestroyAllChildrens(*a1x);
    EXPECT_TRUE(grandchild) << "a leaf has nothing to destroy";

    TE::DestroyAllChildrens(*root);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(grandchild);
}

// Destroying a runs OnDestroy, which asks to destroy a's children while a itself is being taken
// down. The nested call must come to an end with the children gone. The one child left on root is
// b.
TEST_F(TransformExtensionsTest, DestroyAllChildrensFinishesWhenCalledWhileTheNodeItselfIsDestroyed) {
    a->gameObject().AddComponent<ClearsChildrenOnDestroy>();
    Ref<Transform> child(a1), grandchild(a1x);
    DestroyImmediate(a->gameObject());
    EXPECT_FALSE(child);
    EXPECT_FALSE(grandchild);
    EXPECT_EQ(root->childCount(), 1);
}

// The parent is off the origin, turned by 90 degrees and scaled by 2, so a helper that mixes up
// local and world values gives a clearly different result.
class PlacementTest : public TransformExtensionsTest {
protected:
    void SetUp() override {
        TransformExtensionsTest::SetUp();
        parent = &Node("parent", nullptr);
        parent->SetPosition({1, 2, 3});
        parent->SetEulerAngles({0, 90, 0});
        parent->SetLocalScale({2, 2, 2});
        loose = &Node("loose", nullptr);
        loose->SetPosition({5, 0, 0});
        loose->SetEulerAngles({10, 20, 30});
        loose->SetLocalScale({3, 3, 3});
    }
    Transform* parent = nullptr;
    Transform* loose = nullptr;
};

// The former placement is discarded: in the world, loose ends up at the parent's (1, 2, 3) and not
// at its old (5, 0, 0).
TEST_F(PlacementTest, AddChildPlacesTheChildAtTheParentsOriginUnturnedAtScaleOne) {
    TE::AddChild(*parent, *loose);
    EXPECT_EQ(loose->parent(), parent);
    EXPECT_EQ(loose->localPosition(), Vector3::Zero());
    ExpectNear(loose->localEulerAngles(), Vector3::Zero(), "local angles");
    EXPECT_EQ(loose->localScale(), Vector3::One());
    ExpectNear(loose->position(), parent->position(), "world position");
}

// Of the scale only the local value stays: 3 under a parent of scale 2 makes a world scale of 6
// where it was 3 before.
TEST_F(PlacementTest, KeepStateReparentingKeepsWorldPlacementAndLocalScale) {
    struct Case {
        const char* name;
        std::function<void(Transform& parent, Transform& child)> attach;
    };
    // The lambdas even out the argument order: AddChildKeepState takes the parent first,
    // SetParentKeepState the child.
    const Case cases[] = {
        {"AddChildKeepState", [](Transform& p, Transform& c) { TE::AddChildKeepState(p, c); }},
        {"SetParentKeepState", [](Transform& p, Transform& c) { TE::SetParentKeepState(c, p); }},
    };
    for (const Case& c : cases) {
        // Detaches first, so the second case also starts from a root and isn't affected by the
        // parent that the first one set.
        loose->SetParent(nullptr);
        loose->SetPosition({5, 0, 0});
        loose->SetEulerAngles({10, 20, 30});
        loose->SetLocalScale({3, 3, 3});
        c.attach(*parent, *loose);
        EXPECT_EQ(loose->parent(), parent) << c.name;
        ExpectNear(loose->position(), {5, 0, 0}, c.name);
        ExpectNear(loose->eulerAngles(), {10, 20, 30}, c.name);
        EXPECT_EQ(loose->localScale(), Vector3(3, 3, 3))
            << c.name << ": the local scale, not the world scale";
    }
}

// A descendant and the node itself are both refused as new parent, as either would close a loop in
// the tree. The position is set to something other than zero because a successful AddChild resets
// it, so a partly done one would be noticed.
TEST_F(PlacementTest, ReparentingUnderItsOwnDescendantIsRefusedAndChangesNothing) {
    a->SetLocalPosition({4, 5, 6});
    EXPECT_THROW(TE::AddChild(*a1x, *a), std::invalid_argument);
    EXPECT_THROW(TE::AddChildKeepState(*a, *a), std::invalid_argument);
    EXPECT_EQ(a->parent(), root);
    EXPECT_EQ(a->localPosition(), Vector3(4, 5, 6));
}

// The expected vector is the value read before the call with one coordinate altered, so a helper
// that disturbs another axis fails too. A change by 5 on y turns the local position (1, 2, 3) into
// (1, 7, 3), but the local scale (2, 3, 4) into (2, 15, 4), since scale is multiplied.
TEST_F(PlacementTest, OneAxisSettersChangeOnlyTheirPart) {
    using Op = void (*)(Transform&, float);
    struct Family {
        const char* name;
        Vector3 (*get)(const Transform&);
        Op set[3];
        Op change[3];
        bool multiplies;
    };
    const Family families[] = {
        {"position",
         [](const Transform& t) { return t.position(); },
         {TE::SetPositionX, TE::SetPositionY, TE::SetPositionZ},
         {TE::AddPositionX, TE::AddPositionY, TE::AddPositionZ},
         false},
        {"local position",
         [](const Transform& t) { return t.localPosition(); },
         {TE::SetLocalPositionX, TE::SetLocalPositionY, TE::SetLocalPositionZ},
         {TE::AddLocalPositionX, TE::AddLocalPositionY, TE::AddLocalPositionZ},
         false},
        {"angles",
         [](const Transform& t) { return t.eulerAngles(); },
         {TE::SetEulerAnglesX, TE::SetEulerAnglesY, TE::SetEulerAnglesZ},
         {TE::AddEulerAnglesX, TE::AddEulerAnglesY, TE::AddEulerAnglesZ},
         false},
        {"local angles",
         [](const Transform& t) { return t.localEulerAngles(); },
         {TE::SetLocalEulerAnglesX, TE::SetLocalEulerAnglesY, TE::SetLocalEulerAnglesZ},
         {TE::AddLocalEulerAnglesX, TE::AddLocalEulerAnglesY, TE::AddLocalEulerAnglesZ},
         false},
        {"local scale",
         [](const Transform& t) { return t.localScale(); },
         {TE::SetLocalScaleX, TE::SetLocalScaleY, TE::SetLocalScaleZ},
         {TE::MulLocalScaleX, TE::MulLocalScaleY, TE::MulLocalScaleZ},
         true},
    };
    // Under a turned, moved parent, so world and local values differ.
    Transform& node = Node("node", parent);
    for (const Family& f : families) {
        for (int axis = 0; axis < 3; ++axis) {
            for (bool change : {false, true}) {
                // Put back for each call, because the previous one altered the node. The angles
                // are small enough that adding 5 to one needs no wrapping at 360.
                node.SetLocalPosition({1, 2, 3});
                node.SetLocalEulerAngles({10, 20, 30});
                node.SetLocalScale({2, 3, 4});
                Vector3 expected = f.get(node);
                if (!change) {
                    expected[axis] = 7;
                    f.set[axis](node, 7);
                } else {
                    expected[axis] = f.multiplies ? expected[axis] * 5 : expected[axis] + 5;
                    f.change[axis](node, 5);
                }
                ExpectNear(f.get(node), expected,
                           std::string(f.name) + (change ? " change" : " set") + " axis " +
                               std::to_string(axis));
            }
        }
    }

    node.SetLocalScale({2, 3, 4});
    // These two apply one number to the three axes at once. The results are exact in binary, so
    // they can be compared without a tolerance.
    TE::AddLocalScale(node, 0.5f);
    EXPECT_EQ(node.localScale(), Vector3(2.5f, 3.5f, 4.5f));
    TE::SetLocalScale(node, 2);
    EXPECT_EQ(node.localScale(), Vector3(2, 2, 2));
}

// The layer is given by name and stored as a number, Water being 4 without a Define in this test.
// Node a is inactive, so its subtree shows whether the walk skips inactive nodes.
TEST_F(TransformExtensionsTest, SetLayerReachesInactiveDescendants) {
    a->gameObject().SetActive(false);
    TE::SetLayer(*root, "Water");
    for (Transform* t : AllNodes()) {
        EXPECT_EQ(t->gameObject().layer, 4) << TE::GetPath(*t);
    }

    Layers::Define(8, "Snow");
    TE::SetLayer(*a, "Snow");
    EXPECT_EQ(a1x->gameObject().layer, 8);
    EXPECT_EQ(root->gameObject().layer, 4) << "only the subtree";
    EXPECT_EQ(b->gameObject().layer, 4) << "only the subtree";
}

// An unknown name and a number outside 0 to 31 fail with different exception types. The check has
// to come before the first node is written, so even the root must still be on layer 0.
TEST_F(TransformExtensionsTest, SetLayerRefusesUnknownNamesAndOutOfRangeLayersWithoutChangingAnything) {
    EXPECT_THROW(TE::SetLayer(*root, "No Such Layer"), std::invalid_argument);
    EXPECT_THROW(TE::SetLayer(*root, -1), std::out_of_range);
    EXPECT_THROW(TE::SetLayer(*root, 32), std::out_of_range);
    for (Transform* t : AllNodes()) {
        EXPECT_EQ(t->gameObject().layer, 0) << TE::GetPath(*t);
    }
}

// Names are joined by slashes with none in front, so a root gives just its own name.
TEST_F(TransformExtensionsTest, GetPathJoinsTheNamesFromTheRoot) {
    EXPECT_EQ(TE::GetPath(*a1x), "root/a/item/deep");
    EXPECT_EQ(TE::GetPath(*root), "root");
}

// First case: centre (1, 0, 0) times scale (2, 4, 1) plus position (1, 2, 3) is (3, 2, 3). Second:
// sizes (2, 4, 6) times (1, 2, 3) are (2, 8, 18), which the quarter turn makes (18, 8, 2). The way
// back restores the original only because the turns are multiples of 90 degrees; at other angles
// the enclosing box would grow each way.
TEST_F(TransformExtensionsTest, BoundsCarryToWorldSpaceAsAnEnclosingBoxAndBack) {
    struct Case {
        const char* name;
        Vector3 position, angles, scale;
        Bounds local;
        Bounds world;
    };
    const Case cases[] = {
        {"moved and scaled",
         {1, 2, 3},
         {0, 0, 0},
         {2, 4, 1},
         Bounds({1, 0, 0}, {2, 2, 2}),
         Bounds({3, 2, 3}, {4, 8, 2})},
        // A quarter turn about y swaps the x and z sizes; the size stays positive.
        {"turned a quarter",
         {0, 0, 0},
         {0, 90, 0},
         {1, 2, 3},
         Bounds({0, 0, 0}, {2, 4, 6}),
         Bounds({0, 0, 0}, {18, 8, 2})},
        {"mirrored",
         {0, 0, 0},
         {0, 0, 0},
         {-1, 1, 1},
         Bounds({1, 0, 0}, {2, 2, 2}),
         Bounds({-1, 0, 0}, {2, 2, 2})},
    };
    Transform& node = Node("node", nullptr);
    for (const Case& c : cases) {
        node.SetPosition(c.position);
        node.SetEulerAngles(c.angles);
        node.SetLocalScale(c.scale);
        const Bounds world = TE::TransformBounds(node, c.local);
        ExpectNear(world.center, c.world.center, std::string(c.name) + " centre");
        ExpectNear(world.Size(), c.world.Size(), std::string(c.name) + " size");
        const Bounds back = TE::InverseTransformBounds(node, world);
        ExpectNear(back.center, c.local.center, std::string(c.name) + " centre back");
        ExpectNear(back.Size(), c.local.Size(), std::string(c.name) + " size back");
    }
}

// The limit itself counts as near: (0, 0, 0) and (3, 4, 0) are 5 apart and pass with a maximum of
// 5. The one-axis checks ignore the other two coordinates. The node child separates local from
// world checks, as its local position equals p's while its world position is 100 away.
TEST_F(TransformExtensionsTest, NearChecksIncludeTheBoundaryAndUseTheirOwnCoordinates) {
    Transform& p = Node("p", nullptr);
    Transform& q = Node("q", nullptr);
    Transform& moved = Node("moved", nullptr);
    moved.SetPosition({100, 0, 0});
    Transform& child = Node("child", &moved); // local (0, 0, 0), world (100, 0, 0)
    struct Case {
        const char* name;
        Vector3 pPos, qPos;
        // Called in the loop after p and q have been placed. The lambdas capture by reference, so
        // they see the positions of their own case.
        std::function<bool()> check;
        bool expected;
    };
    const Case cases[] = {
        {"max 0 at equal positions", {1, 2, 3}, {1, 2, 3}, [&] { return TE::NearCheck(p, q, 0); }, true},
        {"max 0 a hair apart", {1, 2, 3}, {1, 2, 3.001f}, [&] { return TE::NearCheck(p, q, 0); }, false},
        {"distance equal to max", {0, 0, 0}, {3, 4, 0}, [&] { return TE::NearCheck(p, q, 5); }, true},
        {"distance just over max", {0, 0, 0}, {3, 4, 0}, [&] { return TE::NearCheck(p, q, 4.99f); }, false},
        {"to a point", {0, 0, 0}, {}, [&] { return TE::NearCheck(p, Vector3(0, 3, 4), 5); }, true},
        {"x only", {0, 0, 0}, {1, 50, 50}, [&] { return TE::NearCheckX(p, q, 1); }, true},
        {"y only", {0, 0, 0}, {50, 1, 50}, [&] { return TE::NearCheckY(p, q, 1); }, true},
        {"z only", {0, 0, 0}, {50, 50, 1}, [&] { return TE::NearCheckZ(p, q, 1); }, true},
        {"y is not x", {0, 0, 0}, {1, 50, 50}, [&] { return TE::NearCheckY(p, q, 1); }, false},
        {"world positions apart", {0, 0, 0}, {}, [&] { return TE::NearCheck(child, p, 1); }, false},
        {"local positions equal", {0, 0, 0}, {}, [&] { return TE::LocalNearCheck(child, p, 0); }, true},
        {"local x", {0, 0, 0}, {}, [&] { return TE::LocalNearCheckX(child, p, 0); }, true},
        {"local y", {0, 9, 0}, {}, [&] { return TE::LocalNearCheckY(child, p, 8); }, false},
        {"local z", {0, 0, 9}, {}, [&] { return TE::LocalNearCheckZ(child, p, 9); }, true},
        {"local to a point",
         {0, 0, 0},
         {},
         [&] { return TE::LocalNearCheck(child, Vector3(0, 0, 0), 0); },
         true},
    };
    for (const Case& c : cases) {
        p.SetPosition(c.pPos);
        q.SetPosition(c.qPos);
        EXPECT_EQ(c.check(), c.expected) << c.name;
    }
}

// Angles are signed and measured in the xz plane from the node's forward. At yaw 0 forward is +z,
// so from (1, 0, 1) the target (2, 0, 1) lies to the right, at 90. At yaw 90 forward is +x, and a
// step along +z is to the left, at -90. Straight behind must come out as 180 and not -180, as the
// comparison doesn't wrap.
TEST_F(TransformExtensionsTest, HeadingAngleIsPositiveToTheRightOfForward) {
    Transform& node = Node("node", nullptr);
    Transform& target = Node("target", nullptr);
    node.SetPosition({1, 0, 1});
    struct Case {
        const char* name;
        float yaw;
        Vector3 target;
        float expected;
    };
    const Case cases[] = {
        {"to the right", 0, {2, 0, 1}, 90},
        {"to the left", 0, {0, 0, 1}, -90},
        {"straight behind", 0, {1, 0, 0}, 180},
        {"ahead, height ignored", 0, {1, 5, 3}, 0},
        {"turned to face +x, ahead", 90, {3, 0, 1}, 0},
        {"turned to face +x, +z is left", 90, {1, 0, 2}, -90},
    };
    for (const Case& c : cases) {
        node.SetEulerAngles({0, c.yaw, 0});
        target.SetPosition(c.target);
        EXPECT_NEAR(TE::ForwardToTargetPositionXZAngle(node, c.target), c.expected, 1e-3f) << c.name;
        // The overload that takes a node must agree with the one that takes a point.
        EXPECT_NEAR(TE::ForwardToTargetPositionXZAngle(node, target), c.expected, 1e-3f)
            << c.name << " (node)";
    }
}

} // namespace
} // namespace pelto
