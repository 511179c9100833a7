/*
 * Checks how a transform tells others that it has changed. A node's version number moves on when
 * its own placement or that of an ancestor changes, and a watcher compares it with the number it
 * last saw, so several watchers can follow one node independently. A table of cases applies one
 * action to a small hierarchy and states which nodes must report a change. The last tests cover
 * the newest version across all nodes and the older hasChanged flag, which is shared and stays set
 * until its reader clears it.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pelto {
namespace {

class TransformChangeTest : public test::EngineFixture {};

// One system watching a node: it remembers the version it saw and asks whether it has moved on.
struct Watcher {
    // Not owned: the node has to outlive its watcher.
    const Transform* node;
    // Starts at the version found on construction, so changes made before the watcher existed are
    // not reported.
    uint64_t seen;
    explicit Watcher(const Transform& t) : node(&t), seen(t.changeVersion()) {}
    // Answers whether the node changed since the previous call and then takes the current version
    // as seen, so a second call in a row gives false. The memory is in the watcher and the node is
    // only read, which keeps watchers from affecting one another.
    bool Changed() {
        const uint64_t now = node->changeVersion();
        const bool changed = now != seen;
        seen = now;
        return changed;
    }
};

TEST_F(TransformChangeTest, TwoWatchersOfOneNodeEachSeeEveryChangeWithoutDisturbingTheOther) {
    auto& t = SceneObject::Create("Watched").transform();
    Watcher renderer(t), physics(t);
    t.SetPosition({1, 2, 3});
    EXPECT_TRUE(physics.Changed());
    EXPECT_FALSE(physics.Changed()) << "seen once";
    t.SetLocalScale({2, 2, 2});
    EXPECT_TRUE(physics.Changed());
    // This watcher has not looked since before the move, so it reports the move and the scaling
    // together as one change.
    EXPECT_TRUE(renderer.Changed()) << "the other watcher's reads took nothing from this one";
    EXPECT_FALSE(renderer.Changed());
    EXPECT_FALSE(physics.Changed());
}

struct ChangeCase {
    // Also becomes the name of the generated test, so it must be unique and made of letters and
    // digits, as the test library requires.
    const char* name;
    // What is done to the hierarchy Root > Parent > Child, beside it Sibling, and Other apart.
    std::function<void(Transform& root, Transform& parent, Transform& sibling, Transform& other)> act;
    // Which nodes must report a change after act. Child is not handed to act, so it can only
    // change through the nodes above it.
    bool root, parent, child, sibling, other;
};

class TransformChangeCaseTest : public test::EngineFixture,
                                public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TransformChangeCaseTest, AChangeReachesTheNodeAndEveryoneBelowItAndNoOneElse) {
    const ChangeCase& c = GetParam();
    auto& root = SceneObject::Create("Root").transform();
    auto& parent = SceneObject::Create("Parent", &root).transform();
    auto& child = SceneObject::Create("Child", &parent).transform();
    auto& sibling = SceneObject::Create("Sibling", &root).transform();
    auto& other = SceneObject::Create("Other").transform();
    // Created once the hierarchy is complete, so that creating and attaching the nodes does not
    // count as a change.
    Watcher r(root), p(parent), ch(child), s(sibling), o(other);
    c.act(root, parent, sibling, other);
    EXPECT_EQ(r.Changed(), c.root) << c.name;
    EXPECT_EQ(p.Changed(), c.parent) << c.name;
    EXPECT_EQ(ch.Changed(), c.child) << c.name;
    EXPECT_EQ(s.Changed(), c.sibling) << c.name;
    EXPECT_EQ(o.Changed(), c.other) << c.name;
}

// Reparenting moves Parent and Child on but neither the old nor the new parent, since a version
// covers a node's own placement and not its list of children. For the same reason a new sibling
// order changes nothing, and neither does reading positions, matrices or rotations.
INSTANTIATE_TEST_SUITE_P(
    Hierarchy, TransformChangeCaseTest,
    ::testing::Values(ChangeCase{"ParentMoved",
                                 [](Transform&, Transform& p, Transform&, Transform&) {
                                     // The change passes down to Child but not up to Root, nor
                                     // across to Sibling.
                                     p.SetPosition({1, 0, 0});
                                 },
                                 false, true, true, false, false},
                      ChangeCase{"ParentTurned",
                                 [](Transform&, Transform& p, Transform&, Transform&) {
                                     p.SetLocalEulerAngles({0, 30, 0});
                                 },
                                 false, true, true, false, false},
                      ChangeCase{"ParentScaled",
                                 [](Transform&, Transform& p, Transform&, Transform&) {
                                     p.SetLocalScale({2, 1, 1});
                                 },
                                 false, true, true, false, false},
                      ChangeCase{"RootMovedTwice",
                                 [](Transform& r, Transform&, Transform&, Transform&) {
                                     // Two changes before the watchers look count as one report,
                                     // because Changed compares versions and does not count them.
                                     r.SetPosition({1, 0, 0});
                                     r.Translate({0, 1, 0});
                                 },
                                 true, true, true, true, false},
                      ChangeCase{"ParentReparented",
                                 [](Transform&, Transform& p, Transform&, Transform& o) { p.SetParent(&o); },
                                 false, true, true, false, false},
                      ChangeCase{"SiblingMoved",
                                 [](Transform&, Transform&, Transform& s, Transform&) {
                                     // Sibling has no children, so it is the only node to report.
                                     s.SetPosition({0, 0, 4});
                                 },
                                 false, false, false, true, false},
                      ChangeCase{"OnlyRead",
                                 [](Transform& r, Transform& p, Transform& s, Transform& o) {
                                     (void)r.position();
                                     (void)p.localToWorldMatrix();
                                     (void)s.TransformPoint({1, 1, 1});
                                     (void)o.rotation();
                                     (void)r.Find("Parent/Child");
                                 },
                                 false, false, false, false, false},
                      ChangeCase{
                          "SiblingOrderChanged",
                          [](Transform&, Transform&, Transform& s, Transform&) { s.SetAsFirstSibling(); },
                          false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformChangeTest, WhileNothingMovesTheNewestVersionStaysPut) {
    auto& a = SceneObject::Create("A").transform();
    auto& b = SceneObject::Create("B", &a).transform();
    // This number is common to all transforms, not a property of one node.
    const uint64_t before = Transform::latestChangeVersion();
    (void)b.position();
    (void)a.worldToLocalMatrix();
    EXPECT_EQ(Transform::latestChangeVersion(), before);
    b.SetLocalPosition({0, 1, 0});
    EXPECT_GT(Transform::latestChangeVersion(), before);
    // The node moved last carries the newest version. A system can therefore compare this single
    // number to learn that nothing has moved, without visiting the nodes.
    EXPECT_EQ(b.changeVersion(), Transform::latestChangeVersion());
}

// hasChanged still serves the one reader that clears it; physics watches the version instead, so a
// step no longer takes the flag away from that reader.
TEST_F(TransformChangeTest, HasChangedIsSetThroughAParentAndLeftForItsReaderByPhysics) {
    auto& parent = SceneObject::Create("Parent").transform();
    auto& child = SceneObject::Create("Child", &parent).transform();
    // Gives physics a reason to look at this node; without a collider the check below would prove
    // little.
    child.gameObject().AddComponent<BoxCollider>();
    // Runs a frame first so that the setup is over before the flags are cleared.
    Step();
    // The flag does not reset itself. Both are cleared by hand, so a true value below can only
    // come from the move of the parent.
    child.hasChanged = false;
    parent.hasChanged = false;
    parent.SetPosition({0, 3, 0});
    EXPECT_TRUE(parent.hasChanged);
    EXPECT_TRUE(child.hasChanged);
    // Steps physics directly, with no other part of a frame that might touch the flag.
    PhysicsWorld::Of(E()).Step(0.02f);
    EXPECT_TRUE(child.hasChanged) << "the step read the version, not the flag";
    child.hasChanged = false;
    // A whole frame without movement must not raise the flag again, even though physics has just
    // taken in the parent's move.
    Step();
    EXPECT_FALSE(child.hasChanged) << "nothing moved";
}

} // namespace
} // namespace pelto
