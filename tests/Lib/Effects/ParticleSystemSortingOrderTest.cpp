/*
 * Checks that a component hands its sorting order to the particle renderer on the same object,
 * both on waking and on validation after an edit.
 */
#include "Lib/Effects/ParticleSystemSortingOrder.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Particles/ParticleSystemRenderer.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

using ParticleSystemSortingOrderTest = test::EngineFixture;

TEST_F(ParticleSystemSortingOrderTest, GivesTheRendererItsOrderWhenCreatedAndWhenEdited) {
    ParticleSystemRenderer* renderer = nullptr;
    ParticleSystemSortingOrder* order = nullptr;
    {
        ConstructionScope scope(E());
        SceneObject& o = SceneObject::Create("fx");
        renderer = &o.AddComponent<ParticleSystemRenderer>();
        order = &o.AddComponent<ParticleSystemSortingOrder>();
        // Set while the scope still holds back waking, so the renderer keeps 0 until the scope
        // closes and the order is then applied.
        order->sortingOrder = 12;
        EXPECT_EQ(renderer->sortingOrder, 0);
    }
    EXPECT_EQ(renderer->sortingOrder, 12);
    order->sortingOrder = -3;
    // Changing the field alone does not reach the renderer; OnValidate passes the new value on.
    order->OnValidate();
    EXPECT_EQ(renderer->sortingOrder, -3);
}

TEST_F(ParticleSystemSortingOrderTest, WithoutARendererItSaysSoAndDoesNothing) {
    SceneObject::Create("bare").AddComponent<ParticleSystemSortingOrder>();
    EXPECT_TRUE(log.Contains("ParticleSystemSortingOrder on \"bare\" has no particle renderer"));
}

} // namespace
} // namespace pelto
