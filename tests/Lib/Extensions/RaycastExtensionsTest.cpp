/*
 * Checks a cone cast, which keeps those hits of a sphere sweep that lie within an angle of the
 * direction. The tests place named boxes in the fixture's scene, cast from the origin and compare
 * the names of the boxes hit, in order.
 */
#include "Lib/Extensions/RaycastExtensions.h"

#include "Engine/Core/Layers.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

class RaycastExtensionsTest : public test::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        // Layer names are set through a static call, so the name one test gives layer 8 is cleared
        // here and not left behind for the next.
        Layers::Define(8, "");
    }

    static SceneObject& Box(const std::string& name, Vector3 position, Vector3 size = Vector3(1, 1, 1)) {
        auto& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }

    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) {
            out.push_back(h.collider->gameObject().name);
        }
        return out;
    }
};

TEST_F(RaycastExtensionsTest, KeepsInSweepOrderOnlyTheHitsInsideTheCone) {
    Box("Far", Vector3(0, 0, 12));
    Box("Ahead", Vector3(0, 0, 6));
    // Within the sweep's reach but well off to the side of a narrow cone.
    Box("Aside", Vector3(2.2f, 0, 3));
    // The plain sweep that the cone cast below starts from: same radius, with the start moved back
    // by that radius to z = -2. It proves that Aside is dropped by the angle, its centre being
    // about 36 degrees off the axis against a limit of 15.
    auto wide = Physics::SphereCastAll(Vector3(0, 0, -2), 2, Vector3::Forward(), 20);
    ASSERT_EQ(Names(wide), (std::vector<std::string>{"Aside", "Ahead", "Far"}));
    auto hits =
        RaycastExtensions::ConeCastAll(Vector3::Zero(), Vector3::Forward(), 15, 2, 20, Physics::AllLayers);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Ahead", "Far"}));
}

TEST_F(RaycastExtensionsTest, AConeOfZeroDegreesFindsNothing) {
    Box("Ahead", Vector3(0, 0, 6));
    EXPECT_TRUE(
        RaycastExtensions::ConeCastAll(Vector3::Zero(), Vector3::Forward(), 0, 1, 20, Physics::AllLayers)
            .empty());
    // One degree is enough to find the same box, so the empty result above comes from the angle
    // and not from the scene.
    EXPECT_EQ(
        RaycastExtensions::ConeCastAll(Vector3::Zero(), Vector3::Forward(), 1, 1, 20, Physics::AllLayers)
            .size(),
        1u);
}

TEST_F(RaycastExtensionsTest, TheSweepStartsShiftedAlongWorldZWhateverTheDirection) {
    // Behind the origin along -z, out of reach of a sphere centred on the origin.
    Box("Behind", Vector3(0, 0, -1.8f), Vector3(0.2f, 0.2f, 0.2f));
    // With radius 1 the sweep starts at z = -1 and reaches back to -2, which takes in the box
    // between -1.9 and -1.7. From the origin it would reach only to -1.
    auto hits =
        RaycastExtensions::ConeCastAll(Vector3::Zero(), Vector3::Right(), 100, 1, 5, Physics::AllLayers);
    ASSERT_EQ(Names(hits), std::vector<std::string>{"Behind"});
    EXPECT_EQ(hits[0].distance, 0) << "the shifted start already overlaps it";
    EXPECT_TRUE(
        RaycastExtensions::ConeCastAll(Vector3::Zero(), Vector3::Right(), 80, 1, 5, Physics::AllLayers)
            .empty())
        << "seen from the origin it lies 90 degrees off the direction";
}

TEST_F(RaycastExtensionsTest, TheLayerMaskNarrowsTheSweep) {
    // The name must be defined before GetMask looks it up below.
    Layers::Define(8, "Enemy");
    Box("Wall", Vector3(0, 0, 4));
    // Both boxes stand on the axis, so the angle lets either through and only the mask leaves Wall
    // out.
    Box("Enemy", Vector3(0, 0, 8)).layer = 8;
    auto hits = RaycastExtensions::ConeCastAll(Vector3::Zero(), Vector3::Forward(), 30, 0.5f, 20,
                                               LayerMask::GetMask("Enemy"));
    EXPECT_EQ(Names(hits), std::vector<std::string>{"Enemy"});
}

} // namespace
} // namespace pelto
