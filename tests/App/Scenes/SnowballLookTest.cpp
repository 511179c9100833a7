/*
 * Checks the snowball game's pictures, tints and materials by making them directly and reading
 * back pixels, vertex colours and glow. Noise pictures and snow fields are tested on small inputs
 * with known shapes, including ones that must be refused. Other tests make sure the look leaves
 * the engine's random sequence untouched and that flashing lamps do not alter the material they
 * share. Only the lamp test needs a road and running frames.
 */
#include "App/Scenes/SnowballLook.h"
#include "App/Scenes/SnowballContent.h"

#include "App/Scenes/SnowballBall.h"
#include "App/Scenes/SnowballCourse.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/Texture2D.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/Road.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

using Surface = SnowballLook::Surface;

class SnowballLookTest : public test::EngineFixture {};

// Unweighted sum without alpha, so it runs from 0 for black to 3 for white, and limits in the
// tests are on that scale.
float Brightness(Color c) {
    return c.r + c.g + c.b;
}

TEST_F(SnowballLookTest, ANoisePictureStaysInItsRangeAndTilesWithoutASeam) {
    const Color dark(0.2f, 0.3f, 0.5f), light(0.9f, 0.95f, 1);
    auto t = SnowballLook::NoiseTexture("n", 64, 4, dark, light, 7);
    ASSERT_EQ(t->width(), 64);
    float seam = 0, inside = 0, lo = 10, hi = -10;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float b = Brightness(t->GetPixel(x, y));
            lo = std::min(lo, b);
            hi = std::max(hi, b);
        }
        // Columns 0 and 63 touch when the picture is tiled, so their difference is the seam.
        // Columns 31 and 32 are ordinary neighbours and give the measure for it. The next two
        // lines do the same for rows, with y serving as the x position.
        seam += std::abs(Brightness(t->GetPixel(0, y)) - Brightness(t->GetPixel(63, y)));
        inside += std::abs(Brightness(t->GetPixel(31, y)) - Brightness(t->GetPixel(32, y)));
        seam += std::abs(Brightness(t->GetPixel(y, 0)) - Brightness(t->GetPixel(y, 63)));
        inside += std::abs(Brightness(t->GetPixel(y, 31)) - Brightness(t->GetPixel(y, 32)));
    }
    EXPECT_GE(lo, Brightness(dark) - 0.01f);
    EXPECT_LE(hi, Brightness(light) + 0.01f);
    // The colours sum to 1.0 and 2.85, so the spread between darkest and lightest pixel must
    // exceed 0.3 * 1.85 = 0.555.
    EXPECT_GT(hi - lo, 0.3f * (Brightness(light) - Brightness(dark))) << "it is not flat";
    EXPECT_LT(seam, 2.5f * inside + 0.5f) << "the wrap-around edge is no sharper than any other";
}

TEST_F(SnowballLookTest, BadPictureAndFieldShapesAreRefused) {
    for (auto [size, cells] : {std::pair{0, 4}, std::pair{16, 0}, std::pair{-3, 2}}) {
        EXPECT_THROW(SnowballLook::NoiseTexture("n", size, cells, Color(), Color(), 1), std::invalid_argument)
            << size << " " << cells;
    }
    Mesh field;
    // Seven vertices cannot be split into rows of 2 or 3. They do divide by 1, so that length must
    // be refused for being too short for a row, as must 0.
    field.SetVertices(std::vector<Vector3>(7));
    for (int rowLength : {0, 1, 2, 3}) {
        EXPECT_THROW(SnowballLook::TintSnowField(*BuiltInSnowballContent(), field, rowLength, 0.3f),
                     std::invalid_argument)
            << rowLength;
    }
    EXPECT_TRUE(field.colors().empty()) << "a refused field keeps what it had";
}

TEST_F(SnowballLookTest, SnowHollowsAreBluerThanCrests) {
    // Two rows across a road tilted down the slope: road-level ends, one crest, one hollow between.
    const float crest = 0.3f;
    // The tilt makes world height change along the road as well, so a tint based on plain y would
    // mix up slope and hollows. Height has to be judged against the road-level ends of each row.
    const Quaternion slope = Quaternion::Euler(20, 0, 0);
    std::vector<Vector3> v;
    for (int row = 0; row < 2; ++row) {
        for (Vector3 p : {Vector3(-3, 0, 0), Vector3(-1, crest, 0), Vector3(1, 0.02f, 0), Vector3(3, 0, 0)}) {
            v.push_back(slope * (p + Vector3(0, 0, static_cast<float>(row))));
        }
    }
    Mesh field;
    field.SetVertices(v);
    SnowballLook::TintSnowField(*BuiltInSnowballContent(), field, 4, crest);
    ASSERT_EQ(field.colors().size(), v.size());
    for (int row = 0; row < 2; ++row) {
        // Each row has four vertices with the crest second and the hollow third, so row 1 reads
        // indices 5 and 6.
        const Color top = field.colors()[static_cast<size_t>(row * 4 + 1)];
        const Color hollow = field.colors()[static_cast<size_t>(row * 4 + 2)];
        EXPECT_GT(top.r, 0.9f) << row;
        EXPECT_GT(top.r, hollow.r + 0.1f) << row;
        EXPECT_GT(hollow.b - hollow.r, 0.1f) << "hollows lean blue";
        EXPECT_FLOAT_EQ(hollow.a, 1);
    }
}

// Records three values from seed 99, resets the seed, does the look's work and draws again. A
// single draw made in between would shift the sequence and break the equality.
TEST_F(SnowballLookTest, TheLookDrawsNothingFromTheEngineRandomSource) {
    Random::InitState(99);
    const float expected[3] = {Random::Value(), Random::Value(), Random::Value()};
    Random::InitState(99);
    // Covers the surfaces up to Ball, so a value added after Ball needs this bound moved.
    for (int s = 0; s <= static_cast<int>(Surface::Ball); ++s) {
        ASSERT_NE(SnowballLook::Get(*BuiltInSnowballContent(), static_cast<Surface>(s)), nullptr) << s;
    }
    SnowballLook::NoiseTexture("n", 32, 4, Color(), Color::White(), 3);
    auto ball = SnowballBall::Icosphere(1, 3);
    SnowballLook::TintBall(*BuiltInSnowballContent(), *ball);
    SnowballLook::AddSunAndSky(*BuiltInSnowballContent());
    for (float e : expected) {
        EXPECT_EQ(Random::Value(), e);
    }
    EXPECT_EQ(ball->colors().size(), ball->vertices().size());
    EXPECT_EQ(RenderSettings::AmbientLight().b, BuiltInSnowballContent()->palette.ambient.b);
}

TEST_F(SnowballLookTest, TheBallCarriesItsBlotchesIntoEveryCopy) {
    const Mesh& source = *SnowballBall::BallMesh(BuiltInSnowballContent());
    ASSERT_EQ(source.colors().size(), source.vertices().size());
    float lo = 10, hi = 0;
    for (const Color& c : source.colors()) {
        lo = std::min(lo, Brightness(c));
        hi = std::max(hi, Brightness(c));
    }
    EXPECT_GT(hi - lo, 0.15f) << "blotches show";
    // On the scale of 3, a minimum of 2.4 means the channels average above 0.8 even in the darkest
    // blotch.
    EXPECT_GT(lo, 2.4f) << "but faintly: it stays snow white";
}

TEST_F(SnowballLookTest, TheStrikeMakesTheLampsFlashInTurn) {
    SceneObject& root =
        Instantiate(SnowballCourse::LastRoadTemplate(BuiltInSnowballContent()), Vector3(), Quaternion());
    LastRoad& road = *root.GetComponent<LastRoad>();
    Step();
    auto glow = [&](int lamp) {
        Transform* head = root.transform().Find(("Lights/Lamp" + std::to_string(lamp) + "/Head").c_str());
        EXPECT_NE(head, nullptr);
        Renderer& r = *head->gameObject().GetComponent<MeshRenderer>();
        EXPECT_TRUE(r.sharedMaterial()->IsKeywordEnabled("_EMISSION"));
        return r.sharedMaterial()->GetColor(Material::EmissionColorId()).r;
    };
    EXPECT_FLOAT_EQ(glow(0), BuiltInSnowballContent()->palette.lampGlow.r)
        << "resting glow before the strike";
    road.lightAnimator->SetTrigger("Strike");
    float top0 = 0, top1 = 0, apart = 0;
    // Each lamp's peak and the largest gap within a single frame are tracked separately. Lamps
    // flashing together would reach the same peaks, but the gap would stay at 0.
    for (int i = 0; i < 40; ++i) {
        Step();
        top0 = std::max(top0, glow(0));
        top1 = std::max(top1, glow(1));
        apart = std::max(apart, std::abs(glow(0) - glow(1)));
    }
    EXPECT_GT(top0, 1.2f);
    EXPECT_GT(top1, 1.2f);
    EXPECT_GT(apart, 0.6f) << "neighbours are out of step";
    // The flash must happen on materials of the lamps' own. Written to the shared one, it would
    // last beyond this road and reach whatever else uses that material.
    EXPECT_FLOAT_EQ(
        SnowballLook::Get(*BuiltInSnowballContent(), Surface::Lamp)->GetColor(Material::EmissionColorId()).r,
        BuiltInSnowballContent()->palette.lampGlow.r)
        << "the shared lamp material is left alone";
}

} // namespace
} // namespace pelto
