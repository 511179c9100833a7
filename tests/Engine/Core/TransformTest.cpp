/*
 * Exercises transform hierarchies, event dispatch, pointer and key input, and screen size changes
 * through the engine's public calls. The transform, input and screen tests run on a fixture that
 * supplies the engine as E(), a frame advance as Step() and a message log; the event test needs no
 * engine. Queued input and requested scene loads or unloads are checked after a Step, since that
 * is when they take effect. The longest test fills the cached world values, changes the hierarchy
 * and compares the caches bit for bit with values worked out again.
 */
#include "Engine/Core/Engine.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace pelto {
namespace {

class TransformTest : public test::EngineFixture {};

// Compares each component within eps and prints both whole vectors on a miss, so one bad axis can
// be read in context. A failure does not stop the calling test.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360AppliedZThenXThenY) {
    auto& t = SceneObject::Create("t").transform();
    // Angles outside a full turn are wrapped on reading: -10 comes back as 350 and 370 as 10.
    t.SetEulerAngles({-10, 370, 0});
    ExpectNear(t.eulerAngles(), {350, 10, 0});
    t.SetLocalEulerAngles({30, 40, 50});
    // In a quaternion product the rightmost factor acts first, so this turns 50 about z, then 30
    // about x, then 40 about y.
    Quaternion zxy = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                     Quaternion::AngleAxis(50, Vector3::Forward());
    EXPECT_TRUE(t.localRotation() == zxy);
    ExpectNear(t.localEulerAngles(), {30, 40, 50});
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.forward(), Vector3::Right()); // left-handed: a quarter turn about y takes forward to right
}

TEST_F(TransformTest, WorldPlacementComposesThroughParents) {
    auto& parent = SceneObject::Create("parent").transform();
    auto& child = SceneObject::Create("child", &parent).transform();
    parent.SetPosition({1, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // The parent's scale makes the local (0, 0, 1) into (0, 0, 2), its quarter turn makes that (2,
    // 0, 0), and its position adds 1, giving x = 3.
    ExpectNear(child.position(), {3, 0, 0});
    ExpectNear(child.forward(), Vector3::Right());
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectNear(child.InverseTransformPoint({3, 0, 0}), {0, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});

    child.SetPosition({1, 5, 0});
    // The world offset from the parent is (0, 5, 0). Undoing a turn about y leaves it alone, and
    // dividing by the scale of 2 gives 2.5.
    ExpectNear(child.localPosition(), {0, 2.5f, 0});
    parent.SetPosition({0, 0, 0}); // moving the parent moves the cached child too
    ExpectNear(child.position(), {0, 5, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementUnlessAskedNotTo) {
    auto& a = SceneObject::Create("a").transform();
    a.SetPosition({5, 0, 0});
    a.SetEulerAngles({0, 45, 0});
    a.SetLocalScale({2, 2, 2});
    auto& t = SceneObject::Create("t").transform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({10, 20, 30});

    // By default the world placement is kept and the local values are recomputed, so under a
    // parent scaled by 2 the local scale must become 0.5.
    t.SetParent(&a);
    ExpectNear(t.position(), {1, 2, 3});
    ExpectNear(t.eulerAngles(), {10, 20, 30});
    ExpectNear(t.lossyScale(), {1, 1, 1});
    ExpectNear(t.localScale(), {0.5f, 0.5f, 0.5f});

    // With false the local values are kept instead. Without a parent they are also the world
    // values, so the object jumps and stays at half size.
    t.SetParent(nullptr, false);
    ExpectNear(t.position(), t.localPosition());
    ExpectNear(t.localScale(), {0.5f, 0.5f, 0.5f});
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndCycleParentingIsRefused) {
    auto& root = SceneObject::Create("root").transform();
    auto& a = SceneObject::Create("a", &root).transform();
    auto& b = SceneObject::Create("b", &root).transform();
    auto& c = SceneObject::Create("c", &a).transform();
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(&root.GetChild(0), &a);
    EXPECT_EQ(&root.GetChild(1), &b);
    // Moving b to the front shifts a from index 0 to 1; the child count is unaffected.
    b.SetAsFirstSibling();
    EXPECT_EQ(&root.GetChild(0), &b);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    EXPECT_EQ(root.Find("a/c"), &c);
    EXPECT_EQ(root.Find("a/x"), nullptr);
    EXPECT_EQ(&c.root(), &root);
    EXPECT_THROW(root.GetChild(2), std::out_of_range);

    // c sits below root by way of a, so this would close a loop. The call leaves root without a
    // parent and logs one error rather than throwing.
    root.SetParent(&c);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(TransformTest, AChildFollowsItsParentIntoAnotherScene) {
    E().scenes().Register("Other", [](Scene&) { SceneObject::Create("holder"); });
    SceneManager::LoadSceneAsync("Other", LoadSceneMode::Additive);
    Step();
    auto& t = SceneObject::Create("mover").transform();
    SceneObject::Create("grandchild", &t);
    Scene* other = SceneManager::GetSceneByName("Other");
    ASSERT_NE(other, nullptr);
    // The first root object of the loaded scene is the "holder" its builder made. Parenting to it
    // must move the whole subtree, which is why the grandchild's scene is checked as well.
    t.SetParent(&other->GetRootGameObjects().at(0)->transform());
    EXPECT_EQ(&t.gameObject().scene(), other);
    EXPECT_EQ(&t.GetChild(0).gameObject().scene(), other);
    SceneManager::UnloadSceneAsync("Other");
    // The unload has been requested but not yet carried out, so t can still be referenced here.
    // After the Step the reference tests false, showing that the mover went with its new scene.
    Ref<Transform> ref(t);
    Step();
    EXPECT_FALSE(ref);
}

// The world rotation worked out afresh from the local ones, as a chain of products from the root.
Quaternion ChainRotation(const Transform& t) {
    // Normalizes after each product and leaves a root's rotation as it is. The caller compares
    // bits, so the same operations in another order could differ in the last place and fail the
    // test.
    return t.parent() ? Quaternion::Normalize(ChainRotation(*t.parent()) * t.localRotation())
                      : t.localRotation();
}

// Compares representations rather than values: 0 and -0 count as different here, though == on
// floats calls them equal.
bool SameBits(Quaternion a, Quaternion b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) &&
           std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

TEST_F(TransformTest, WorldRotationsAndInversesReadAfterAnyChangeAboveAreMadeAfreshToTheBit) {
    // root > a > b > c, and a spare root to re-parent onto. Every world rotation is read before each
    // change, so each change meets rotations already cached.
    struct Change {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers. Node c is
        // not passed in: it has to pick up changes purely through its ancestors.
        void (*apply)(Transform& root, Transform& a, Transform& b, Transform& spare);
    };
    const Change changes[] = {
        {"the root turns",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.Rotate({0, 30, 0});
         }},
        {"the root turns twice unread",
         [](Transform& r, Transform&, Transform&, Transform&) {
             // The second set arrives while the first has not been read, so it meets caches that
             // are already out of date and must still reach the descendants.
             r.SetLocalEulerAngles({5, 0, 0});
             r.SetLocalEulerAngles({0, 0, 70});
         }},
        {"a middle node turns",
         [](Transform&, Transform& a, Transform&, Transform&) {
             a.Rotate({10, 0, 5});
         }},
        {"a middle node is set in world space",
         [](Transform&, Transform&, Transform& b, Transform&) { b.SetRotation(Quaternion::Euler(1, 2, 3)); }},
        {"a middle node moves to another root",
         [](Transform&, Transform& a, Transform&, Transform& spare) { a.SetParent(&spare); }},
        {"a middle node moves, keeping its local values",
         [](Transform&, Transform&, Transform& b, Transform& spare) { b.SetParent(&spare, false); }},
        {"a middle node becomes a root",
         [](Transform&, Transform& a, Transform&, Transform&) { a.SetParent(nullptr); }},
        {"the root looks at a point",
         [](Transform& r, Transform&, Transform&, Transform&) { r.LookAt(Vector3(3, 1, -2)); }},
    };
    // New objects are made for every change, so no case starts from the hierarchy an earlier one
    // left behind.
    for (const Change& change : changes) {
        auto& root = SceneObject::Create("root").transform();
        auto& a = SceneObject::Create("a", &root).transform();
        auto& b = SceneObject::Create("b", &a).transform();
        auto& c = SceneObject::Create("c", &b).transform();
        auto& spare = SceneObject::Create("spare").transform();
        root.SetLocalEulerAngles({0, 40, 0});
        a.SetLocalEulerAngles({20, 0, 0});
        b.SetLocalEulerAngles({0, 0, 33});
        c.SetLocalEulerAngles({7, 8, 9});
        spare.SetLocalEulerAngles({0, -60, 15});
        Transform* all[] = {&root, &a, &b, &c, &spare};
        // The results are thrown away; the reads are there to fill the caches. Without them a
        // change that failed to invalidate a descendant would go unnoticed.
        for (Transform* t : all) {
            (void)t->rotation();
            (void)t->worldToLocalMatrix();
        }
        change.apply(root, a, b, spare);
        for (Transform* t : all) {
            EXPECT_TRUE(SameBits(t->rotation(), ChainRotation(*t))) << change.what << ": " << t->name();
            // The inverse is computed here from the current matrix, and memcmp demands that the
            // cached one hold exactly the same bytes.
            const Matrix4x4 inverse = t->localToWorldMatrix().Inverse();
            EXPECT_EQ(std::memcmp(t->worldToLocalMatrix().m, inverse.m, sizeof(inverse.m)), 0)
                << change.what << ": " << t->name();
            ExpectNear(t->forward(), t->localToWorldMatrix().MultiplyVector(Vector3::Forward()).Normalized());
        }
    }
}

TEST(EventTest, ListenersAddedOrRemovedDuringADispatchWaitForTheNextOne) {
    Event<int> e;
    std::vector<int> seen;
    // Captured by reference because the id is known only after AddListener returns. The listener
    // first runs at Invoke, when self has been assigned.
    Event<int>::ListenerId self = 0;
    self = e.AddListener([&](int v) {
        seen.push_back(v);
        e.RemoveListener(self);
        e.AddListener([&](int w) { seen.push_back(100 + w); });
    });
    e.AddListener([&](int v) { seen.push_back(10 + v); });
    // The first dispatch records 1 and 11: the listener that removed itself does not stop the
    // second, and the one just added stays silent. The next dispatch records 12, then 102 from the
    // added listener, which runs last.
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 11, 12, 102}));
    EXPECT_EQ(e.ListenerCount(), 2);
    e.RemoveAllListeners();
    e.Invoke(3);
    EXPECT_EQ(seen.size(), 4u);
}

class InputTest : public test::EngineFixture {};

TEST_F(InputTest, PointerDownHeldAndUpAreTrueForTheFrameTheyHappenIn) {
    auto& in = E().input();
    // Queued events become visible to Input at the next Step, so each group of checks below
    // follows one.
    in.QueuePointerDown({10, 20});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(10, 20, 0));
    in.QueuePointerMove({30, 20});
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition().x, 30);
    in.QueuePointerUp({31, 20});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A tap within one frame is both down and up, and not held.
    in.QueuePointerDown({1, 1});
    in.QueuePointerUp({1, 1});
    in.QueueKeyDown(KeyCode::Escape);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The queued pointer drives button 0 and leaves button 1 untouched.
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    // No key up was queued, so the key remains held although its down frame has passed.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, ScreenSizeChangesResetTheSafeAreaAndAreAnnounced) {
    auto& screen = E().screen();
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    int announced = 0;
    screen.sizeChanged.AddListener([&](int, int) { ++announced; });
    screen.SetSafeArea(Rect(0, 40, 540, 880));
    screen.SetSize(1080, 1920);
    // The old safe area was measured for the old size, so a resize replaces it with the full new
    // screen.
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 1920));
    // Repeating the current size announces nothing, and a zero width is refused with a logged
    // error, which leaves one announcement from three calls.
    screen.SetSize(1080, 1920);
    screen.SetSize(0, 10);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

} // namespace
} // namespace pelto
