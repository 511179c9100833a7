/*
 * Checks skinning from the stored weights to the drawn box. Mesh tests cover which bone weights
 * and bind poses are taken, how they are scaled, and that a refused call leaves the old data in
 * place. The arm tests then pose two bones and compare BakeMesh with positions worked out by hand,
 * in the space of the body that holds the renderer. Others cover the world bounds, lost bones, the
 * bone limit of a draw, materials and enabling. Bind poses must be set before weights that use
 * them, and taken while the bones are at rest.
 */
#include "Engine/Render/SkinnedMeshRenderer.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::HasSubstr;

// Turns a refusal into text a matcher can search. With no exception it returns a fixed sentence,
// so a check for a real message fails and shows that sentence. An exception that is not a
// std::invalid_argument passes through and fails the test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no std::invalid_argument thrown";
}

// Fills the first two slots and leaves the others as BoneWeight sets them up. The numbers go in
// unscaled and unchecked, so a test can pass sums other than 1, negative weights or NaN.
BoneWeight Weights(int i0, float w0, int i1 = 0, float w1 = 0) {
    BoneWeight b;
    b.boneIndex0 = i0;
    b.weight0 = w0;
    b.boneIndex1 = i1;
    b.weight1 = w1;
    return b;
}

// Compares axis by axis to within 1e-4. EXPECT rather than ASSERT lets one run report each axis
// that is off, and the whole vectors are printed beside it.
void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what << " " << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what << " " << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what << " " << a << " vs " << b;
}

// Puts the vertices at x = 0, 1, 2 and so on. It sets no triangles, bind poses or weights, because
// the weight rules need only a vertex count.
Mesh Strip(int count) {
    Mesh mesh("strip");
    std::vector<Vector3> v;
    for (int i = 0; i < count; ++i) {
        v.push_back({static_cast<float>(i), 0, 0});
    }
    mesh.SetVertices(v);
    return mesh;
}

TEST(MeshBoneWeightsTest, WeightsAreScaledToSumToOneAndUnusedSlotsPointAtTheFirstBone) {
    Mesh mesh = Strip(2);
    // Three bind poses come first, because a weight may only name a bone that has one and the
    // weights below go up to bone 2.
    mesh.SetBindPoses({Matrix4x4::Identity(), Matrix4x4::Identity(), Matrix4x4::Identity()});
    // Weights 2 and 6 sum to 8, so scaling must give 2/8 = 0.25 and 6/8 = 0.75.
    BoneWeight odd = Weights(2, 2, 1, 6);
    odd.boneIndex2 = 77; // unused: weight 0
    const uint64_t before = mesh.version();
    mesh.SetBoneWeights({Weights(1, 0.25f), odd});
    EXPECT_GT(mesh.version(), before);
    ASSERT_EQ(mesh.boneWeights().size(), 2u);
    EXPECT_FLOAT_EQ(mesh.boneWeights()[0].weight0, 1);
    EXPECT_EQ(mesh.boneWeights()[0].boneIndex0, 1);
    EXPECT_FLOAT_EQ(mesh.boneWeights()[1].weight0, 0.25f);
    EXPECT_FLOAT_EQ(mesh.boneWeights()[1].weight1, 0.75f);
    // Index 77 is far past the three bind poses. It is accepted because its weight is 0, and is
    // stored as 0 so that a later lookup stays in range.
    EXPECT_EQ(mesh.boneWeights()[1].boneIndex2, 0);

    // More vertices: the new one follows the first bone; none leaves no weights at all.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // The weight list grows with the vertices from 2 to 3 entries, so there is still one entry per
    // vertex.
    ASSERT_EQ(mesh.boneWeights().size(), 3u);
    EXPECT_EQ(mesh.boneWeights()[2].boneIndex0, 0);
    EXPECT_FLOAT_EQ(mesh.boneWeights()[2].weight0, 1);
    mesh.Clear();
    EXPECT_TRUE(mesh.boneWeights().empty());
    EXPECT_TRUE(mesh.bindposes().empty());
}

TEST(MeshBoneWeightsTest, BadWeightsAreRefusedWithAClearMessageAndTheOldOnesKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case breaks one rule, and messagePart is the piece of the message that names it. In the
    // last case both weights are finite, but 3e38 + 3e38 exceeds the largest float, so the sum
    // itself has to be checked as well.
    struct Case {
        std::vector<BoneWeight> weights;
        const char* messagePart;
    } cases[] = {
        {{Weights(0, 1)}, "bone weights has 1 entries but the mesh has 2 vertices"},
        {{Weights(0, 1), Weights(0, -0.5f)}, "vertex 1 has weight -0.5"},
        {{Weights(0, nan), Weights(0, 1)}, "finite and at least 0"},
        {{Weights(0, 1), Weights(1, 1, 0, inf)}, "finite and at least 0"},
        {{Weights(0, 1), Weights(2, 1)}, "vertex 1 is weighted to bone 2 but there are 2 bind poses"},
        {{Weights(-1, 1), Weights(0, 1)}, "weighted to bone -1"},
        {{Weights(0, 1), Weights(1, 0)}, "vertex 1's weights sum to 0"},
        {{Weights(0, 1), Weights(0, 3e38f, 1, 3e38f)}, "weights sum to inf"},
    };
    for (const Case& c : cases) {
        Mesh mesh = Strip(2);
        mesh.SetBindPoses({Matrix4x4::Identity(), Matrix4x4::Identity()});
        // The old weights put vertex 0 on bone 1, which none of the bad lists does. Finding bone 1
        // there afterwards shows that nothing of the refused list was stored.
        mesh.SetBoneWeights({Weights(1, 1), Weights(0, 1)});
        EXPECT_THAT(MessageOf([&] { mesh.SetBoneWeights(c.weights); }), HasSubstr(c.messagePart));
        ASSERT_EQ(mesh.boneWeights().size(), 2u) << c.messagePart;
        EXPECT_EQ(mesh.boneWeights()[0].boneIndex0, 1) << "kept: " << c.messagePart;
    }
}

TEST(MeshBoneWeightsTest, BadBindPosesAreRefusedWithAClearMessageAndTheOldOnesKept) {
    Matrix4x4 nan = Matrix4x4::Identity();
    // One NaN element is enough to refuse the matrix, and the message gives the index of the pose
    // it is in.
    nan.m[13] = std::numeric_limits<float>::quiet_NaN();
    Matrix4x4 projective = Matrix4x4::Identity();
    // A 1 in the last row makes w depend on z. An affine matrix keeps that row at 0, 0, 0, 1,
    // which is what lets points be transformed without a divide by w.
    projective(3, 2) = 1;
    struct Case {
        std::vector<Matrix4x4> bindposes;
        const char* messagePart;
    } cases[] = {
        {{Matrix4x4::Identity(), nan}, "bind pose 1 is not finite"},
        {{projective, Matrix4x4::Identity()}, "bind pose 0 is not affine"},
        {{Matrix4x4::Identity(), Matrix4x4::Scale({1, 0, 1})}, "bind pose 1 cannot be inverted"},
        {{Matrix4x4::Identity()},
         "1 bind poses are too few for the bone weights, which use bone 1 at vertex 0"},
    };
    // The flattened case scales y by 0, so its determinant is 0 and no inverse exists. The last
    // case is a valid matrix, refused only because vertex 0 already uses bone 1 and a single pose
    // would leave that index without a bind pose.
    for (const Case& c : cases) {
        Mesh mesh = Strip(2);
        // The second pose is a translation, so the comparison below also tells the kept list from
        // one made of identities.
        const std::vector<Matrix4x4> good = {Matrix4x4::Identity(), Matrix4x4::Translate({1, 2, 3})};
        mesh.SetBindPoses(good);
        mesh.SetBoneWeights({Weights(1, 1), Weights(0, 1)});
        EXPECT_THAT(MessageOf([&] { mesh.SetBindPoses(c.bindposes); }), HasSubstr(c.messagePart));
        EXPECT_EQ(mesh.bindposes(), good) << "kept: " << c.messagePart;
    }
}

// Two bones as an arm: the upper at the shoulder, the lower at the elbow one unit below, under a
// placed and turned root, with the skin on a sibling node of its own placement.
class SkinnedMeshTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the engine returned by E() is used on the next
        // line.
        EngineFixture::SetUp();
        ConstructionScope scope(E());
        root = &SceneObject::Create("Fighter").transform();
        root->SetPosition({5, 1, 2});
        root->SetEulerAngles({0, 30, 0});
        upper = &SceneObject::Create("Upper", root).transform();
        lower = &SceneObject::Create("Lower", upper).transform();
        lower->SetLocalPosition({0, -1, 0});
        SceneObject& body = SceneObject::Create("Body", root);
        // The offset makes the body's space differ from the root's, so code that mixes up the two
        // gives wrong positions instead of passing by luck.
        body.transform().SetLocalPosition({0.3f, 0.2f, -0.1f});
        renderer = &body.AddComponent<SkinnedMeshRenderer>();
        mesh = std::make_shared<Mesh>("arm");
        // In the body's space: the skin lines up with the bones as the body sits at rest.
        const Matrix4x4 toBody = body.transform().worldToLocalMatrix() * root->localToWorldMatrix();
        // The points are written in the root's space: the shoulder, the middle of the upper arm,
        // the middle of the forearm, the hand end, and one point off the line. The elbow is at y =
        // -1.
        rest = {toBody.MultiplyPoint3x4({0, 0, 0}), toBody.MultiplyPoint3x4({0.1f, -0.5f, 0}),
                toBody.MultiplyPoint3x4({0, -1.5f, 0}), toBody.MultiplyPoint3x4({0, -2, 0}),
                toBody.MultiplyPoint3x4({0.2f, -1.8f, 0.3f})};
        mesh->SetVertices(rest);
        mesh->SetTriangles({0, 1, 2, 1, 3, 2, 2, 3, 4});
        const Vector3 down = toBody.MultiplyVector({0, -1, 0});
        mesh->SetNormals({down, down, down, down, down});
        // Each bind pose takes a point from the body's space into its bone's space at rest.
        // Multiplied by the bone's present matrix it gives only the movement since then, so these
        // must be computed before a test turns a bone.
        mesh->SetBindPoses({upper->worldToLocalMatrix() * body.transform().localToWorldMatrix(),
                            lower->worldToLocalMatrix() * body.transform().localToWorldMatrix()});
        // Upper only, upper only, half each, lower only, lower only (unnormalised).
        mesh->SetBoneWeights(
            {Weights(0, 1), Weights(0, 1), Weights(0, 0.5f, 1, 0.5f), Weights(1, 1), Weights(1, 2)});
        renderer->sharedMesh = mesh;
        // The order must match the bind poses: index 0 in a weight means upper and index 1 means
        // lower.
        renderer->bones = {Ref<Transform>(*upper), Ref<Transform>(*lower)};
        renderer->rootBone = *upper;
    }

    // Where the arm's own point (in the root's space) is in the body's space.
    Vector3 InBody(Vector3 p) const {
        // Goes through world space with the transforms as they are now. Expected positions can so
        // be written as plain arm coordinates and compared with baked vertices, which are in the
        // body's space.
        return renderer->transform().InverseTransformPoint(root->TransformPoint(p));
    }

    Transform* root = nullptr;
    Transform* upper = nullptr;
    Transform* lower = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh;
    // The unposed vertices in the body's space, kept to compare with what BakeMesh returns.
    std::vector<Vector3> rest;
};

TEST_F(SkinnedMeshTest, AtRestTheBakedMeshIsTheMeshItself) {
    Mesh baked;
    renderer->BakeMesh(baked);
    ASSERT_EQ(baked.vertexCount(), 5);
    for (size_t i = 0; i < rest.size(); ++i) {
        // With no bone moved, each bone's present matrix cancels its bind pose, so only rounding
        // separates the two positions.
        ExpectNear(baked.vertices()[i], rest[i], "vertex " + std::to_string(i));
    }
    EXPECT_EQ(baked.triangles(), mesh->triangles());
    EXPECT_TRUE(baked.boneWeights().empty()) << "a baked mesh stays put";
}

TEST_F(SkinnedMeshTest, BendingTheElbowMovesExactlyTheWeightedVerticesHalfWeightedOnesHalfWay) {
    lower->SetLocalEulerAngles({0, 0, 90}); // the forearm turns from hanging down to pointing along +x
    Mesh baked;
    renderer->BakeMesh(baked);
    ExpectNear(baked.vertices()[0], rest[0], "the shoulder does not move");
    ExpectNear(baked.vertices()[1], rest[1], "the upper arm does not move");
    // Bone 0 leaves (0, -1.5) where it is, bone 1 swings it to (0.5, -1): the blend is half-way between.
    ExpectNear(baked.vertices()[2], InBody({0.25f, -1.25f, 0}), "half-weighted");
    // The hand end is one unit below the elbow at (0, -1), and a quarter turn about z puts it one
    // unit along +x, at (1, -1).
    ExpectNear(baked.vertices()[3], InBody({1, -1, 0}), "the hand end swings round the elbow");
    // Relative to the elbow the point is (0.2, -0.8, 0.3). The turn maps (x, y) to (-y, x), giving
    // (0.8, 0.2, 0.3), and adding the elbow gives (0.8, -0.8, 0.3). Its weight of 2 must have
    // become 1, or the result would be doubled.
    ExpectNear(baked.vertices()[4], InBody({0.8f, -0.8f, 0.3f}), "off the line, weights scaled to 1");
    // The normal pointed down, which the quarter turn makes +x. It is converted as a direction, so
    // the positions of the nodes do not enter into it.
    ExpectNear(baked.normals()[3],
               renderer->transform().InverseTransformDirection(root->TransformDirection({1, 0, 0})),
               "the normal turns with its bone");
    ExpectNear(baked.normals()[0], mesh->normals()[0], "and stays where the bone stays");

    // Moving the whole figure moves nothing in the body's own space.
    root->SetPosition({-3, 7, 1});
    Mesh again;
    renderer->BakeMesh(again);
    for (int i = 0; i < 5; ++i) {
        // The root carries both the bones and the body, so its move cancels out in the body's
        // space.
        ExpectNear(again.vertices()[static_cast<size_t>(i)], baked.vertices()[static_cast<size_t>(i)],
                   "vertex " + std::to_string(i));
    }
}

TEST_F(SkinnedMeshTest, TheWorldBoundsFollowTheBonesAndHoldEverySkinnedVertex) {
    // The poses build on one another, as nothing is reset between them: the third turns the upper
    // arm with the elbow still bent, and the fourth then shifts the elbow 4 units along x.
    const std::vector<std::function<void()>> poses = {
        [] {},
        [this] {
            lower->SetLocalEulerAngles({0, 0, 90});
        },
        [this] {
            upper->SetLocalEulerAngles({-120, 10, 0});
        },
        [this] {
            lower->SetLocalPosition({4, -1, 0});
        },
    };
    for (size_t p = 0; p < poses.size(); ++p) {
        poses[p]();
        Mesh baked;
        renderer->BakeMesh(baked);
        Bounds bounds = renderer->bounds();
        Bounds tight;
        for (int i = 0; i < baked.vertexCount(); ++i) {
            const Vector3 world =
                renderer->transform().TransformPoint(baked.vertices()[static_cast<size_t>(i)]);
            if (i == 0) {
                // Starting from the first vertex keeps whatever a default Bounds covers out of the
                // tight box.
                tight = Bounds(world, Vector3());
            } else {
                tight.Encapsulate(world);
            }
            Bounds slack = bounds;
            // The box and the vertices are reached by different sums, so a vertex lying on a face
            // may fall outside by a rounding error.
            slack.Expand(1e-4f);
            EXPECT_TRUE(slack.Contains(world))
                << "pose " << p << " vertex " << i << " " << world << " " << bounds;
        }
        // Not much more than the skin: within the size of one bone's share.
        EXPECT_LT((bounds.center - tight.center).Magnitude(), 0.75f) << "pose " << p;
    }
    // The forearm moved 4 units along the upper arm's x: the box went with it.
    EXPECT_GT(renderer->bounds().Max().x - renderer->bounds().Min().x, 3.5f);
}

TEST_F(SkinnedMeshTest, AGoneBoneLeavesItsVerticesAtRestAndAMissingOneIsAClearError) {
    lower->SetLocalEulerAngles({0, 0, 90});
    // The bone is destroyed while bent, so the rest positions below show that its last pose is not
    // kept. Its entry stays in the bones list, so the count still matches and baking does not
    // throw.
    DestroyImmediate(lower->gameObject());
    Mesh baked;
    renderer->BakeMesh(baked);
    ExpectNear(baked.vertices()[3], rest[3], "the forearm's bone is gone");
    // This vertex is half on the lost bone and half on the upper one, which has not moved, so both
    // halves leave it at rest.
    ExpectNear(baked.vertices()[2], rest[2], "");

    // Removing the entry itself, unlike destroying the bone, leaves one bone for two bind poses.
    // BakeMesh throws for that, SkinningProblem returns the text, and PoseForDraw returns false
    // and logs.
    renderer->bones.pop_back();
    EXPECT_THAT(MessageOf([&] { renderer->BakeMesh(baked); }),
                HasSubstr("the skinned mesh 'arm' has 2 bind poses but its renderer 1 bones"));
    EXPECT_THAT(renderer->SkinningProblem(), HasSubstr("give one bone per bind pose"));
    std::vector<Matrix4x4> pose;
    EXPECT_FALSE(renderer->PoseForDraw(pose, SkinnedMeshRenderer::MaxBonesPerDraw));
    EXPECT_FALSE(renderer->PoseForDraw(pose, SkinnedMeshRenderer::MaxBonesPerDraw));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "logged once, not every frame";
    EXPECT_TRUE(log.Contains("on 'Body'"));
}

TEST_F(SkinnedMeshTest, AMeshWithMoreBonesThanOneDrawTakesIsDrawnUnbentWithAnError) {
    std::vector<Matrix4x4> pose;
    // A bone count equal to the limit still fits: 2 bones with a limit of 2 pass, and with a limit
    // of 1 they do not.
    EXPECT_TRUE(renderer->PoseForDraw(pose, 2));
    EXPECT_EQ(pose.size(), 2u);
    EXPECT_FALSE(renderer->PoseForDraw(pose, 1));
    EXPECT_TRUE(log.Contains("has 2 bones, more than the 1 one draw can take"));
    // Here the fallback sentence of MessageOf is the wanted result: baking the same mesh throws
    // nothing.
    EXPECT_THAT(MessageOf([&] {
                    Mesh baked;
                    renderer->BakeMesh(baked);
                }),
                HasSubstr("no std::invalid_argument"))
        << "the CPU has no such limit";
}

// Own and shared materials, for a skinned renderer exactly as for a mesh renderer.
template <class R>
void CheckMaterials(R& first, R& second) {
    // Both renderers start on one material, so a change made through the first can be looked for
    // in the shared material and in what the second one uses.
    auto shared = std::make_shared<Material>(ShaderKind::Lit, "shared");
    shared->SetColorValue(Color::Red());
    first.SetSharedMaterial(shared);
    second.SetSharedMaterial(shared);
    EXPECT_EQ(first.sharedMaterial(), shared);
    Material& own = first.material();
    EXPECT_NE(&own, shared.get()) << "the first ask makes a copy";
    EXPECT_EQ(&first.material(), &own) << "and later asks return it";
    EXPECT_EQ(own.color(), Color::Red()) << "copied from the shared one";
    own.EnableKeyword("_EMISSION");
    own.SetColor("_EmissionColor", Color::White());
    EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION")) << "the shared one is left alone";
    EXPECT_EQ(second.sharedMaterial(), shared);
    // Once the copy exists, sharedMaterial returns it too, so this renderer no longer hands out
    // the material it was given.
    EXPECT_EQ(first.sharedMaterial().get(), &own);
    ASSERT_EQ(first.sharedMaterials().size(), 1u);
    auto dead = std::make_shared<Material>(ShaderKind::Lit, "dead");
    // Assigning a shared material replaces the copy, so the reference own is not used after this.
    // The next call to material() copies the new one.
    first.SetSharedMaterial(dead);
    EXPECT_EQ(first.sharedMaterial(), dead);
    EXPECT_NE(&first.material(), dead.get()) << "swapping a shared one in drops the own copy";
}

TEST_F(SkinnedMeshTest, OwnAndSharedMaterialsBehaveAsAMeshRenderersDo) {
    ConstructionScope scope(E());
    SceneObject& a = SceneObject::Create("A");
    SceneObject& b = SceneObject::Create("B");
    // The same two nodes carry both kinds of renderer in turn, so one set of checks holds the two
    // classes to the same behaviour.
    CheckMaterials(a.AddComponent<MeshRenderer>(), b.AddComponent<MeshRenderer>());
    CheckMaterials(a.AddComponent<SkinnedMeshRenderer>(), b.AddComponent<SkinnedMeshRenderer>());
}

TEST_F(SkinnedMeshTest, ARendererTakesPartWhileEnabledAsEveryDrawableDoes) {
    Step();
    EXPECT_TRUE(E().render().drawables.Contains(*renderer));
    // No frame is stepped after this or after enabling again, so the list of drawables has to
    // change at once.
    renderer->SetEnabled(false);
    EXPECT_FALSE(E().render().drawables.Contains(*renderer));
    renderer->SetEnabled(true);
    EXPECT_TRUE(E().render().drawables.Contains(*renderer));
}

} // namespace
} // namespace pelto
