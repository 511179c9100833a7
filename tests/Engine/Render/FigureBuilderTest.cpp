/*
 * Checks the human figure that FigureBuilder makes, from the bare skeleton up to drawn pixels. The
 * first tests work on CPU data: they build a figure under a scene node, then read its bones, its
 * mesh arrays and the vertices that BakeMesh returns before and after a pose. The later ones draw
 * through an offscreen camera and either sample pixels at projected world points, compare two
 * pictures pixel by pixel, or read the renderer's counters for the last frame. Bones are found by
 * name in the scene but by number in the vertex weights, and the order of BoneNames() ties the two
 * together.
 */
#include "Engine/Render/FigureBuilder.h"

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Storage/Files.h"
#include "Support/OffscreenFixture.h"
#include "Support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::HasSubstr;

// Alpha is not compared. The small tolerance lets colours pass that differ by float rounding
// alone, while any two distinct region colours of these tests stay apart.
bool SameColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f;
}

// The largest share each vertex gives `bone`, by vertex.
float WeightOn(const BoneWeight& b, int bone) {
    // The four slots are added up, so a bone named in two slots with 0.3 and 0.2 counts as 0.5. A
    // slot of weight 0 adds nothing, whatever index it holds.
    float w = 0;
    w += b.boneIndex0 == bone ? b.weight0 : 0;
    w += b.boneIndex1 == bone ? b.weight1 : 0;
    w += b.boneIndex2 == bone ? b.weight2 : 0;
    w += b.boneIndex3 == bone ? b.weight3 : 0;
    return w;
}

// Gives the place of the name in BoneNames(), which is the number the vertex weights use. An
// unknown name gives the list's size, one past the last bone, so a misspelt name raises no error
// here.
int BoneIndex(const std::string& name) {
    const auto& names = FigureBuilder::BoneNames();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

class FigureBuilderTest : public test::EngineFixture {
protected:
    // The node gets its place before Build runs, so the figure is built under a node that may
    // already be away from the origin. The scope spans both steps and closes on return, so callers
    // get the figure after construction has ended.
    FigureBuilder::Figure Make(const FigureBuilder& builder, Vector3 at = {}) {
        ConstructionScope scope(E());
        SceneObject& node = SceneObject::Create("Fighter");
        node.transform().SetPosition(at);
        return builder.Build(node.transform());
    }
};

TEST_F(FigureBuilderTest, TheBonesHaveTheirNamesParentsAndRestPlaces) {
    // A place off the origin, so that a bone put down in world space instead of under its node
    // would show up as wrong.
    const FigureBuilder::Figure f = Make(FigureBuilder{}, {3, 0, -2});
    // Each bone with its parent. Only Hips hangs on the node itself, which Make names "Fighter".
    const std::map<std::string, std::string> parents = {{"Hips", "Fighter"},
                                                        {"Spine", "Hips"},
                                                        {"Head", "Spine"},
                                                        {"UpperArm.L", "Spine"},
                                                        {"LowerArm.L", "UpperArm.L"},
                                                        {"Hand.L", "LowerArm.L"},
                                                        {"UpperArm.R", "Spine"},
                                                        {"LowerArm.R", "UpperArm.R"},
                                                        {"Hand.R", "LowerArm.R"},
                                                        {"UpperLeg.L", "Hips"},
                                                        {"LowerLeg.L", "UpperLeg.L"},
                                                        {"Foot.L", "LowerLeg.L"},
                                                        {"UpperLeg.R", "Hips"},
                                                        {"LowerLeg.R", "UpperLeg.R"},
                                                        {"Foot.R", "LowerLeg.R"}};
    // The loop below looks up each expected name; equal sizes add that the figure has no bones
    // beyond these 15.
    ASSERT_EQ(f.bones.size(), parents.size());
    for (const auto& [name, parent] : parents) {
        Transform* bone = f.bone(name);
        ASSERT_NE(bone, nullptr) << name;
        EXPECT_EQ(bone->gameObject().name, name);
        EXPECT_EQ(bone->parent()->gameObject().name, parent) << name;
        // With no turn at rest, the angles that the posing tests set with SetLocalEulerAngles are
        // the whole bend of a joint.
        EXPECT_EQ(bone->localRotation(), Quaternion::Identity()) << name;
    }
    EXPECT_EQ(f.bone("Tail"), nullptr);
    Transform& node = *f.figure;
    // Takes a bone's world position back into the node's space, so the limits below hold wherever
    // the figure stands.
    auto at = [&](const char* name) { return node.InverseTransformPoint(f.bone(name)->position()); };
    EXPECT_NEAR(at("Hips").y, 0.95f, 0.05f);
    EXPECT_GT(at("Head").y, 1.35f);
    EXPECT_LT(at("Head").y, 1.55f);
    for (const char* side : {"L", "R"}) {
        // Multiplying by the sign lets one check serve both sides: a left shoulder at x = -0.2
        // becomes 0.2 and passes the limit of 0.15, while one on the wrong side turns negative and
        // fails.
        const float sign = side[0] == 'R' ? 1.0f : -1.0f; // the right side is at +x
        const std::string s = std::string(".") + side;
        EXPECT_GT(at(("UpperArm" + s).c_str()).x * sign, 0.15f) << s;
        EXPECT_GT(at(("UpperLeg" + s).c_str()).x * sign, 0.03f) << s;
        // Arms and legs hang straight down.
        for (const char* chain : {"UpperArm", "LowerArm", "Hand", "UpperLeg", "LowerLeg", "Foot"}) {
            const Vector3 p = at((chain + s).c_str());
            EXPECT_NEAR(p.z, 0, 1e-5f) << chain << s;
        }
        EXPECT_GT(at(("UpperArm" + s).c_str()).y, at(("LowerArm" + s).c_str()).y);
        EXPECT_GT(at(("LowerArm" + s).c_str()).y, at(("Hand" + s).c_str()).y);
        EXPECT_GT(at(("LowerLeg" + s).c_str()).y, at(("Foot" + s).c_str()).y);
        EXPECT_GT(at(("Foot" + s).c_str()).y, 0);
    }

    // The body hangs on "Body" with the bones in their order, Hips at the root.
    ASSERT_TRUE(f.renderer);
    EXPECT_EQ(f.renderer->gameObject().name, "Body");
    EXPECT_EQ(f.renderer->transform().parent(), &node);
    ASSERT_EQ(f.renderer->bones.size(), FigureBuilder::BoneNames().size());
    // The order matters as much as the names: a vertex weight holds an index into this list, so
    // two swapped entries would make the skin follow the wrong bones.
    for (size_t i = 0; i < f.renderer->bones.size(); ++i) {
        EXPECT_EQ(f.renderer->bones[i]->gameObject().name, FigureBuilder::BoneNames()[i]);
    }
    EXPECT_EQ(f.renderer->rootBone.Get(), f.bone("Hips"));
    ASSERT_TRUE(f.renderer->sharedMaterial());
    EXPECT_EQ(f.renderer->sharedMaterial()->shader, ShaderKind::Lit);
}

TEST_F(FigureBuilderTest, TheBodyIsOneSmoothClosedSkinStandingOnTheFloorFacingForward) {
    FigureBuilder builder;
    const auto mesh = builder.BuildMesh();
    EXPECT_GE(mesh->vertexCount(), 450);
    EXPECT_LE(mesh->vertexCount(), 800);
    EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
    EXPECT_EQ(mesh->uv().size(), mesh->vertices().size());
    EXPECT_EQ(mesh->colors().size(), mesh->vertices().size());
    EXPECT_EQ(mesh->boneWeights().size(), mesh->vertices().size());
    EXPECT_EQ(mesh->bindposes().size(), FigureBuilder::BoneNames().size());
    // Height 0 is the node's own level, so a figure put on a floor at y = 0 needs no offset.
    EXPECT_NEAR(mesh->bounds().Min().y, 0, 1e-3f) << "soles on the floor";
    EXPECT_NEAR(mesh->bounds().Max().y, 1.7f, 0.03f) << "as tall as a person";
    for (const Vector3& n : mesh->normals()) {
        EXPECT_NEAR(n.Magnitude(), 1, 1e-3f);
    }
    for (const Vector2& t : mesh->uv()) {
        EXPECT_TRUE(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1) << t.x << "," << t.y;
    }
    // Every face is wound to face out, the way its normals point.
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& tri = mesh->triangles();
    int facing = 0;
    for (size_t i = 0; i < tri.size(); i += 3) {
        const auto a = static_cast<size_t>(tri[i]);
        const auto b = static_cast<size_t>(tri[i + 1]);
        const auto c = static_cast<size_t>(tri[i + 2]);
        // The cross product of two edges points to the side the corner order faces. Its dot
        // product with the sum of the three corner normals is positive when both point the same
        // way, so a triangle with two corners swapped fails.
        const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        // A triangle with almost no area has no usable direction. The length of the cross product
        // is twice the area, so this leaves out areas below 5e-7.
        if (face.SqrMagnitude() < 1e-12f) {
            continue;
        }
        ++facing;
        EXPECT_GT(Vector3::Dot(face, n[a] + n[b] + n[c]), 0) << "triangle " << i / 3;
    }
    // Makes sure the skip above did not leave the winding check with little or nothing to look at.
    EXPECT_GT(facing, 800);
    // The eyes are on the face, which looks along +z.
    int eyes = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        // Eye vertices are known by their colour alone, so this relies on no other region having
        // the builder's eye colour.
        if (SameColor(mesh->colors()[i], builder.eyeColor)) {
            ++eyes;
            EXPECT_GT(v[i].z, 0.08f);
            EXPECT_GT(v[i].y, 1.5f);
        }
    }
    EXPECT_GT(eyes, 0);
}

TEST_F(FigureBuilderTest, RegionsTakeTheirColoursAndTheOptionsShapeTheFigure) {
    // The colours are set before BuildMesh because they are baked into the mesh as vertex colours.
    FigureBuilder builder;
    builder.skinColor = Color(1, 0.8f, 0.7f, 1);
    builder.shirtColor = Color::Red();
    builder.trousersColor = Color::Blue();
    builder.shoesColor = Color::Black();
    const auto mesh = builder.BuildMesh();
    // Colour by where the vertex hangs: the head's skin, the chest's shirt, the legs' trousers.
    const std::pair<std::string, Color> regions[] = {{"Head", builder.skinColor},
                                                     {"Hand.R", builder.skinColor},
                                                     {"UpperLeg.L", builder.trousersColor},
                                                     {"Foot.R", builder.shoesColor}};
    for (const auto& [bone, color] : regions) {
        const int index = BoneIndex(bone);
        int matched = 0;
        int total = 0;
        for (size_t i = 0; i < mesh->boneWeights().size(); ++i) {
            // Takes vertices that hang on this one bone and leaves out those shared across a
            // joint, where one region may pass into the next. The eyes hang with the head but have
            // a colour of their own, so they are left out too.
            if (WeightOn(mesh->boneWeights()[i], index) > 0.99f &&
                !SameColor(mesh->colors()[i], builder.eyeColor)) {
                ++total;
                matched += SameColor(mesh->colors()[i], color) ? 1 : 0;
            }
        }
        // Without this, a bone that no vertex follows would be reported below as a colour
        // mismatch, with 0 not greater than 0.
        EXPECT_GT(total, 0) << bone;
        // More than nine tenths must match, in whole numbers: of 25 vertices the limit is 22, so
        // at least 23 are needed. The rest may take a neighbour's colour.
        EXPECT_GT(matched, total * 9 / 10) << bone;
    }
    // The shirt is counted by colour over the whole mesh, not by bone, since it may cover parts of
    // several bones.
    int shirt = 0;
    for (const Color& c : mesh->colors()) {
        shirt += SameColor(c, Color::Red()) ? 1 : 0;
    }
    EXPECT_GT(shirt, 50);

    FigureBuilder tall;
    tall.height = 2;
    EXPECT_NEAR(tall.BuildMesh()->bounds().Max().y, 2, 0.04f);
    // The bones must grow with the skin: the hips' 0.95 at the usual 1.7 becomes about 1.118 at
    // height 2. Make puts this figure at the origin, so the world height is the height within the
    // figure.
    EXPECT_NEAR(Make(tall).bone("Hips")->position().y, 0.95f * 2 / 1.7f, 1e-4f);
    FigureBuilder stocky;
    stocky.bulk = 1.5f;
    EXPECT_GT(stocky.BuildMesh()->bounds().Size().x, builder.BuildMesh()->bounds().Size().x * 1.2f);
    EXPECT_NEAR(stocky.BuildMesh()->bounds().Max().y, 1.7f, 0.03f) << "as tall as before";

    // NaN needs its own case because each ordered comparison with it is false, so a test such as
    // "bulk <= 0" would let it through.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        FigureBuilder wrong;
        wrong.bulk = bad;
        // Only std::invalid_argument is caught. No exception at all reaches ADD_FAILURE, and one
        // of another type leaves the test body and fails it.
        try {
            wrong.BuildMesh();
            ADD_FAILURE() << "bulk " << bad << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr("finite height, bulk and head size above 0"));
        }
    }
}

TEST_F(FigureBuilderTest, FiguresOfOneLookCanShareTheirBodyMesh) {
    FigureBuilder builder;
    // The mesh is made once and handed back to the builder, so both Build calls below take this
    // one instead of making their own.
    builder.mesh = builder.BuildMesh();
    builder.material = std::make_shared<Material>(ShaderKind::Lit, "enemy");
    const auto a = Make(builder);
    const auto b = Make(builder, {2, 0, 0});
    EXPECT_EQ(a.renderer->sharedMesh, builder.mesh);
    EXPECT_EQ(b.renderer->sharedMesh, builder.mesh);
    EXPECT_EQ(a.renderer->sharedMaterial(), builder.material);
    // material() gives this renderer a copy of its own to change, while sharedMaterial() is the
    // one in common. Colouring figure a must therefore leave b with the builder's material.
    a.renderer->material().SetColorValue(Color::Red());
    EXPECT_EQ(b.renderer->sharedMaterial(), builder.material) << "an own copy leaves the others alone";

    // A mesh with no bind poses cannot be skinned to the figure's bones, so Build has to refuse
    // it, and its message has to say how to get a fitting one.
    builder.mesh = std::make_shared<Mesh>("not a figure");
    ConstructionScope scope(E());
    SceneObject& node = SceneObject::Create("Odd");
    try {
        builder.Build(node.transform());
        ADD_FAILURE() << "a mesh without the figure's bind poses was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr("make it with BuildMesh()"));
    }
}

TEST_F(FigureBuilderTest, TheElbowBendsSmoothlyWithoutTearingTheSkin) {
    const auto f = Make(FigureBuilder{});
    const auto& weights = f.renderer->sharedMesh->boneWeights();
    const int upper = BoneIndex("UpperArm.R");
    const int lower = BoneIndex("LowerArm.R");
    int blended = 0;
    for (const BoneWeight& b : weights) {
        const float u = WeightOn(b, upper);
        const float l = WeightOn(b, lower);
        // Counts vertices that both arm bones pull on noticeably. With a hard switch from one bone
        // to the other the count would be 0 and the elbow would crease.
        blended += (u > 0.15f && l > 0.15f) ? 1 : 0;
    }
    EXPECT_GE(blended, 8) << "the elbow's ring shares its weight";

    Mesh rest;
    // Baked before any bone turns, since BakeMesh takes the pose of the moment. Both bakes come
    // from one mesh, so vertex i is the same point of the skin in each.
    f.renderer->BakeMesh(rest);
    f.bone("LowerArm.R")->SetLocalEulerAngles({-100, 0, 0});
    f.bone("LowerLeg.L")->SetLocalEulerAngles({90, 0, 0});
    Mesh bent;
    f.renderer->BakeMesh(bent);
    // No edge of the skin stretches to more than twice its length: bends stay closed.
    const auto& tri = rest.triangles();
    float worst = 0;
    for (size_t i = 0; i < tri.size(); ++i) {
        const auto a = static_cast<size_t>(tri[i]);
        // Pairs each corner with the next one of its triangle, and the third with the first: for
        // the triangle at 3, 4, 5 the edges are 3-4, 4-5 and 5-3.
        const auto b = static_cast<size_t>(tri[i % 3 == 2 ? i - 2 : i + 1]);
        const float before = (rest.vertices()[a] - rest.vertices()[b]).Magnitude();
        const float after = (bent.vertices()[a] - bent.vertices()[b]).Magnitude();
        // Edges of almost no length are left out, as dividing by them would give huge or undefined
        // ratios.
        if (before > 1e-4f) {
            worst = std::max(worst, after / before);
        }
    }
    EXPECT_LT(worst, 2.0f);
    // Guards the check above: if the bones did not move the skin, each ratio would be 1 and the
    // upper limit would pass for nothing.
    EXPECT_GT(worst, 1.0f) << "something did bend";
}

TEST_F(FigureBuilderTest, AnAnimatorClipBendsTheFiguresElbowThroughTheNestedBonePath) {
    const auto f = Make(FigureBuilder{});
    auto clip = std::make_shared<AnimationClip>("punch");
    // The path names each bone from below the object that holds the Animator, so it starts at Hips
    // and leaves out the figure's node. Renaming a bone or changing its parent breaks such paths.
    clip->SetCurve("Hips/Spine/UpperArm.R/LowerArm.R", TransformCurveChannel::LocalEulerAnglesX,
                   AnimationCurve::Linear(0, 0, 1, -90));
    clip->SetLength(1);
    auto controller = std::make_shared<AnimatorController>("fighter");
    controller->AddState("Punch", clip);
    {
        ConstructionScope scope(E());
        f.figure->gameObject().AddComponent<Animator>().SetRuntimeAnimatorController(controller);
    }
    Mesh rest;
    f.renderer->BakeMesh(rest);
    // Kept as a number before stepping, because the bone's position changes once the clip plays.
    const float handZ = f.bone("Hand.R")->position().z;
    Step(61);
    // This is the curve's last key, -90 at time 1. The clip must have reached its end after these
    // steps and stayed there instead of starting again from 0.
    EXPECT_EQ(f.bone("LowerArm.R")->localRotation(), Quaternion::Euler(-90, 0, 0));
    // The forearm that hung down now points forward, and the skin went with it.
    EXPECT_GT(f.bone("Hand.R")->position().z - handZ, 0.2f);
    Mesh bent;
    f.renderer->BakeMesh(bent);
    const int hand = BoneIndex("Hand.R");
    const int upperArm = BoneIndex("UpperArm.R");
    for (size_t i = 0; i < bent.vertices().size(); ++i) {
        const BoneWeight& b = f.renderer->sharedMesh->boneWeights()[i];
        // Vertices that follow the hand alone must be carried along by the elbow's turn, though
        // the clip never names the hand: it inherits the turn from its parent.
        if (WeightOn(b, hand) > 0.99f) {
            EXPECT_GT(bent.vertices()[i].z - rest.vertices()[i].z, 0.15f) << "hand vertex " << i;
        }
        // The upper arm is the parent of the turning bone, so skin that follows it alone must stay
        // where it was. Movement here would mean that weights or bone order are mixed up.
        if (WeightOn(b, upperArm) > 0.99f) {
            EXPECT_NEAR((bent.vertices()[i] - rest.vertices()[i]).Magnitude(), 0, 1e-4f) << "upper arm " << i;
        }
    }
}

// Pictures of a figure through the offscreen renderer.
class FrameRendererFigureTest : public test::OffscreenFixture {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 128;

    void SetUp() override {
        // If the offscreen renderer does not open, the set-up ends here and camera stays null.
        if (!OpenOffscreen(kWidth, kHeight)) {
            return;
        }
        ConstructionScope scope(E());
        SceneObject& cam = SceneObject::Create("Camera");
        // Stands 3.2 in front of the figure's place at about half its height and looks along +z,
        // so the whole body fits in the picture.
        cam.transform().SetPosition({0, 1, -3.2f});
        camera = &cam.AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
    }

    // The picture's colour where the world point shows.
    Color At(const Texture2D& shot, Vector3 world) const {
        // Projection gives -1 to 1 across the picture, and the next lines turn that into pixels: 0
        // becomes column 48 of 96. Exactly 1 would give 96, one too many, so the clamp brings it
        // to 95. A point outside the view reads the nearest border pixel.
        const Vector3 ndc = (camera->projectionMatrix() * camera->worldToCameraMatrix()).MultiplyPoint(world);
        const int x = std::clamp(static_cast<int>((ndc.x + 1) * 0.5f * kWidth), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>((ndc.y + 1) * 0.5f * kHeight), 0, kHeight - 1);
        return shot.GetPixel(x, y);
    }

    // The background is black, so a dark pixel counts as one where nothing was drawn. A figure
    // with very dark colours would be taken for background.
    static bool Dark(Color c) { return c.r + c.g + c.b < 0.05f; }

    Camera* camera = nullptr;
};

TEST_F(FrameRendererFigureTest, ThePosedFiguresArmShowsWhereTheBonesPutIt) {
    FigureBuilder builder;
    // Flat colours: unlit, so a pixel shows exactly its region's colour.
    builder.material = std::make_shared<Material>(ShaderKind::Unlit);
    builder.shirtColor = Color::Red();
    builder.skinColor = Color::Green();
    builder.trousersColor = Color::Blue();
    FigureBuilder::Figure f;
    {
        ConstructionScope scope(E());
        f = builder.Build(SceneObject::Create("Fighter").transform());
    }
    // Stays valid for both pictures: turning the upper arm swings what hangs below it but does not
    // move the joint itself.
    const Vector3 shoulder = f.bone("UpperArm.R")->position();
    // Both points lie 0.42 from the shoulder, far enough to be past the elbow. A quarter turn
    // about z takes (0, -0.42) to (0.42, 0), so they are the same spot of the forearm before and
    // after the arm is raised.
    const Vector3 hangingForearm = shoulder + Vector3(0, -0.42f, 0);
    const Vector3 raisedForearm = shoulder + Vector3(0.42f, 0, 0);

    auto rest = Shot();
    EXPECT_EQ(At(*rest, hangingForearm).g, 1.0f)
        << "the bare forearm hangs down: " << At(*rest, hangingForearm);
    EXPECT_TRUE(Dark(At(*rest, raisedForearm))) << At(*rest, raisedForearm);
    EXPECT_EQ(At(*rest, {0, 1.25f, 0}).r, 1.0f) << "the shirt: " << At(*rest, {0, 1.25f, 0});
    EXPECT_EQ(At(*rest, {0, 1.6f, 0}).g, 1.0f) << "the face: " << At(*rest, {0, 1.6f, 0});

    // Raise the right arm sideways: rolling +90 about z turns "down" into "+x".
    f.bone("UpperArm.R")->SetLocalEulerAngles({0, 0, 90});
    auto raised = Shot();
    EXPECT_EQ(At(*raised, raisedForearm).g, 1.0f)
        << "the forearm is out to the side: " << At(*raised, raisedForearm);
    EXPECT_TRUE(Dark(At(*raised, hangingForearm))) << "and no longer hangs: " << At(*raised, hangingForearm);
    const Vector3 leftForearm = f.bone("UpperArm.L")->position() + Vector3(0, -0.42f, 0);
    EXPECT_EQ(At(*raised, leftForearm).g, 1.0f) << "the other arm still hangs";

    // Out of view, the figure is not drawn at all.
    Step();
    // Taken from a frame with the figure in view, so the check below depends on the difference and
    // not on what else the frame draws. The whole body is one draw call, hence exactly one fewer.
    const int drawn = renderer->LastFrame().drawCalls;
    EXPECT_GE(drawn, 1);
    f.figure->SetPosition({0, 0, -20}); // behind the camera
    Step();
    EXPECT_EQ(renderer->LastFrame().drawCalls, drawn - 1);
}

TEST_F(FrameRendererFigureTest, ASkinnedBodyAtRestLooksJustAsThePlainMeshDoesForEveryKindOfMaterial) {
    struct Case {
        const char* what;
        // Each case holds a function instead of a material, so the material is made when its turn
        // comes, after the fixture has been set up.
        std::function<std::shared_ptr<Material>()> make;
    } cases[] = {
        {"lit colour",
         [] {
             auto m = std::make_shared<Material>(ShaderKind::Lit);
             m->SetColorValue(Color(0.8f, 0.3f, 0.2f, 1));
             return m;
         }},
        {"lit with emission",
         [] {
             auto m = std::make_shared<Material>(ShaderKind::Lit);
             m->SetColorValue(Color(0.2f, 0.2f, 0.2f, 1));
             m->EnableKeyword("_EMISSION");
             m->SetColor("_EmissionColor", Color(0.6f, 0.1f, 0.1f, 1));
             return m;
         }},
        {"unlit textured",
         [] {
             auto m = std::make_shared<Material>(ShaderKind::Unlit);
             // Two texels of different colours make the picture depend on the texture coordinates,
             // so skinning that lost or changed them would show.
             auto t = std::make_shared<Texture2D>(2, 1);
             t->SetPixel(0, 0, Color::Yellow());
             t->SetPixel(1, 0, Color::Cyan());
             m->SetMainTexture(t);
             return m;
         }},
    };
    // One mesh serves both ways of drawing, so a difference between the pictures can only come
    // from the path through the renderer.
    const auto body = FigureBuilder{}.BuildMesh();
    {
        ConstructionScope scope(E());
        SceneObject& sun = SceneObject::Create("Sun");
        sun.transform().SetEulerAngles({30, 20, 0});
        sun.AddComponent<Light>();
    }
    for (const Case& c : cases) {
        const auto material = c.make();
        FigureBuilder::Figure f;
        {
            ConstructionScope scope(E());
            FigureBuilder builder;
            builder.mesh = body;
            builder.material = material;
            f = builder.Build(SceneObject::Create("Fighter").transform());
        }
        const auto skinned = Shot();
        // The skinned figure has to go before the plain one is made, or the second picture would
        // show both in the same place.
        DestroyImmediate(f.figure->gameObject());
        SceneObject* plain = nullptr;
        {
            ConstructionScope scope(E());
            plain = &SceneObject::Create("Plain");
            plain->AddComponent<MeshFilter>().sharedMesh = body;
            plain->AddComponent<MeshRenderer>().SetSharedMaterial(material);
        }
        const auto flat = Shot();
        DestroyImmediate(*plain);
        int lit = 0;
        int differ = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Color a = skinned->GetPixel(x, y);
                const Color b = flat->GetPixel(x, y);
                lit += Dark(a) ? 0 : 1;
                const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                // Tolerates rounding of up to two steps of an 8-bit channel; three steps are a
                // difference.
                if (d > 2.5f / 255) {
                    ++differ;
                    ADD_FAILURE() << c.what << " at " << x << "," << y << ": " << a << " vs " << b;
                }
                // Keeps a broken picture from printing thousands of failures. The break leaves one
                // row only, so after the sixth differing pixel each later row stops after its
                // first.
                if (differ > 5) {
                    break;
                }
            }
        }
        // Two black pictures would also be equal, so the figure must cover a fair part of the
        // 12288 pixels.
        EXPECT_GT(lit, 300) << c.what << ": the figure is in the picture";
        EXPECT_EQ(differ, 0) << c.what;
    }
}

TEST_F(FrameRendererFigureTest, APosedFigureOnTheGpuLooksAsItsCpuBakeDrawnAsAPlainMesh) {
    auto material = std::make_shared<Material>(ShaderKind::Lit);
    {
        ConstructionScope scope(E());
        SceneObject& sun = SceneObject::Create("Sun");
        sun.transform().SetEulerAngles({40, -30, 0});
        sun.AddComponent<Light>();
    }
    FigureBuilder builder;
    builder.material = material;
    FigureBuilder::Figure f;
    {
        ConstructionScope scope(E());
        SceneObject& node = SceneObject::Create("Fighter");
        // The node is moved and turned as well as the bones, so a mix-up between the figure's
        // space and the world's would show as a shifted or turned body.
        node.transform().SetPosition({0.1f, 0, 0.3f});
        node.transform().SetEulerAngles({0, 200, 0});
        f = builder.Build(node.transform());
    }
    f.bone("UpperArm.R")->SetLocalEulerAngles({-70, 0, 30});
    f.bone("LowerArm.R")->SetLocalEulerAngles({-80, 0, 0});
    f.bone("UpperArm.L")->SetLocalEulerAngles({0, 0, -60});
    f.bone("Spine")->SetLocalEulerAngles({10, 25, 0});
    f.bone("UpperLeg.L")->SetLocalEulerAngles({-45, 0, 0});
    f.bone("LowerLeg.L")->SetLocalEulerAngles({70, 0, 0});
    const auto gpu = Shot();

    auto baked = std::make_shared<Mesh>();
    f.renderer->BakeMesh(*baked);
    // The baked vertices are in the space of the renderer's transform, so the plain object must
    // stand at that same position and rotation for the two pictures to overlap.
    const Matrix4x4 body = f.renderer->transform().localToWorldMatrix();
    // Switched off after the bake and before the second picture, which must show the baked mesh
    // alone.
    f.renderer->SetEnabled(false);
    {
        ConstructionScope scope(E());
        SceneObject& plain = SceneObject::Create("Baked");
        plain.transform().SetPositionAndRotation(body.GetPosition(), body.Rotation());
        plain.AddComponent<MeshFilter>().sharedMesh = baked;
        plain.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    }
    const auto cpu = Shot();
    int lit = 0;
    int differ = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color a = gpu->GetPixel(x, y);
            const Color b = cpu->GetPixel(x, y);
            lit += Dark(a) ? 0 : 1;
            // A pixel is counted once, by its worst channel, when that is off by more than 3 of
            // 255 steps.
            differ += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 3.0f / 255
                          ? 1
                          : 0;
        }
    }
    EXPECT_GT(lit, 300);
    // Rounding may tip a pixel on an edge either way, no more.
    EXPECT_LE(differ, 8) << "of " << lit << " lit pixels";
}

TEST_F(FrameRendererFigureTest, TheBodyIsUploadedOnceAndPosingItSendsOnlyTheBones) {
    FigureBuilder::Figure f;
    {
        ConstructionScope scope(E());
        f = FigureBuilder{}.Build(SceneObject::Create("Fighter").transform());
    }
    Step();
    // The first frame that shows the mesh has to send it, which gives the zero two steps later its
    // meaning.
    EXPECT_EQ(renderer->LastFrame().meshUploads, 1);
    f.bone("LowerArm.L")->SetLocalEulerAngles({-90, 0, 0});
    Step();
    EXPECT_EQ(renderer->LastFrame().meshUploads, 0) << "a new pose is not a new mesh";
    // This is a copy, so the mesh notices nothing until SetBoneWeights hands the changed list
    // back. Moving one vertex wholly to bone 2 is enough to call for a new upload.
    std::vector<BoneWeight> weights = f.renderer->sharedMesh->boneWeights();
    weights[0] = BoneWeight{.boneIndex0 = 2, .weight0 = 1};
    f.renderer->sharedMesh->SetBoneWeights(std::move(weights));
    Step();
    EXPECT_EQ(renderer->LastFrame().meshUploads, 1) << "new weights are";
}

// A square in front of the camera, wholly weighted to its last bone, which is moved out of view.
TEST_F(FrameRendererFigureTest, AMeshWithMoreBonesThanADrawTakesIsDrawnUnbentWithAnErrorOnce) {
    // Tries both sides of the limit: the largest count that still fits in one draw, and one more.
    for (int bones : {SkinnedMeshRenderer::MaxBonesPerDraw, SkinnedMeshRenderer::MaxBonesPerDraw + 1}) {
        // Drops what the round before has logged, so the error counts below belong to this round
        // alone.
        log.Clear();
        SceneObject* object = nullptr;
        {
            ConstructionScope scope(E());
            object = &SceneObject::Create("Square");
            object->transform().SetPosition({0, 1, 0});
            auto mesh = std::make_shared<Mesh>("square");
            mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
            mesh->SetTriangles({0, 1, 2, 0, 2, 3});
            // One bind pose for each bone. Identity fits because the bones are created at the
            // square's own origin, so the mesh at rest is not shifted.
            mesh->SetBindPoses(std::vector<Matrix4x4>(static_cast<size_t>(bones), Matrix4x4::Identity()));
            const BoneWeight last{.boneIndex0 = bones - 1, .weight0 = 1};
            mesh->SetBoneWeights({last, last, last, last});
            auto& r = object->AddComponent<SkinnedMeshRenderer>();
            r.sharedMesh = mesh;
            r.SetSharedMaterial(std::make_shared<Material>(ShaderKind::Unlit));
            for (int i = 0; i < bones; ++i) {
                SceneObject& bone = SceneObject::Create("Bone", &object->transform());
                r.bones.emplace_back(bone.transform());
            }
            // Lifts only the last bone, the one all four corners follow. If bending works, the
            // square goes up by 50 and leaves the view; if it is drawn unbent, it stays in the
            // middle of the picture.
            r.bones.back()->SetLocalPosition({0, 50, 0});
        }
        const bool fits = bones <= SkinnedMeshRenderer::MaxBonesPerDraw;
        // Drawing goes on after this step with the picture below, so an error logged on each frame
        // would be counted more than once.
        Step();
        const auto shot = Shot();
        const Color middle = At(*shot, {0, 1, 0});
        if (fits) {
            EXPECT_TRUE(Dark(middle)) << "bent away by its bone: " << middle;
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        } else {
            EXPECT_EQ(middle, Color::White()) << "drawn where it stands at rest";
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << "once, not every frame";
            // The numbers are written out in the text, so a change of MaxBonesPerDraw means
            // changing this line too.
            EXPECT_TRUE(log.Contains("has 33 bones, more than the 32 one draw can take"));
        }
        // Without this the first square would still be in the scene while the second one is
        // tested.
        DestroyImmediate(*object);
    }
}

} // namespace
} // namespace pelto
