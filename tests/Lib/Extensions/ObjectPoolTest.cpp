/*
 * Checks the life of pooled components: created on demand, rented, returned, rented again, and
 * finally destroyed by the pool or by someone else. RecordingPool overrides the creation and the
 * two hooks to log their order, then passes the hooks on to the base class. Count tells how many
 * instances are kept for renting, not how many exist. Ref is used where a test must ask about an
 * object that may already be destroyed.
 */
#include "Lib/Extensions/ObjectPool.h"

#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

struct Pooled : Behaviour {};

// Makes plain objects and writes down every hook, in order.
class RecordingPool : public ObjectPool<Pooled> {
public:
    int created = 0;
    std::vector<std::string> events;

protected:
    Pooled& CreateInstance() override {
        ++created;
        auto& p = SceneObject::Create("p" + std::to_string(created)).AddComponent<Pooled>();
        events.push_back("create " + p.name());
        return p;
    }
    void OnBeforeRent(Pooled& p) override {
        events.push_back("rent " + p.name());
        // The base hook still has to run, so that logging adds to the pool's own handling and does
        // not replace it.
        ObjectPool::OnBeforeRent(p);
    }
    void OnBeforeReturn(Pooled& p) override {
        events.push_back("return " + p.name());
        ObjectPool::OnBeforeReturn(p);
    }
};

class ObjectPoolTest : public test::EngineFixture {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with an empty pool and the
    // names count from p1.
    RecordingPool pool;
};

TEST_F(ObjectPoolTest, ReturnedInstancesAreSwitchedOffAndRentedAgainBeforeNewOnesAreMade) {
    Pooled& first = pool.Rent();
    EXPECT_TRUE(first.gameObject().activeSelf());
    pool.Return(first);
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_EQ(pool.Count(), 1);

    EXPECT_EQ(&pool.Rent(), &first);
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_EQ(pool.Count(), 0);
    Pooled& second = pool.Rent();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(pool.created, 2);
    // The second "rent p1" has no "create" before it, which shows that the instance was reused.
    // "create p2" appears only once the pool is empty.
    EXPECT_EQ(pool.events, (std::vector<std::string>{"create p1", "rent p1", "return p1", "rent p1",
                                                     "create p2", "rent p2"}));
}

TEST_F(ObjectPoolTest, ReturningAnInstanceTwiceIsAnError) {
    Pooled& p = pool.Rent();
    pool.Return(p);
    EXPECT_THROW(pool.Return(p), std::logic_error);
    // The refused return must not leave a second entry, or the same instance could be rented to
    // two users at once.
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(&pool.Rent(), &p);
    EXPECT_NE(&pool.Rent(), &p) << "kept once, so rented once";
}

TEST_F(ObjectPoolTest, InstancesDestroyedElsewhereAreNeverRentedAgain) {
    // Covers three ways to lose a kept instance: destroyed at once, marked for destruction, and
    // marked only through its parent.
    SceneObject& holder = SceneObject::Create("holder");
    Pooled& gone = pool.Rent();
    Pooled& doomed = pool.Rent();
    Pooled& orphaned = pool.Rent();
    orphaned.transform().SetParent(&holder.transform());
    pool.Return(gone);
    pool.Return(doomed);
    pool.Return(orphaned);
    Ref<Pooled> doomedRef(doomed), orphanedRef(orphaned);

    DestroyImmediate(gone.gameObject());
    Destroy(doomed.gameObject()); // goes at the end of the frame
    Destroy(holder);              // and takes its child along
    // Two of the three still exist in memory at this point, but pending destruction is enough to
    // drop them from the count.
    EXPECT_EQ(pool.Count(), 0);
    Pooled& fresh = pool.Rent();
    EXPECT_NE(&fresh, &doomed);
    EXPECT_NE(&fresh, &orphaned);
    // Three for the first rents and one for `fresh`.
    EXPECT_EQ(pool.created, 4);

    Step();
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(orphanedRef);
}

TEST_F(ObjectPoolTest, ReturningADestroyedInstanceIsAnError) {
    Pooled& p = pool.Rent();
    DestroyImmediate(p); // its memory stays until the frame ends
    // std::invalid_argument derives from std::logic_error, so expecting the narrower type tells
    // this apart from returning an instance twice.
    EXPECT_THROW(pool.Return(p), std::invalid_argument);
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(ObjectPoolTest, ClearDestroysOnlyTheKeptInstances) {
    Pooled& kept = pool.Rent();
    Pooled& rented = pool.Rent();
    pool.Return(kept);
    Ref<Pooled> keptRef(kept), rentedRef(rented);
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
    Step();
    EXPECT_FALSE(keptRef);
    // A rented instance belongs to whoever rented it, and Clear leaves it alone.
    EXPECT_TRUE(rentedRef);
}

TEST_F(ObjectPoolTest, ShrinkDestroysTheOldestKeptInstancesDownToTheRatioOrTheMinimum) {
    std::vector<Pooled*> all;
    for (int i = 0; i < 5; ++i) {
        all.push_back(&pool.Rent());
    }
    for (Pooled* p : all) {
        pool.Return(*p);
    }
    pool.Shrink(0.5f, 0); // 5 x 0.5 rounds down to 2
    EXPECT_EQ(pool.Count(), 2);
    // The ratio alone would keep none; the minimum raises that to one.
    pool.Shrink(0.0f, 1);
    EXPECT_EQ(pool.Count(), 1);
    // They were returned in the order 0 to 4. The first shrink leaves 3 and 4, and the second
    // removes 3.
    EXPECT_EQ(&pool.Rent(), all[4]) << "the newest stays";

    // A ratio above 1 and a negative minimum are both refused.
    EXPECT_THROW(pool.Shrink(1.5f, 0), std::invalid_argument);
    EXPECT_THROW(pool.Shrink(0.5f, -1), std::invalid_argument);
}

} // namespace
} // namespace pelto
