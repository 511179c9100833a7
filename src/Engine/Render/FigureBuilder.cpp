/*
 * Turns a height, a bulk and a head size into a fifteen-bone skeleton with one skinned mesh over
 * it. RestPose places the bones, and BuildMesh and Build both start from it, so skin and skeleton
 * agree while the sizes are the same. BuildMesh lathes the parts one after another into a single
 * Body, with Chain sharing trunk and limb vertices between bones, while head and shoes follow one
 * bone each. Bone order ties it together: weights, rest pose, names, bind poses and the renderer's
 * bones are indexed by it, so they must change together.
 */
#include "Engine/Render/FigureBuilder.h"

#include "Engine/Core/SceneObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace pelto {

namespace {

// The literal lengths below are for a figure this tall. Dividing the wanted height by it gives the
// scale `k`, so a height of 3.4 doubles them.
constexpr float kStandardHeight = 1.7f;
constexpr float kPi = 3.14159265358979f;

// Indices into RestPose(), BoneNames() and the bind poses. Parents come before children, and the
// three bones of a limb are consecutive, because the code reaches the lower two as `upper + 1` and
// `upper + 2`.
enum Bone : int {
    Hips,
    Spine,
    Head,
    UpperArmL,
    LowerArmL,
    HandL,
    UpperArmR,
    LowerArmR,
    HandR,
    UpperLegL,
    LowerLegL,
    FootL,
    UpperLegR,
    LowerLegR,
    FootR,
    BoneCount
};

// Eases from 0 to 1 with a flat slope at both ends. Between 1.0 and 1.2, an x of 1.05 gives t =
// 0.25 and a result of 0.156. `from` and `to` must differ, or this divides by zero.
float SmoothStep(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Bones along a line (a limb, the trunk): the first up to the first joint, the next from there to the
// next joint, and so on, each joint blending its two bones over +-halfWidth so the skin bends softly.
struct Chain {
    std::vector<int> bones;
    std::vector<float> joints;     // positions along the line, one fewer than bones
    std::vector<float> halfWidths; // per joint

    // Each bone gets what its own start joint lets in minus what the next joint passes on, so the
    // shares add up to 1. With arm joints at 0, 0.27 and 0.51, s = 0.27 is halfway through the
    // elbow's blend: upper and lower arm get 0.5 each, spine and hand nothing. The blend zones
    // must be in order and not overlap, or a share could come out negative and be dropped.
    BoneWeight At(float s) const {
        std::array<std::pair<float, int>, 8> shares{};
        int count = 0;
        float before = 1; // how much of the line is still ahead of this bone's start
        for (size_t k = 0; k < bones.size(); ++k) {
            // The last bone has no joint after it, so it takes all that is left.
            const float after = k < joints.size()
                                    ? SmoothStep(joints[k] - halfWidths[k], joints[k] + halfWidths[k], s)
                                    : 0.0f;
            const float w = before - after;
            // Away from a joint one bone holds the full share; the zero shares of the others are
            // skipped here so they take no slot.
            if (w > 1e-6f && count < 8) {
                shares[static_cast<size_t>(count++)] = {w, bones[k]};
            }
            before = after;
        }
        // Heaviest first (a hand-written pass: there are never more than a few).
        for (int i = 1; i < count; ++i) {
            for (int j = i;
                 j > 0 && shares[static_cast<size_t>(j)].first > shares[static_cast<size_t>(j - 1)].first;
                 --j) {
                std::swap(shares[static_cast<size_t>(j)], shares[static_cast<size_t>(j - 1)]);
            }
        }
        BoneWeight b;
        int* index[4] = {&b.boneIndex0, &b.boneIndex1, &b.boneIndex2, &b.boneIndex3};
        float* weight[4] = {&b.weight0, &b.weight1, &b.weight2, &b.weight3};
        // A BoneWeight holds four bones. The chains in use have three or four, so no share is cut
        // off; a longer one could lose its lightest without the rest being scaled up again.
        for (int i = 0; i < std::min(count, 4); ++i) {
            *index[i] = shares[static_cast<size_t>(i)].second;
            *weight[i] = shares[static_cast<size_t>(i)].first;
        }
        return b;
    }
};

// One ring of a lathed part: at `s` along the axis, half-widths r1 (along e1) and r2 (along e2).
struct Ring {
    float s;
    float r1;
    float r2;
    Color color;
};

// The body's channels as they grow, part by part.
struct Body {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<BoneWeight> weights;
    std::vector<int> triangles;

    // Grows all five vertex lists together, so one index means the same vertex in each. The
    // returned index is what Triangle() takes.
    int Add(Vector3 p, Vector3 n, Vector2 t, Color c, const BoneWeight& w) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        colors.push_back(c);
        weights.push_back(w);
        return static_cast<int>(vertices.size()) - 1;
    }

    // Front faces out: whichever way a triangle came, it is turned to face where its normals point.
    void Triangle(int a, int b, int c) {
        // The normals of all three corners are read here, so the vertices must have been added
        // with their final normals first.
        const Vector3 face =
            Vector3::Cross(vertices[static_cast<size_t>(b)] - vertices[static_cast<size_t>(a)],
                           vertices[static_cast<size_t>(c)] - vertices[static_cast<size_t>(a)]);
        const Vector3 out = normals[static_cast<size_t>(a)] + normals[static_cast<size_t>(b)] +
                            normals[static_cast<size_t>(c)];
        // Swapping two corners reverses the winding. A triangle without area gives 0 and stays as
        // it came.
        if (Vector3::Dot(face, out) < 0) {
            std::swap(b, c);
        }
        triangles.insert(triangles.end(), {a, b, c});
    }

    // A closed surface of revolution (elliptic rings) from a pole at `s0` through the rings to a
    // pole at `s1`, around the line from `origin` along `axis`; `e1`, `e2` span the rings. Normals are
    // the surface's own, so a lathed part is smooth without any averaging across parts.
    void Lathe(Vector3 origin, Vector3 axis, Vector3 e1, Vector3 e2, float s0, float s1,
               const std::vector<Ring>& rings, int segments,
               const std::function<BoneWeight(float)>& weightAt) {
        // Each pole is a single vertex facing straight out along the axis. `rings` must not be
        // empty, since the poles borrow the colours of its first and last ring.
        const int first = Add(origin + axis * s0, axis * -1.0f, {0.5f, 0}, rings.front().color, weightAt(s0));
        // The poles join the list as rings of zero radius, so the first and last real rings also
        // have a neighbour on both sides for their slope.
        std::vector<Ring> all;
        all.reserve(rings.size() + 2);
        all.push_back({s0, 0, 0, rings.front().color});
        all.insert(all.end(), rings.begin(), rings.end());
        all.push_back({s1, 0, 0, rings.back().color});
        // With 12 segments there are 13 columns: the last sits where the first does, but with u =
        // 1 instead of 0.
        const int columns = segments + 1; // the seam is doubled so the texture wraps once
        std::vector<int> start;
        for (size_t k = 1; k + 1 < all.size(); ++k) {
            const Ring& r = all[k];
            const Ring& prev = all[k - 1];
            const Ring& next = all[k + 1];
            // Remembers where each ring's vertices begin; the triangles below find a corner as
            // this start plus its column.
            start.push_back(static_cast<int>(vertices.size()));
            const BoneWeight w = weightAt(r.s);
            for (int j = 0; j < columns; ++j) {
                const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
                const float c = std::cos(a);
                const float sn = std::sin(a);
                const Vector3 radial = e1 * c + e2 * sn;
                const Vector3 p = origin + axis * r.s + e1 * (c * r.r1) + e2 * (sn * r.r2);
                // The surface normal is the cross product of two tangents: this one runs round the
                // ellipse, `along` runs from the previous ring to the next.
                const Vector3 around = e1 * (-sn * r.r1) + e2 * (c * r.r2);
                const Vector3 along = axis * (next.s - prev.s) + e1 * (c * (next.r1 - prev.r1)) +
                                      e2 * (sn * (next.r2 - prev.r2));
                Vector3 n = Vector3::Cross(along, around);
                const float length = n.Magnitude();
                // Tangents that vanish or run parallel give no direction, so the plain outward one
                // stands in.
                n = length > 0 ? n / length : radial;
                // The sign of the cross product depends on how the axis, `e1` and `e2` are
                // oriented, and callers pass both upward and downward axes. Turning it to the
                // radial side makes it point outwards for each, which Triangle() relies on.
                if (Vector3::Dot(n, radial) < 0) {
                    n = n * -1.0f;
                }
                Add(p, n, {static_cast<float>(j) / static_cast<float>(segments), (r.s - s0) / (s1 - s0)},
                    r.color, w);
            }
        }
        const int last = Add(origin + axis * s1, axis, {0.5f, 1}, rings.back().color, weightAt(s1));
        // Closes both ends with a fan around the pole. Winding need not be worked out here, as
        // Triangle() turns each one.
        for (int j = 0; j < segments; ++j) {
            Triangle(first, start.front() + j, start.front() + j + 1);
            Triangle(last, start.back() + j + 1, start.back() + j);
        }
        // Joins neighbouring rings with two triangles per segment. The trunk's 10 rings of 12
        // segments make 9 * 24 = 216 here and 24 in the fans, 240 in all.
        for (size_t k = 0; k + 1 < start.size(); ++k) {
            for (int j = 0; j < segments; ++j) {
                const int a = start[k] + j;
                const int b = start[k] + j + 1;
                const int c = start[k + 1] + j + 1;
                const int d = start[k + 1] + j;
                Triangle(a, b, c);
                Triangle(a, c, d);
            }
        }
    }
};

} // namespace

// The map's transparent comparison lets a string_view be looked up without making a string.
Transform* FigureBuilder::Figure::bone(std::string_view name) const {
    auto it = bones.find(name);
    return it == bones.end() ? nullptr : it->second.Get();
}

// Must list the names in the order of the Bone values. RestPose() refers to parents by these
// spellings, and Build() looks them up here.
const std::vector<std::string>& FigureBuilder::BoneNames() {
    static const std::vector<std::string> names = {"Hips",       "Spine",      "Head",       "UpperArm.L",
                                                   "LowerArm.L", "Hand.L",     "UpperArm.R", "LowerArm.R",
                                                   "Hand.R",     "UpperLeg.L", "LowerLeg.L", "Foot.L",
                                                   "UpperLeg.R", "LowerLeg.R", "Foot.R"};
    return names;
}

// Sizes of 0 would collapse the mesh, and a zero height would also shrink the joint blends to
// nothing, making SmoothStep divide by zero. NaN and infinity fail the finite test.
void FigureBuilder::Check() const {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(height) || !positive(bulk) || !positive(headSize)) {
        throw std::invalid_argument(
            "a figure needs a finite height, bulk and head size above 0 (got height " +
            std::to_string(height) + ", bulk " + std::to_string(bulk) + ", head size " +
            std::to_string(headSize) + ")");
    }
}

// Positions are in the figure's space, not relative to the parent. A bulk of 1.5 moves the
// shoulders from 0.245 to 0.33 and the hips from 0.1 to 0.15, before scaling by `k`; heights do
// not depend on bulk.
std::vector<FigureBuilder::Rest> FigureBuilder::RestPose() const {
    const float k = height / kStandardHeight;
    // Wider builds carry their shoulders and hips out with the torso.
    const float shoulder = 0.245f + 0.17f * (bulk - 1);
    const float hip = 0.1f * bulk;
    auto at = [k](float x, float y) { return Vector3(x * k, y * k, 0); };
    std::vector<Rest> rest(BoneCount);
    rest[Hips] = {"", at(0, 0.95f)};
    rest[Spine] = {"Hips", at(0, 1.08f)};
    rest[Head] = {"Spine", at(0, 1.45f)};
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.0f : 1.0f; // .L at -X, .R at +X
        const std::string tag = side == 0 ? ".L" : ".R";
        const int arm = side == 0 ? UpperArmL : UpperArmR;
        const int leg = side == 0 ? UpperLegL : UpperLegR;
        // The arm's three bones share one x, so it hangs straight down; the leg below does the
        // same. BuildMesh() measures limb lengths from y alone and counts on that.
        rest[static_cast<size_t>(arm)] = {"Spine", at(x * shoulder, 1.38f)};
        rest[static_cast<size_t>(arm + 1)] = {"UpperArm" + tag, at(x * shoulder, 1.11f)};
        rest[static_cast<size_t>(arm + 2)] = {"LowerArm" + tag, at(x * shoulder, 0.87f)};
        rest[static_cast<size_t>(leg)] = {"Hips", at(x * hip, 0.88f)};
        rest[static_cast<size_t>(leg + 1)] = {"UpperLeg" + tag, at(x * hip, 0.48f)};
        rest[static_cast<size_t>(leg + 2)] = {"LowerLeg" + tag, at(x * hip, 0.09f)};
    }
    return rest;
}

std::shared_ptr<Mesh> FigureBuilder::BuildMesh() const {
    // Build() has checked already, but this can also be called on its own.
    Check();
    const float k = height / kStandardHeight;
    const float b = bulk;
    const float hs = headSize;
    const std::vector<Rest> rest = RestPose();
    const Vector3 x = Vector3::Right();
    const Vector3 y = Vector3::Up();
    const Vector3 z = Vector3::Forward();
    Body body;
    // Sizes below are for the standard 1.7 figure; `k` scales lengths, `b` widths.
    auto ring = [&](float s, float r1, float r2, Color c) { return Ring{s * k, r1 * k * b, r2 * k * b, c}; };

    // Trunk: from the crotch up to the neck, trousers below the belt, shirt above, skin at the neck.
    {
        // The trunk's axis starts at the floor and points up, so `s` is simply the height in the
        // figure's space. The waist blends from 1.0 to 1.12 and the neck from 1.445 to 1.495,
        // times `k`.
        const Chain chain{{Hips, Spine, Head}, {1.06f * k, 1.47f * k}, {0.06f * k, 0.025f * k}};
        const Color t = trousersColor;
        const Color s = shirtColor;
        // Two equal rings at 1.0, one in each colour, make a sharp belt line; a single ring would
        // let the colours fade into each other.
        const std::vector<Ring> rings = {
            ring(0.83f, 0.12f, 0.09f, t),         ring(0.9f, 0.16f, 0.11f, t),
            ring(1.0f, 0.165f, 0.115f, t),        ring(1.0f, 0.165f, 0.115f, s),
            ring(1.1f, 0.155f, 0.11f, s),         ring(1.22f, 0.17f, 0.12f, s),
            ring(1.33f, 0.185f, 0.125f, s),       ring(1.41f, 0.17f, 0.11f, s),
            ring(1.46f, 0.09f, 0.07f, skinColor), ring(1.49f, 0.05f, 0.045f, skinColor)};
        body.Lathe(Vector3(), y, x, z, 0.8f * k, 1.51f * k, rings, 12,
                   [&chain](float s) { return chain.At(s); });
    }
    // Head: a big round head on the neck, and two eyes looking forward.
    {
        // Big, as stylised fighters have it: it sits low on the shoulders, hiding the neck.
        const float r = 0.14f * k * hs;
        // The lowest point stays at 1.42 for any head size, so a bigger head grows upwards. At
        // size 1 the top is 1.42 + 0.28 = 1.7, the standard height.
        const Vector3 centre(0, 1.42f * k + r, 0);
        BoneWeight head;
        head.boneIndex0 = Head;
        head.weight0 = 1;
        std::vector<Ring> rings;
        constexpr int kRings = 7;
        // Rings at even angles between the poles, bottom to top. Both ends are left out because
        // Lathe() adds the poles; i = 4 is the widest ring, at the centre.
        for (int i = 1; i <= kRings; ++i) {
            const float phi = kPi * static_cast<float>(i) / (kRings + 1);
            const float across = std::sin(phi) * r;
            rings.push_back({-std::cos(phi) * r, across * 0.96f, across * 0.96f, skinColor});
        }
        body.Lathe(centre, y, x, z, -r, r, rings, 12, [head](float) { return head; });
        const float eye = 0.17f * r;
        for (float side : {-1.0f, 1.0f}) {
            // The centre of the eye lies about 0.96 r from the head's centre, close to its
            // surface, so the flattened shape is half sunk and half showing. Offsets and size
            // follow `r`, so eyes scale with the head.
            const Vector3 at = centre + Vector3(side * 0.34f * r, 0.1f * r, r * 0.89f);
            const std::vector<Ring> eyeRings = {{-eye * 0.3f, eye * 0.8f, eye, eyeColor},
                                                {eye * 0.3f, eye * 0.8f, eye, eyeColor}};
            body.Lathe(at, z, x, y, -eye * 0.6f, eye * 0.6f, eyeRings, 6, [head](float) { return head; });
        }
    }
    // Arms hang from the shoulders: short sleeves, bare forearms, round fists.
    for (int side = 0; side < 2; ++side) {
        const int upper = side == 0 ? UpperArmL : UpperArmR;
        const Vector3 shoulder = rest[static_cast<size_t>(upper)].position;
        // The arm's axis points down, so distances grow from the shoulder: 0.27 to the elbow and
        // 0.51 to the wrist at standard height.
        const float elbow =
            rest[static_cast<size_t>(upper)].position.y - rest[static_cast<size_t>(upper + 1)].position.y;
        const float wrist =
            rest[static_cast<size_t>(upper)].position.y - rest[static_cast<size_t>(upper + 2)].position.y;
        // The joint at 0 blends the top of the arm into the spine, so the shoulder does not tear
        // away from the trunk when the arm turns.
        const Chain chain{
            {Spine, upper, upper + 1, upper + 2}, {0, elbow, wrist}, {0.03f * k, 0.05f * k, 0.03f * k}};
        const Color s = shirtColor;
        const Color c = skinColor;
        // The two rings at 0.2 end the sleeve: the colour changes at once and the bare arm starts
        // slightly thinner.
        const std::vector<Ring> rings = {
            ring(-0.05f, 0.058f, 0.058f, s), ring(0.0f, 0.076f, 0.076f, s),  ring(0.2f, 0.07f, 0.07f, s),
            ring(0.2f, 0.068f, 0.068f, c),   ring(0.29f, 0.064f, 0.064f, c), ring(0.5f, 0.056f, 0.056f, c),
            ring(0.55f, 0.078f, 0.078f, c),  ring(0.62f, 0.078f, 0.078f, c), ring(0.67f, 0.05f, 0.05f, c)};
        body.Lathe(shoulder, y * -1.0f, x, z, -0.08f * k * b, 0.7f * k, rings, 8,
                   [&chain](float s) { return chain.At(s); });
    }
    // Legs from the hips to the ankles, and shoes pointing forward with their soles on the floor.
    for (int side = 0; side < 2; ++side) {
        const int upper = side == 0 ? UpperLegL : UpperLegR;
        const Vector3 hip = rest[static_cast<size_t>(upper)].position;
        const float knee = hip.y - rest[static_cast<size_t>(upper + 1)].position.y;
        const float ankle = hip.y - rest[static_cast<size_t>(upper + 2)].position.y;
        // Built like the arm's chain, with the hips above the first joint. The knee is at 0.4 and
        // the ankle at 0.79 of the standard build.
        const Chain chain{
            {Hips, upper, upper + 1, upper + 2}, {0, knee, ankle}, {0.04f * k, 0.06f * k, 0.03f * k}};
        const Color t = trousersColor;
        // The leg's end pole, 0.83 below the hip, lies at a height of 0.05, hidden inside the
        // shoe.
        const std::vector<Ring> rings = {ring(-0.03f, 0.08f, 0.08f, t),  ring(0.02f, 0.1f, 0.1f, t),
                                         ring(0.2f, 0.094f, 0.094f, t),  ring(0.36f, 0.08f, 0.08f, t),
                                         ring(0.44f, 0.076f, 0.076f, t), ring(0.62f, 0.068f, 0.068f, t),
                                         ring(0.75f, 0.064f, 0.064f, t), ring(0.8f, 0.055f, 0.055f, t)};
        body.Lathe(hip, y * -1.0f, x, z, -0.06f * k, 0.83f * k, rings, 8,
                   [&chain](float s) { return chain.At(s); });

        BoneWeight foot;
        foot.boneIndex0 = upper + 2;
        foot.weight0 = 1;
        const float h = 0.055f * k; // half the shoe's height: its sole is on the floor
        const Vector3 heel(hip.x, h, 0);
        const Color o = shoesColor;
        // The shoe runs along +Z, so the first radius is its width and the second its height. Only
        // the width takes bulk: the ring with height `h` around a centre at `h` just touches y =
        // 0, and a taller one would go through the floor.
        const std::vector<Ring> shoe = {{-0.05f * k, 0.05f * k * b, 0.045f * k, o},
                                        {0.02f * k, 0.06f * k * b, h, o},
                                        {0.1f * k, 0.06f * k * b, 0.05f * k, o},
                                        {0.15f * k, 0.045f * k * b, 0.035f * k, o}};
        body.Lathe(heel, z, x, y, -0.07f * k, 0.17f * k, shoe, 8, [foot](float) { return foot; });
    }

    auto mesh = std::make_shared<Mesh>("figure");
    mesh->SetVertices(std::move(body.vertices));
    mesh->SetTriangles(std::move(body.triangles));
    mesh->SetNormals(std::move(body.normals));
    mesh->SetUV(std::move(body.uv));
    mesh->SetColors(std::move(body.colors));
    // Bones at rest are not turned, so each bind pose only takes the mesh to the bone's origin.
    std::vector<Matrix4x4> bind;
    // Takes a resting vertex into the bone's own space: for hips at 0.95, a point at height 1.0
    // becomes 0.05. If RestPose() ever gained rotations, this would need their inverse as well.
    for (const Rest& r : rest) {
        bind.push_back(Matrix4x4::Translate(r.position * -1.0f));
    }
    mesh->SetBindPoses(std::move(bind));
    mesh->SetBoneWeights(std::move(body.weights));
    return mesh;
}

FigureBuilder::Figure FigureBuilder::Build(Transform& figureNode) const {
    Check();
    // A given mesh brings its own colours and shape, so this builder's colours have no effect
    // then, while the skeleton still follows this builder's sizes.
    const std::shared_ptr<Mesh> bodyMesh = mesh ? mesh : BuildMesh();
    // Tested before any node is created, so a refused mesh leaves nothing behind under the figure.
    // Only the count is compared; matching sizes are the caller's part.
    if (bodyMesh->bindposes().size() != BoneNames().size()) {
        throw std::invalid_argument("a figure's body mesh needs " + std::to_string(BoneNames().size()) +
                                    " bind poses, one per bone (got " +
                                    std::to_string(bodyMesh->bindposes().size()) +
                                    "): make it with BuildMesh()");
    }
    const std::vector<Rest> rest = RestPose();
    const std::vector<std::string>& names = BoneNames();
    Figure result;
    result.figure = figureNode;
    std::vector<Transform*> made(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        Transform* parent = &figureNode;
        Vector3 parentAt;
        if (!rest[i].parent.empty()) {
            // The parent's node must exist by now, which holds because names list parents before
            // children.
            const auto p =
                static_cast<size_t>(std::find(names.begin(), names.end(), rest[i].parent) - names.begin());
            parent = made[p];
            parentAt = rest[p].position;
        }
        SceneObject& bone = SceneObject::Create(names[i], parent);
        // With no rotations at rest, the local offset is just the difference of the two positions:
        // the spine sits 1.08 - 0.95 = 0.13 above the hips.
        bone.transform().SetLocalPosition(rest[i].position - parentAt);
        made[i] = &bone.transform();
        result.bones.emplace(names[i], Ref<Transform>(bone.transform()));
    }
    SceneObject& bodyObject = SceneObject::Create("Body", &figureNode);
    auto& renderer = bodyObject.AddComponent<SkinnedMeshRenderer>();
    renderer.sharedMesh = bodyMesh;
    // The indices in the mesh's weights pick from this list, so it must keep the order of the
    // names.
    for (Transform* t : made) {
        renderer.bones.emplace_back(*t);
    }
    renderer.rootBone = *made[Hips];
    renderer.SetSharedMaterial(material ? material : std::make_shared<Material>(ShaderKind::Lit, "figure"));
    result.renderer = renderer;
    return result;
}

} // namespace pelto
