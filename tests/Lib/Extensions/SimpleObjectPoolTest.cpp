/*
 * Checks a pool that clones a template, hands out the component found on the clone and reuses what
 * was returned. It also covers the failures: no template, a template without the component, and a
 * parent destroyed while the pool is in use.
 */
#include "Lib/Extensions/SimpleObjectPool.h"

#include "Engine/Core/Scene.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

struct Bullet : Behaviour {
    int awakes = 0;
    void Awake() override { ++awakes; }
};

const TemplateRef& BulletTemplate() {
    // Built once and shared by the tests. The Trail child is there to show that cloning takes the
    // whole tree.
    static const TemplateRef t = ObjectTemplate::Make("Bullet", [](SceneObject& root) {
        root.AddComponent<Bullet>();
        SceneObject::Create("Trail", &root.transform());
    });
    return t;
}

class SimpleObjectPoolTest : public test::EngineFixture {};

TEST_F(SimpleObjectPoolTest, ClonesAreMadeUnderTheParentAndReused) {
    Transform& container = SceneObject::Create("container").transform();
    SimpleObjectPool<Bullet> pool(BulletTemplate(), &container);

    Bullet& first = pool.Rent();
    EXPECT_EQ(first.transform().parent(), &container);
    EXPECT_EQ(first.name(), "Bullet(Clone)");
    EXPECT_NE(first.transform().Find("Trail"), nullptr) << "the whole template is cloned";
    EXPECT_EQ(first.awakes, 1);

    pool.Return(first);
    EXPECT_FALSE(first.gameObject().activeSelf());
    // The returned clone is idle and is handed out again. The next Rent finds none idle and
    // clones, so three rents leave two children.
    EXPECT_EQ(&pool.Rent(), &first);
    Bullet& second = pool.Rent();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(container.childCount(), 2);
}

TEST_F(SimpleObjectPoolTest, WithoutAParentClonesAreRoots) {
    SimpleObjectPool<Bullet> pool(BulletTemplate(), nullptr);
    EXPECT_EQ(pool.Rent().transform().parent(), nullptr);
}

TEST_F(SimpleObjectPoolTest, ATemplateWithoutTheComponentFailsAndLeavesNothingBehind) {
    Transform& container = SceneObject::Create("container").transform();
    // Counted over the whole scene, so a half-made clone left outside the container would be
    // noticed too.
    const int objects = container.gameObject().scene().objectCount();
    SimpleObjectPool<Bullet> pool(ObjectTemplate::Make("Empty", [](SceneObject&) {}), &container);
    // The constructor accepts this template; the missing component shows only when Rent has made a
    // clone.
    EXPECT_THROW(pool.Rent(), std::logic_error);
    EXPECT_EQ(container.childCount(), 0);
    EXPECT_EQ(container.gameObject().scene().objectCount(), objects);
}

TEST_F(SimpleObjectPoolTest, AMissingTemplateOrADestroyedParentIsAnError) {
    EXPECT_THROW(SimpleObjectPool<Bullet>(nullptr, nullptr), std::invalid_argument);

    SceneObject& container = SceneObject::Create("container");
    SimpleObjectPool<Bullet> pool(BulletTemplate(), &container.transform());
    DestroyImmediate(container);
    // The parent may die after the pool is built, so Rent has to notice it rather than create
    // roots.
    EXPECT_THROW(pool.Rent(), std::logic_error);
}

} // namespace
} // namespace pelto
