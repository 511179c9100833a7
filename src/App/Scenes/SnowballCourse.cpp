/*
 * Builds the snowball course from content data: road segments, a last segment that ends in a
 * bowling lane, obstacles and background hills, all handed out as object templates. The public
 * functions go through Templates, which makes one set per content and keeps it in a static cache.
 * A road shape is first turned into spline points; when a copy is built, the points feed a Spline,
 * and the banks, ground, trees and lane are laid out along it. The swept meshes come from the
 * first copy's spline and are shared by later copies, while trees, obstacles and hills draw new
 * random numbers for each copy. A road's spline must be set before its surface and lane are built,
 * since both read it.
 */
#include "App/Scenes/SnowballCourse.h"

#include "App/Scenes/ContentCache.h"
#include "App/Scenes/MeshBuilder.h"
#include "App/Scenes/SnowFieldTint.h"
#include "App/Scenes/SnowballContent.h"
#include "App/Scenes/SnowballLook.h"
#include "App/Scenes/SnowballPins.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Particles/ParticleSystemRenderer.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Spline/Spline.h"
#include "Engine/Spline/SplineMeshTiler.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/Road.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowFreeArea.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace pelto {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using Surface = SnowballLook::Surface;

// The cubic is flat at both ends, so curves built from it start and stop without a kink. Input
// outside 0..1 is clamped first. Smooth(0.25) = 0.0625 * 2.5 = 0.15625, and Smooth(0.5) = 0.5.
float Smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// Smooth from 0 at a to 1 at b, flat outside.
float SmoothBetween(float u, float a, float b) {
    // Needs a != b, as the span is the divisor. With a = 0.2 and b = 0.6, u = 0.3 maps to 0.25 and
    // gives 0.15625. The flat parts outside the span come from the clamp in Smooth.
    return Smooth((u - a) / (b - a));
}

// 0 at both ends and at the middle of each of n humps, 1 at their tops, flat at the ends.
float Humps(float u, int n) {
    // With n = 2 the value is 0 at u = 0, 0.5 and 1, and 1 at u = 0.25 and 0.75. A whole number of
    // cosine periods brings both value and slope back to 0 at u = 1. Unlike Smooth, u is not
    // clamped.
    return (1 - std::cos(2 * kPi * static_cast<float>(n) * u)) / 2;
}

// ---- meshes ----------------------------------------------------------------------------------

// A box of `size` centred at `centre`, faces outward, corners not shared so its edges stay sharp.
std::shared_ptr<Mesh> BoxMesh(const std::string& name, Vector3 size, Vector3 centre = {}) {
    MeshBuilder b;
    const Vector3 h = size / 2;
    for (int axis = 0; axis < 3; ++axis) {
        // Both signs of an axis list their corners in the same order, which would wind one of the
        // two faces inward. The facing therefore rests on TriangleOutward and the box centre
        // passed to it, not on the order here.
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n;
            n[axis] = sign;
            // The two axes that span the face: for axis 1 (y), u is 2 (z) and v is 0 (x).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            int corner[4];
            for (int k = 0; k < 4; ++k) {
                Vector3 p;
                p[axis] = sign * h[axis];
                // The corners go round the face as (-,-), (+,-), (+,+), (-,+). Going round rather
                // than zigzagging is what lets 0-1-2 and 0-2-3 split the face along one diagonal
                // without overlap.
                p[u] = (k == 1 || k == 2 ? 1.0f : -1.0f) * h[u];
                p[v] = (k >= 2 ? 1.0f : -1.0f) * h[v];
                // Each face adds its own four vertices, so a box has 24 rather than 8.
                corner[k] = b.Add(centre + p);
            }
            b.TriangleOutward(corner[0], corner[1], corner[2], centre);
            b.TriangleOutward(corner[0], corner[2], corner[3], centre);
        }
    }
    return b.Build(name);
}

// A frustum about y from radius r0 at y0 up to r1 at y1 (r1 = 0 makes a cone), capped.
std::shared_ptr<Mesh> FrustumMesh(const std::string& name, float r0, float y0, float r1, float y1,
                                  int segments, float wobble = 0) {
    MeshBuilder b;
    // A point on the axis halfway up, inside the solid, from which the faces are turned outward.
    const Vector3 inside(0, (y0 + y1) / 2, 0);
    std::vector<int> low, high;
    for (int k = 0; k < segments; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
        // One factor per column, used for both its low and its high vertex, so an uneven frustum
        // keeps straight sides. With no wobble the random generator is not touched, and the result
        // is the same every time.
        const float w = wobble > 0 ? 1 + Random::Range(-wobble, wobble) : 1;
        low.push_back(b.Add(Vector3(r0 * w * std::cos(a), y0, r0 * w * std::sin(a))));
        // A cone has no upper ring. The -1 entries only keep the two lists the same length; the
        // cone branch below never reads them.
        high.push_back(r1 > 0 ? b.Add(Vector3(r1 * w * std::cos(a), y1, r1 * w * std::sin(a))) : -1);
    }
    // Exactly one of apex and top is a real vertex; the other is -1 and belongs to the branch that
    // is not taken. With 8 segments a cone has 10 vertices and 16 triangles, a frustum 18 vertices
    // and 32 triangles.
    const int apex = r1 > 0 ? -1 : b.Add(Vector3(0, y1, 0));
    const int bottom = b.Add(Vector3(0, y0, 0));
    const int top = r1 > 0 ? b.Add(Vector3(0, y1, 0)) : -1;
    for (int k = 0; k < segments; ++k) {
        const int n = (k + 1) % segments;
        if (r1 > 0) {
            b.TriangleOutward(low[static_cast<size_t>(k)], low[static_cast<size_t>(n)],
                              high[static_cast<size_t>(k)], inside);
            b.TriangleOutward(high[static_cast<size_t>(k)], low[static_cast<size_t>(n)],
                              high[static_cast<size_t>(n)], inside);
            b.TriangleOutward(top, high[static_cast<size_t>(k)], high[static_cast<size_t>(n)], inside);
        } else {
            b.TriangleOutward(low[static_cast<size_t>(k)], low[static_cast<size_t>(n)], apex, inside);
        }
        // The bottom cap is built for both forms, the top cap only when there is an upper ring.
        b.TriangleOutward(bottom, low[static_cast<size_t>(n)], low[static_cast<size_t>(k)], inside);
    }
    return b.Build(name);
}

// A lumpy ellipsoid: a latitude-longitude sphere of radii (rx, ry, rz), each vertex pushed in or out
// a little, flattened below y = floor so it sits on the ground.
std::shared_ptr<Mesh> LumpMesh(const std::string& name, Vector3 radii, float lumpiness, float floor) {
    MeshBuilder b;
    constexpr int rings = 7, segments = 12;
    // The pole is held to the floor just like the ring vertices, so the flattened underside is one
    // plane. A floor below -radii.y changes nothing here.
    const int south = b.Add(Vector3(0, std::max(-radii.y, floor), 0));
    std::vector<int> grid;
    for (int r = 1; r < rings; ++r) {
        // Rings run from south to north and leave out the poles: with 7 rings r goes from 1 to 6,
        // and r = 1 lies at about -64 degrees. That makes 6 * 12 grid vertices plus 2 poles, 74 in
        // all.
        const float lat = kPi * static_cast<float>(r) / rings - kPi / 2;
        for (int k = 0; k < segments; ++k) {
            const float lon = 2 * kPi * static_cast<float>(k) / segments;
            // One factor scales all three coordinates, so a vertex moves along the line from the
            // centre instead of sideways into its neighbours.
            const float w = 1 + Random::Range(-lumpiness, lumpiness);
            Vector3 p(radii.x * w * std::cos(lat) * std::cos(lon), radii.y * w * std::sin(lat),
                      radii.z * w * std::cos(lat) * std::sin(lon));
            // The floor is applied after the random push, so no lump can reach below it.
            p.y = std::max(p.y, floor);
            grid.push_back(b.Add(p));
        }
    }
    const int north = b.Add(Vector3(0, radii.y, 0));
    // The middle of the flattened shape. It moves up with the floor so that it stays above the
    // underside and the bottom faces still turn down.
    const Vector3 inside(0, (std::max(-radii.y, floor) + radii.y) / 2, 0);
    // r counts from 1, as in the loop that filled the grid, and k wraps, so k + 1 at the last
    // segment returns to the first vertex of the ring. at(2, 12) is index 12 + 0 = 12.
    auto at = [&](int r, int k) { return grid[static_cast<size_t>((r - 1) * segments + (k % segments))]; };
    for (int k = 0; k < segments; ++k) {
        b.TriangleOutward(south, at(1, k), at(1, k + 1), inside);
        b.TriangleOutward(north, at(rings - 1, k + 1), at(rings - 1, k), inside);
        for (int r = 1; r + 1 < rings; ++r) {
            b.TriangleOutward(at(r, k), at(r + 1, k), at(r, k + 1), inside);
            b.TriangleOutward(at(r, k + 1), at(r + 1, k), at(r + 1, k + 1), inside);
        }
    }
    return b.Build(name);
}

// A cylinder lying along x, `length` long, centred on the origin.
std::shared_ptr<Mesh> LogMesh(const std::string& name, float length, float radius) {
    MeshBuilder b;
    constexpr int segments = 10;
    std::vector<int> left, right;
    for (int k = 0; k < segments; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / segments;
        left.push_back(b.Add(Vector3(-length / 2, radius * std::cos(a), radius * std::sin(a))));
        right.push_back(b.Add(Vector3(length / 2, radius * std::cos(a), radius * std::sin(a))));
    }
    const int lc = b.Add(Vector3(-length / 2, 0, 0)), rc = b.Add(Vector3(length / 2, 0, 0));
    for (int k = 0; k < segments; ++k) {
        const size_t i = static_cast<size_t>(k), n = static_cast<size_t>((k + 1) % segments);
        // The sides turn away from the origin, which is the centre of the log.
        b.TriangleOutward(left[i], left[n], right[i], Vector3());
        b.TriangleOutward(right[i], left[n], right[n], Vector3());
        // Each cap is turned away from a point on the axis towards the other end, so the left one
        // faces -x and the right one +x.
        b.TriangleOutward(lc, left[n], left[i], Vector3(length, 0, 0));
        b.TriangleOutward(rc, right[i], right[n], Vector3(-length, 0, 0));
    }
    return b.Build(name);
}

// A flat disc of `radius` lying `lift` above y = 0, facing up, with a ragged edge.
std::shared_ptr<Mesh> DiscMesh(const std::string& name, Vector3 radii, float lift) {
    MeshBuilder b;
    constexpr int segments = 16;
    const int centre = b.Add(Vector3(0, lift, 0));
    std::vector<int> rim;
    for (int k = 0; k < segments; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / segments;
        // The rim lies between 0.88 and 1.08 of the radius. The range leans inward, so the disc
        // comes out a little smaller than its radii on average.
        const float w = 1 + Random::Range(-0.12f, 0.08f);
        // Only radii.x and radii.z are used; the height comes from lift alone.
        rim.push_back(b.Add(Vector3(radii.x * w * std::cos(a), lift, radii.z * w * std::sin(a))));
    }
    for (int k = 0; k < segments; ++k) {
        // The reference point lies one unit below the disc, which turns the triangles up. There is
        // no underside.
        b.TriangleOutward(centre, rim[static_cast<size_t>(k)], rim[static_cast<size_t>((k + 1) % segments)],
                          Vector3(0, lift - 1, 0));
    }
    return b.Build(name);
}

// The road's frame at a sample with its slope and bank taken out: forward along the ground, up.
Quaternion LevelFrame(const SplineSample& s) {
    // Dropping y leaves the heading alone. If the road points almost straight up or down there is
    // no heading left to look along, so the sample's own rotation is used instead.
    Vector3 forward = s.forward();
    forward.y = 0;
    return forward.SqrMagnitude() > 1e-8f ? Quaternion::LookRotation(forward, Vector3::Up()) : s.rotation;
}

// A profile (x across, y up, in order of increasing x so that its faces look up) swept along the
// spline from parameter `from` to `to`, a row every metre or so. A level sweep ignores the road's
// bank, so wide ground does not tip with it.
std::shared_ptr<Mesh> Sweep(const std::string& name, const Spline& spline,
                            const std::vector<Vector2>& profile, bool level, float tile, float from = 0,
                            float to = 1) {
    MeshBuilder b;
    const float length = spline.Length() * (to - from);
    // One row more than the number of spans, and never fewer than two rows. A sweep 10.2 long gets
    // 12 rows, which are 11 spans of about 0.93.
    const int rows = std::max(2, static_cast<int>(std::ceil(length)) + 1);
    const int across = static_cast<int>(profile.size());
    // A picture tile every `tile` units, across and along.
    const float kTile = tile;
    std::vector<Vector2> uv;
    for (int i = 0; i < rows; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(rows - 1);
        const SplineSample s = spline.GetSampleAt(t);
        const Quaternion q = level ? LevelFrame(s) : s.rotation;
        // Measured from the start of the whole spline, not from `from`, so a partial sweep has the
        // same picture offset at a given place as a full one. On a spline 80 long with a tile of
        // 4, t = 0.5 gives 10.
        const float along = spline.Length() * t / kTile;
        for (const Vector2& p : profile) {
            b.Add(s.location + q * Vector3(p.x, p.y, 0));
            // One entry per vertex, added in step with b.Add. The two must stay paired, or the
            // pictures slide across the mesh.
            uv.emplace_back(p.x / kTile, along);
        }
        if (i + 1 < rows) {
            for (int j = 0; j + 1 < across; ++j) {
                const int a = j + across * i;
                // These indices reach into the next row, which the next pass adds; hence the check
                // that there is one. Plain Triangle is used, so the winding depends on the
                // profile's order of x. With 3 points across, row 2 and j = 1 give a = 7 and the
                // triangles 7, 10, 8 and 8, 10, 11.
                b.Triangle(a, a + across, a + 1);
                b.Triangle(a + 1, a + across, a + across + 1);
            }
        }
    }
    auto mesh = b.Build(name);
    mesh->SetUV(std::move(uv));
    return mesh;
}

using ContentPtr = std::shared_ptr<const SnowballContent>;

// Makes a drawn child object with the shared material of the given surface. The position and
// rotation are relative to the parent. The object is returned so that a caller can add more to it,
// as the cushion does with its collider.
SceneObject& MeshObject(const SnowballContent& content, const std::string& name, Transform& parent,
                        std::shared_ptr<Mesh> mesh, Surface surface, Vector3 localPosition = {},
                        Quaternion localRotation = {}) {
    SceneObject& o = SceneObject::Create(name, &parent);
    o.transform().SetLocalPosition(localPosition);
    o.transform().SetLocalRotation(localRotation);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(SnowballLook::Get(content, surface));
    return o;
}

// ---- shared pieces -------------------------------------------------------------------------------

// The tree meshes every copy of the course's pines shares.
struct PineMeshes {
    std::shared_ptr<Mesh> branches, trunk;
};

const PineMeshes& Pines(const SnowballContent& content) {
    static ContentCache<PineMeshes> cache;
    return cache.Get(content, [&] {
        const auto& pine = content.course.pine;
        // Tiers of branches; built once, so no random wobble here.
        MeshBuilder b;
        // A tier is packed into a vector: x is the radius of its ring, y the height of the ring
        // and z the height of its tip. Each tier is a closed cone of its own, and all of them go
        // into one mesh.
        for (const Vector3& tier : pine.tiers) {
            const float radius = tier.x, low = tier.y, high = tier.z;
            const int segments = pine.segments;
            std::vector<int> ring;
            for (int k = 0; k < segments; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
                ring.push_back(b.Add(Vector3(radius * std::cos(a), low, radius * std::sin(a))));
            }
            const int apex = b.Add(Vector3(0, high, 0));
            const int base = b.Add(Vector3(0, low, 0));
            for (int k = 0; k < segments; ++k) {
                const int n = (k + 1) % segments;
                // The reference point is pine.inside above the tier's base. It has to lie between
                // the base and the tip, or the base or the sides would face inward.
                b.TriangleOutward(ring[static_cast<size_t>(k)], ring[static_cast<size_t>(n)], apex,
                                  Vector3(0, low + pine.inside, 0));
                b.TriangleOutward(base, ring[static_cast<size_t>(n)], ring[static_cast<size_t>(k)],
                                  Vector3(0, low + pine.inside, 0));
            }
        }
        PineMeshes meshes;
        meshes.branches = b.Build("Pine");
        // Called without a wobble, so the trunk draws no random numbers either.
        meshes.trunk = FrustumMesh("Trunk", pine.trunkRadius.x, pine.trunkHeight.x, pine.trunkRadius.y,
                                   pine.trunkHeight.y, pine.trunkSegments);
        return meshes;
    });
}

// A pine `height` tall (about) at a local position under `parent`, turned at random.
void AddPine(const SnowballContent& content, Transform& parent, Vector3 position, float scale) {
    SceneObject& pine = SceneObject::Create("Pine", &parent);
    pine.transform().SetLocalPosition(position);
    // The meshes are shared, so the turn and the scale are what tell one pine from another.
    pine.transform().SetLocalRotation(Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
    // `scale` multiplies the shared meshes evenly, so the height in units is scale times the
    // height of the tallest tier.
    pine.transform().SetLocalScale(Vector3(scale, scale, scale));
    const PineMeshes& meshes = Pines(content);
    MeshObject(content, "Trunk", pine.transform(), meshes.trunk, Surface::Wood);
    MeshObject(content, "Branches", pine.transform(), meshes.branches, Surface::Pine);
}

// ---- road shapes -----------------------------------------------------------------------------

using RoadShape = SnowballContent::RoadShape;
using Patch = SnowballContent::Patch;
using CurveTerm = SnowballContent::CurveTerm;

// A curve of a road shape at u: the sum of its terms, 0 with none.
float Evaluate(const std::vector<CurveTerm>& curve, float u) {
    float sum = 0;
    for (size_t i = 0; i < curve.size(); ++i) {
        const CurveTerm& t = curve[i];
        float v = 0;
        // Each term gives its own value at u, already scaled. For example a Smooth term of scale
        // 30 and a Sine term of scale 4 give 15 + 4 = 19 at u = 0.5. A term of a kind not listed
        // here adds 0.
        switch (t.kind) {
        case CurveTerm::Kind::Smooth:
            v = t.scale * Smooth(u);
            break;
        case CurveTerm::Kind::SmoothBetween:
            v = t.scale * SmoothBetween(u, t.from, t.to);
            break;
        case CurveTerm::Kind::Humps:
            v = t.scale * Humps(u, t.count);
            break;
        case CurveTerm::Kind::Sine:
            // Half a wave: 0 at both ends and the full scale in the middle. Unlike the smooth
            // terms it does not start or end level.
            v = t.scale * std::sin(kPi * u);
            break;
        }
        sum = i == 0 ? v : sum + v;
    }
    return sum;
}

// Control points about every six metres, their tangents taken from the shape, so the spline follows
// it closely; the first point is the origin with a tangent along +z, the last tangent is level.
std::vector<SplinePoint> ShapePoints(const RoadShape& shape) {
    // The three curves are read over u from 0 to 1 along the shape. Heading is in degrees, with
    // positive values turning towards +x.
    auto heading = [&](float u) { return Evaluate(shape.heading, u); };
    auto height = [&](float u) { return Evaluate(shape.height, u); };
    auto bank = [&](float u) { return Evaluate(shape.bank, u); };
    // The spacing is rounded to whole spans, with at least two. A shape 50 long gives 50 / 6 =
    // 8.33, so 8 spans of 6.25 and 384 steps.
    const int spans = std::max(2, static_cast<int>(std::lround(shape.length / 6)));
    constexpr int stepsPerSpan = 48;
    const int steps = spans * stepsPerSpan;
    const float du = 1.0f / static_cast<float>(spans);
    std::vector<Vector3> track(static_cast<size_t>(steps) + 1);
    // The ground track is summed in doubles, since hundreds of small steps in floats would let
    // rounding errors build up.
    double x = 0, z = 0;
    for (int s = 1; s <= steps; ++s) {
        // The heading is taken at the middle of each step, which follows a bend more closely than
        // the heading at either end of the step would.
        const float mid = (static_cast<float>(s) - 0.5f) / static_cast<float>(steps);
        const double yaw = heading(mid) * Mathf::Deg2Rad;
        // Steps are measured along the ground, so shape.length is the horizontal length. On a
        // slope the finished spline is longer than that.
        x += std::sin(yaw) * shape.length / steps;
        z += std::cos(yaw) * shape.length / steps;
        // Height is read straight from its curve, not summed. track[0] stays at the origin
        // whatever the curves say, so a shape's height should be 0 at u = 0, or the first span has
        // to make up the difference.
        track[static_cast<size_t>(s)] =
            Vector3(static_cast<float>(x), height(static_cast<float>(s) / static_cast<float>(steps)),
                    static_cast<float>(z));
    }
    std::vector<SplinePoint> points;
    for (int k = 0; k <= spans; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(spans);
        const float yaw = heading(u) * Mathf::Deg2Rad;
        float slope = 0;
        // A central difference, taken at inner points only, so that u - e and u + e stay within
        // 0..1. The two end points keep a slope of 0.
        if (k > 0 && k < spans) {
            constexpr float e = 1e-3f;
            slope = (height(u + e) - height(u - e)) / (2 * e);
        }
        // A tangent is the movement over one span, hence the factor du: 50 long in 8 spans gives a
        // ground part of 6.25. slope is the rise over the whole shape, so it is scaled the same
        // way. The first tangent ignores the heading curve, which should therefore start at 0.
        const Vector3 tangent = k == 0 ? Vector3(0, 0, shape.length * du)
                                       : Vector3(std::sin(yaw) * shape.length * du, slope * du,
                                                 std::cos(yaw) * shape.length * du);
        // Every 48th track entry falls exactly on a control point, so the point's position and its
        // heading belong to the same u.
        points.emplace_back(track[static_cast<size_t>(k * stepsPerSpan)], tangent, bank(u));
    }
    return points;
}

// The left side's profile from the right side's: mirrored, and in order of increasing x again.
std::vector<Vector2> Mirrored(const std::vector<Vector2>& right) {
    std::vector<Vector2> left;
    // Walking backwards restores the order that negating x turns round: (0, 1), (2, 3) becomes
    // (-2, 3), (0, 1). Sweep needs this order for the faces to look up.
    for (auto it = right.rbegin(); it != right.rend(); ++it) {
        left.emplace_back(-it->x, it->y);
    }
    return left;
}

// The height of the slopes beside the road, `across` from its centre line.
float GroundHeight(const std::vector<Vector2>& g, float across) {
    const float x = std::abs(across);
    // The profile must not be empty and must rise in x. Nearer than its first point the clamp
    // gives the first height, and past its last point the last height holds. With points (4, 1)
    // and (10, 4), across = -7 gives f = 0.5 and a height of 2.5.
    for (size_t i = 0; i + 1 < g.size(); ++i) {
        if (x <= g[i + 1].x) {
            const float f = std::clamp((x - g[i].x) / (g[i + 1].x - g[i].x), 0.0f, 1.0f);
            return g[i].y + (g[i + 1].y - g[i].y) * f;
        }
    }
    return g.back().y;
}

// The meshes a segment shares between its copies: its banks and ground follow its fixed spline.
struct SegmentMeshes {
    // lane, foulLine and ramp are filled in for the last segment only and stay null in the others.
    // leftBank also serves RoadTemplate as the sign that the set has been made.
    std::shared_ptr<Mesh> leftBank, rightBank, leftGround, rightGround, lane, foulLine, ramp;
};

void BuildRoadSurface(const ContentPtr& contentPtr, SceneObject& root, Road& road, const RoadShape& shape,
                      const SegmentMeshes& meshes) {
    const SnowballContent& content = *contentPtr;
    const SnowballContent::Course& course = content.course;
    Transform& node = root.transform();
    // road.roadSpline must already be set, with its points, when this is called.
    const Spline& spline = *road.roadSpline;

    SceneObject& snow = SceneObject::Create("Snow", &node);
    // The filter gets no mesh here; the road keeps a pointer to it instead.
    road.snowMeshFilter = &snow.AddComponent<MeshFilter>();
    snow.AddComponent<MeshRenderer>().SetSharedMaterial(SnowballLook::Get(content, Surface::Snow));
    SnowFieldTint& tint = snow.AddComponent<SnowFieldTint>();
    tint.road = &road;
    tint.content = contentPtr;

    MeshObject(content, "BankLeft", node, meshes.leftBank, Surface::Bank);
    MeshObject(content, "BankRight", node, meshes.rightBank, Surface::Bank);
    MeshObject(content, "GroundLeft", node, meshes.leftGround, Surface::Ground);
    MeshObject(content, "GroundRight", node, meshes.rightGround, Surface::Ground);

    for (const Patch& patch : shape.patches) {
        const SplineSample s = spline.GetSampleAt(patch.t);
        SceneObject& o = SceneObject::Create("BarePatch", &node);
        // The offset is turned by the full rotation of the sample, bank included, so the patch
        // lies in the road's surface and not in the level ground. The box is centred on that
        // surface, half above and half below it.
        o.transform().SetLocalPosition(s.location + s.rotation * Vector3(patch.across, 0, 0));
        o.transform().SetLocalRotation(s.rotation);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(Vector3(patch.width, course.barePatchHeight, patch.length));
        // A trigger only reports what overlaps it, so the ball is not stopped by the patch.
        box.SetIsTrigger(true);
    }

    // Pines on the slopes beside the road, so the speed shows.
    const auto& trees = course.trees;
    SceneObject& treesObject = SceneObject::Create("Trees", &node);
    const float length = spline.Length();
    // Walks along the road by distance with random gaps. trees.spacing.x must be above 0, or the
    // walk might not reach the end. This runs for each copy of a segment, so two copies have
    // different trees although they share their ground meshes.
    for (float d = Random::Range(trees.first.x, trees.first.y); d < length;
         d += Random::Range(trees.spacing.x, trees.spacing.y)) {
        // d stays below length, so the parameter stays below 1.
        const SplineSample s = spline.GetSampleAt(d / length);
        const float side = Random::Value() < 0.5f ? -1.0f : 1.0f;
        const float across = side * Random::Range(trees.across.x, trees.across.y);
        // The ground was swept level, so the tree must be placed in the same level frame, with its
        // height read from the same profile. In the banked frame, trees far from the road would
        // float or be buried. sink lowers the foot a little into the ground.
        const Vector3 at =
            s.location +
            LevelFrame(s) * Vector3(across, GroundHeight(course.groundProfile, across) - trees.sink, 0);
        AddPine(content, treesObject.transform(), at, Random::Range(trees.scale.x, trees.scale.y));
    }
}

// Banks tip with the road, while the wide ground beyond them stays level. The left sides are
// mirrored profiles rather than mirrored meshes, which keeps their faces looking up.
SegmentMeshes MakeSegmentMeshes(const SnowballContent::Course& course, const std::string& name,
                                const Spline& spline, bool last) {
    const float tile = course.pictureTile;
    SegmentMeshes m;
    m.leftBank = Sweep(name + " bank left", spline, Mirrored(course.bankProfile), false, tile);
    m.rightBank = Sweep(name + " bank right", spline, course.bankProfile, false, tile);
    m.leftGround = Sweep(name + " ground left", spline, Mirrored(course.groundProfile), true, tile);
    m.rightGround = Sweep(name + " ground right", spline, course.groundProfile, true, tile);
    if (last) {
        const auto& lane = course.lane;
        // Two points are enough for a flat strip. It runs from the foul line to the cushion,
        // raised by deckLift above the road.
        m.lane = Sweep(name + " lane", spline,
                       {{-lane.deckHalfWidth, lane.deckLift}, {lane.deckHalfWidth, lane.deckLift}}, false,
                       tile, course.laneStart, course.cushionAt);
        m.foulLine = BoxMesh("Foul line", lane.foulLine);
        // The ramp is used as a collision surface only. It runs rampPast beyond levelFrom, where
        // the level floor box begins, so that the two overlap and leave no gap for the ball to
        // catch on.
        m.ramp = Sweep(name + " ramp", spline, {{-course.roadWidth / 2, 0}, {course.roadWidth / 2, 0}}, false,
                       tile, 0, course.levelFrom + lane.rampPast);
    }
    return m;
}

// Makes the controller once per content. Its clip finds the lamps by name, so it depends on
// BuildLane naming them in the same way.
std::shared_ptr<const AnimatorController> LightsController(const SnowballContent& content) {
    static ContentCache<std::shared_ptr<const AnimatorController>> cache;
    return cache.Get(content, [&] {
        const auto& lane = content.course.lane;
        const SnowballContent::Palette& palette = content.palette;
        auto c = std::make_shared<AnimatorController>("Lights");
        c->AddParameter("Strike", AnimatorControllerParameterType::Trigger);
        auto flash = std::make_shared<AnimationClip>("Strike");
        flash->loop = true;
        const float step = lane.flashPhase, length = lane.flashLength;
        // Two lamps for each entry of lampsAt, as in BuildLane, which numbers the -1 side first.
        // Even numbers are therefore on one side of the lane and odd ones on the other.
        for (int lamp = 0; lamp < static_cast<int>(lane.lampsAt.size()) * 2; ++lamp) {
            // The path runs from the object with the Animator to the part that is animated.
            // Renaming "Lamp" or "Head" in BuildLane means changing it here too.
            const std::string path = "Lamp" + std::to_string(lamp) + "/Head";
            // Neighbouring lamps flash in turn.
            const bool later = lamp % 2 != 0;
            // The lamp's glow swings from its resting level to a flash brighter than white.
            auto part = [](Color c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; };
            for (int channel = 0; channel < 3; ++channel) {
                const float low = part(palette.lampGlow, channel);
                const float high = part(palette.lampFlash, channel);
                AnimationCurve glow;
                // Three keys, the last equal to the first, so the loop has no jump. With a phase
                // of 0.2 and a length of 0.4, lamp 0 is bright at 0, dim at 0.2 and bright at 0.4,
                // while lamp 1 does the opposite. The phase must lie between 0 and the length.
                glow.AddKey(0, later ? low : high);
                glow.AddKey(step, later ? high : low);
                glow.AddKey(length, later ? low : high);
                flash->SetCurve<MeshRenderer>(
                    path, std::string("_EmissionColor.") + "rgb"[channel],
                    std::function<float&(MeshRenderer&)>([channel](MeshRenderer& r) -> float& {
                        Color& c = r.material().ColorProperty(Material::EmissionColorId());
                        return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
                    }),
                    glow);
            }
            for (TransformCurveChannel channel :
                 {TransformCurveChannel::LocalScaleX, TransformCurveChannel::LocalScaleY,
                  TransformCurveChannel::LocalScaleZ}) {
                AnimationCurve pulse;
                // The head grows in the same rhythm as its glow, so a lamp is at its largest when
                // it is brightest.
                pulse.AddKey(0, later ? 1.0f : lane.pulseScale);
                pulse.AddKey(step, later ? lane.pulseScale : 1.0f);
                pulse.AddKey(length, later ? 1.0f : lane.pulseScale);
                flash->SetCurve(path, channel, pulse);
            }
        }
        flash->SetLength(length);
        AnimatorState& idle = c->AddState("Idle");
        AnimatorState& strike = c->AddState("Strike", flash);
        // The trigger is the one way into Strike, and no transition leads back. As the clip loops,
        // the lamps go on flashing once the trigger has fired.
        idle.AddTransition(strike).AddCondition(AnimatorConditionMode::If, 0, "Strike");
        return std::shared_ptr<const AnimatorController>(std::move(c));
    });
}

// The bowling end of the last segment: the lane, the foul line, the pins, the lamps and the
// confetti of the result.
void BuildLane(const ContentPtr& contentPtr, SceneObject& root, LastRoad& road, const SegmentMeshes& meshes) {
    const SnowballContent& content = *contentPtr;
    const SnowballContent::Course& course = content.course;
    const auto& l = course.lane;
    Transform& node = root.transform();
    // As with the surface, the road's spline has to be in place before this is called.
    const Spline& spline = *road.roadSpline;
    SceneObject& lane = SceneObject::Create("Lane", &node);
    MeshObject(content, "Deck", lane.transform(), meshes.lane, Surface::Lane);

    // No snow on the lane.
    {
        const float length = spline.Length();
        const float from = course.laneStart * length;
        const float to = length;
        const SplineSample s = spline.GetSampleAt(course.laneStart);
        SceneObject& patch = SceneObject::Create("LaneClear", &lane.transform());
        // The box reaches from laneStart to the end of the road, so its centre is half that
        // distance straight ahead. With a road of 100 and laneStart at 0.6, the box covers 40 and
        // its centre is 20 past the foul line. This fits only while the road is straight from
        // there on.
        patch.transform().SetLocalPosition(s.location + s.forward() * ((to - from) / 2));
        patch.transform().SetLocalRotation(s.rotation);
        auto& box = patch.AddComponent<BoxCollider>();
        // clearExtra is shared between both ends, as the box is centred, so half of it reaches
        // back over the foul line.
        box.SetSize(Vector3(course.roadWidth, l.clearHeight, to - from + l.clearExtra));
        box.SetIsTrigger(true);
    }

    // What the ball rolls on if it is shot before the lane, and the lane's level floor.
    SceneObject& ramp = SceneObject::Create("RampSurface", &lane.transform());
    // A collider with no renderer; the visible road is drawn by the segment itself.
    ramp.AddComponent<MeshCollider>().SetSharedMesh(meshes.ramp);
    {
        const SplineSample from = spline.GetSampleAt(course.levelFrom);
        const SplineSample to = spline.GetSampleAt(1);
        const float length = (to.location - from.location).Magnitude();
        SceneObject& floor = SceneObject::Create("LaneFloor", &lane.transform());
        // Lowering the centre by half the thickness puts the top face level with the road. The box
        // takes its rotation from the sample at levelFrom, so the road must keep that direction up
        // to its end.
        floor.transform().SetLocalPosition((from.location + to.location) / 2 -
                                           from.up * (l.floorThickness / 2));
        floor.transform().SetLocalRotation(from.rotation);
        floor.AddComponent<BoxCollider>().SetSize(
            Vector3(course.roadWidth, l.floorThickness, length + l.floorExtra));
    }

    const SplineSample foul = spline.GetSampleAt(course.laneStart);
    // The box is centred on its own origin, so foulLift is where its middle sits above the road,
    // not its underside.
    MeshObject(content, "FoulLine", lane.transform(), meshes.foulLine, Surface::FoulLine,
               foul.location + foul.up * l.foulLift, foul.rotation);

    const SplineSample spot = spline.GetSampleAt(course.headPinAt);
    SceneObject& pinSpot = SceneObject::Create("PinSpot", &lane.transform());
    pinSpot.transform().SetLocalPosition(spot.location);
    pinSpot.transform().SetLocalRotation(spot.rotation);
    // The rack is built under PinSpot, which carries the position and direction of the head pin.
    // The road keeps a pointer to the checker that comes back.
    road.pinsChecker = &SnowballPins::BuildRack(content, pinSpot.transform());

    // A snow cushion behind the pins stops the ball and the flying pins.
    const SplineSample back = spline.GetSampleAt(course.cushionAt);
    // Raised by half its height so that it stands on the road. The collider takes the same size as
    // the mesh, and both are centred on the object.
    SceneObject& cushion =
        MeshObject(content, "Cushion", lane.transform(), BoxMesh("Cushion", l.cushion), Surface::Bank,
                   back.location + back.up * (l.cushion.y / 2), back.rotation);
    cushion.AddComponent<BoxCollider>().SetSize(l.cushion);

    SceneObject& lights = SceneObject::Create("Lights", &node);
    // Counts on across both loops, so the lamps get the names Lamp0, Lamp1 and so on that the clip
    // looks for.
    int lamp = 0;
    for (float t : l.lampsAt) {
        const SplineSample s = spline.GetSampleAt(t);
        for (float side : {-1.0f, 1.0f}) {
            SceneObject& post = SceneObject::Create("Lamp" + std::to_string(lamp++), &lights.transform());
            post.transform().SetLocalPosition(s.location +
                                              s.rotation * Vector3(side * l.lampSide, l.lampLift, 0));
            post.transform().SetLocalRotation(s.rotation);
            // The box is shifted up by half its height inside the mesh, which leaves the post's
            // origin at its foot and lets the head be placed by its height above that foot.
            MeshObject(content, "Post", post.transform(),
                       BoxMesh("Post", l.post, Vector3(0, l.post.y / 2, 0)), Surface::Post);
            // No floor: the lamp is round all over.
            MeshObject(
                content, "Head", post.transform(),
                LumpMesh("Lamp", Vector3(l.headRadius, l.headRadius, l.headRadius), 0, -2 * l.headRadius),
                Surface::Lamp, Vector3(0, l.headHeight, 0));
        }
    }
    // The animator sits on the parent of the lamps, from where the clip's paths begin.
    auto& animator = lights.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(LightsController(content));
    road.lightAnimator = &animator;

    SceneObject& effect = SceneObject::Create("ResultEffect", &node);
    // Placed relative to the head pin's spot and turned with it, then tilted about its own x axis.
    effect.transform().SetLocalPosition(spot.location + spot.rotation * l.confettiOffset);
    effect.transform().SetLocalRotation(spot.rotation * Quaternion::Euler(l.confettiTilt, 0, 0));
    // One particle system per colour, since a system is given a single start colour here.
    for (const Color& color : l.confettiColors) {
        SceneObject& burst = SceneObject::Create("Confetti", &effect.transform());
        auto& ps = burst.AddComponent<ParticleSystem>();
        ps.main.duration = l.confettiDuration;
        ps.main.loop = false;
        ps.main.startLifetime = MinMaxCurve(l.confettiLifetime.x, l.confettiLifetime.y);
        ps.main.startSpeed = MinMaxCurve(l.confettiSpeed.x, l.confettiSpeed.y);
        ps.main.startSize = MinMaxCurve(l.confettiSize.x, l.confettiSize.y);
        ps.main.startColor = color;
        ps.main.gravityModifier = l.confettiGravity;
        ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
        // No steady stream: everything comes from the bursts listed below, and as the system does
        // not loop, they come once per play.
        ps.emission.rateOverTime = MinMaxCurve(0.0f);
        ps.emission.bursts.clear();
        for (const auto& [time, count] : l.confettiBursts) {
            ps.emission.bursts.push_back(ParticleSystem::Burst{time, count});
        }
        ps.shape.shapeType = ParticleSystemShapeType::Cone;
        ps.shape.angle = l.coneAngle;
        ps.shape.radius = l.coneRadius;
        burst.AddComponent<ParticleSystemRenderer>();
    }
    // Switched off once it is complete, so the confetti stays quiet until the object is made
    // active through road.resultEffect.
    effect.SetActive(false);
    road.resultEffect = &effect;
}

TemplateRef RoadTemplate(const ContentPtr& content, const RoadShape& shape, bool last) {
    // The points depend on the shape alone, so they are worked out once, when the template is
    // made, and shared by all its copies.
    auto points = std::make_shared<const std::vector<SplinePoint>>(ShapePoints(shape));
    // An empty set, filled by the first copy. The build function keeps a shared pointer to it, so
    // later copies find the finished meshes.
    auto meshes = std::make_shared<SegmentMeshes>();
    // content and shape are captured by value, so the template does not depend on what the caller
    // passed in staying alive.
    return ObjectTemplate::Make(shape.name, [content, shape, points, meshes, last](SceneObject& root) {
        const SnowballContent::Course& course = content->course;
        auto& spline = root.AddComponent<Spline>();
        spline.SetPoints(*points);
        // The sweeps need a Spline with its points set, and there is none until a first copy
        // exists. Later copies have the same points, so the same meshes fit them. Writing into
        // *meshes fills the set for all of them.
        if (!meshes->leftBank) {
            *meshes = MakeSegmentMeshes(course, shape.name, spline, last);
        }
        auto& tiler = root.AddComponent<SplineMeshTiler>();
        tiler.width = course.roadWidth;
        tiler.uvTiling = course.uvTiling;
        tiler.rowSpacing = course.rowSpacing;
        // The last segment stands its pins on a box: a convex pin resting on the edges of a triangle
        // surface creeps over.
        tiler.generateCollider = !last;
        root.AddComponent<MeshFilter>();
        root.AddComponent<MeshRenderer>().SetSharedMaterial(SnowballLook::Get(*content, Surface::Road));
        // Road and LastRoad are both handled as a Road from here on. The cast below holds because
        // it is guarded by the same `last` that chose the type here.
        Road& road = last ? root.AddComponent<LastRoad>() : root.AddComponent<Road>();
        // Must be set before BuildRoadSurface and BuildLane, which both dereference it.
        road.roadSpline = &spline;
        road.roadMeshTiling = &tiler;
        BuildRoadSurface(content, root, road, shape, *meshes);
        if (last) {
            BuildLane(content, root, static_cast<LastRoad&>(road), *meshes);
        }
    });
}

// ---- obstacles -------------------------------------------------------------------------------

// The root of an obstacle: its Obstacle, its bare-patch trigger and what clears the snow in it.
SceneObject& ObstacleRoot(SceneObject& root) {
    // The trigger itself is not added here. Each template adds and sizes its own before the call,
    // because the shape differs: a sphere for the round ones, a box for the others.
    root.AddComponent<Obstacle>();
    root.AddComponent<SnowFreeArea>();
    return root;
}

std::vector<TemplateRef> MakeObstacleTemplates(const ContentPtr& content) {
    std::vector<TemplateRef> templates;
    // The ball rolls through every obstacle and gathers nothing there, so none of them shows anything
    // higher than the snow around it. A flat rock showing through a ring of gravel.
    templates.push_back(ObjectTemplate::Make("Rock", [content](SceneObject& root) {
        // The meshes are made inside the build function, so each rock has its own shape and its
        // own ragged gravel.
        const auto& o = content->course.obstacles;
        auto& patch = root.AddComponent<SphereCollider>();
        patch.SetRadius(o.rockPatchRadius);
        patch.SetIsTrigger(true);
        ObstacleRoot(root);
        MeshObject(*content, "Gravel", root.transform(),
                   DiscMesh("Gravel", Vector3(o.rockGravelRadius, 0, o.rockGravelRadius), o.rockGroundLift),
                   Surface::Gravel);
        const float size = Random::Range(o.rockSize.x, o.rockSize.y);
        // size scales the three radii but not rockFloor, so a larger stone is cut off at the same
        // depth as a small one.
        MeshObject(*content, "Stone", root.transform(),
                   LumpMesh("Stone",
                            Vector3(o.rockRadii.x * size, o.rockRadii.y * size, o.rockRadii.z * size),
                            o.rockLumpiness, o.rockFloor),
                   Surface::Rock);
    }));
    // A sheet of ice across part of the road.
    templates.push_back(ObjectTemplate::Make("IcePatch", [content](SceneObject& root) {
        const auto& o = content->course.obstacles;
        auto& patch = root.AddComponent<BoxCollider>();
        patch.SetSize(o.icePatch);
        patch.SetIsTrigger(true);
        ObstacleRoot(root);
        // Shifted up by half its thickness so that the sheet lies on the road instead of being
        // half sunk in it.
        MeshObject(*content, "Ice", root.transform(),
                   BoxMesh("Ice", o.iceSheet, Vector3(0, o.iceSheet.y / 2, 0)), Surface::Ice);
    }));
    // A fallen log sunk in a swept strip, its back just showing.
    templates.push_back(ObjectTemplate::Make("Log", [content](SceneObject& root) {
        const auto& o = content->course.obstacles;
        auto& patch = root.AddComponent<BoxCollider>();
        patch.SetSize(o.logPatch);
        patch.SetIsTrigger(true);
        ObstacleRoot(root);
        MeshObject(*content, "Strip", root.transform(),
                   BoxMesh("Strip", o.logStrip, Vector3(0, o.logStrip.y / 2, 0)), Surface::Gravel);
        // LogMesh lies along x, so the trunk lies across the road. Its back reaches logLift +
        // logRadius above the root: a lift of -0.2 with a radius of 0.3 leaves 0.1.
        MeshObject(*content, "Trunk", root.transform(), LogMesh("Log", o.logLength, o.logRadius),
                   Surface::Wood, Vector3(0, o.logLift, 0));
    }));
    // A tree stump sawn off at the ground in a patch of bare earth.
    templates.push_back(ObjectTemplate::Make("Stump", [content](SceneObject& root) {
        const auto& o = content->course.obstacles;
        auto& patch = root.AddComponent<SphereCollider>();
        patch.SetRadius(o.stumpPatchRadius);
        patch.SetIsTrigger(true);
        ObstacleRoot(root);
        MeshObject(*content, "Earth", root.transform(),
                   DiscMesh("Earth", Vector3(o.stumpEarthRadius, 0, o.stumpEarthRadius), o.stumpGroundLift),
                   Surface::Gravel);
        // Stands on y = 0 and ends in a flat top, as long as stumpRadius.y is above 0. The wobble
        // gives each copy its own outline, the same at the foot and at the cut.
        MeshObject(*content, "Stump", root.transform(),
                   FrustumMesh("Stump", o.stumpRadius.x, 0.0f, o.stumpRadius.y, o.stumpHeight,
                               o.stumpSegments, o.stumpWobble),
                   Surface::Wood);
    }));
    return templates;
}

// ---- scenery ---------------------------------------------------------------------------------

TemplateRef MakeSceneryTemplate(const ContentPtr& content) {
    // A snowy hill rising from the valley, with pines, a rocky peak or boulders on it.
    return ObjectTemplate::Make("Scenery", [content](SceneObject& root) {
        const auto& s = content->course.scenery;
        const SnowballContent& c = *content;
        Transform& node = root.transform();
        // Drawn once per hill. The sizes and positions below are multiplied by it, so what stands
        // on a hill spreads out with it.
        const float radius = Random::Range(s.radius.x, s.radius.y);
        // The flat top lies at y = 0 with this radius, and everything else stands on it. hillDepth
        // is the height of the foot, not a distance, so it has to be below 0.
        MeshObject(
            c, "Hill", node,
            FrustumMesh("Hill", radius + s.hillSpread, s.hillDepth, radius, 0, s.hillSegments, s.hillWobble),
            Surface::Ground);
        // 1 gives a rocky peak and 2 boulders with a single pine; anything else falls to the last
        // branch, a group of pines.
        const int kind = Random::Range(0, 3);
        if (kind == 1) {
            const float height = Random::Range(s.peakHeight.x, s.peakHeight.y);
            MeshObject(c, "Peak", node,
                       FrustumMesh("Peak", radius * s.peakRadius, 0, 0, height, s.peakSegments, s.peakWobble),
                       Surface::Cliff);
            // The cap starts part of the way up and ends capAbove over the tip. It shows only
            // where it is wider than the rock: with capFrom at 0.7 the peak has narrowed to 0.3 of
            // its base, so capRadius must exceed 0.3 * peakRadius, with some room for the wobble
            // of both.
            MeshObject(c, "Cap", node,
                       FrustumMesh("Cap", radius * s.capRadius, height * s.capFrom, 0, height + s.capAbove,
                                   s.capSegments, s.capWobble),
                       Surface::Snow);
        } else if (kind == 2) {
            for (int i = 0; i < s.boulderCount; ++i) {
                // A square area, not a round one: a spread of 0.5 on a radius of 10 gives -5 to 5
                // on each axis. The corners are 1.41 times farther out, so a spread above about
                // 0.7 could put a boulder past the edge of the hilltop.
                const Vector3 at(Random::Range(-s.boulderSpread, s.boulderSpread) * radius, 0,
                                 Random::Range(-s.boulderSpread, s.boulderSpread) * radius);
                const float size = Random::Range(s.boulderSize.x, s.boulderSize.y);
                MeshObject(c, "Boulder", node,
                           LumpMesh("Boulder", Vector3(size, size * s.boulderSquash, size),
                                    s.boulderLumpiness, s.boulderFloor),
                           Surface::Rock, at);
            }
            AddPine(c, node,
                    Vector3(Random::Range(-s.boulderPineSpread, s.boulderPineSpread) * radius, 0,
                            Random::Range(-s.boulderPineSpread, s.boulderPineSpread) * radius),
                    Random::Range(s.boulderPineScale.x, s.boulderPineScale.y));
        } else {
            const int count = Random::Range(static_cast<int>(s.pineCount.x), static_cast<int>(s.pineCount.y));
            for (int i = 0; i < count; ++i) {
                // The same square area around the middle of the hilltop, with nothing to keep two
                // pines apart.
                const Vector3 at(Random::Range(-s.pineSpread, s.pineSpread) * radius, 0,
                                 Random::Range(-s.pineSpread, s.pineSpread) * radius);
                AddPine(c, node, at, Random::Range(s.pineScale.x, s.pineScale.y));
            }
        }
    });
}

// Every template of one content's course, made once.
struct CourseTemplates {
    TemplateRef start, last, scenery;
    std::vector<TemplateRef> roads, obstacles;
};

// Returns a reference into the static cache. Making the set works out the spline points of all the
// road shapes, but no scene objects or swept meshes; those wait until a template is first copied.
const CourseTemplates& Templates(const ContentPtr& content) {
    static ContentCache<CourseTemplates> cache;
    return cache.Get(*content, [&] {
        CourseTemplates t;
        // A level straight to get going; the ball starts at its middle.
        t.start = RoadTemplate(content, content->course.start, false);
        // A steep drop to build speed for the shot, then the level lane with the pins.
        t.last = RoadTemplate(content, content->course.last, true);
        for (const RoadShape& shape : content->course.segments) {
            t.roads.push_back(RoadTemplate(content, shape, false));
        }
        t.obstacles = MakeObstacleTemplates(content);
        t.scenery = MakeSceneryTemplate(content);
        return t;
    });
}

} // namespace

// The first call for a content, through this or one of the functions below, makes the whole set;
// later calls only look it up.
TemplateRef SnowballCourse::StartRoadTemplate(const std::shared_ptr<const SnowballContent>& content) {
    return Templates(content).start;
}

TemplateRef SnowballCourse::LastRoadTemplate(const std::shared_ptr<const SnowballContent>& content) {
    return Templates(content).last;
}

std::vector<TemplateRef>
SnowballCourse::RoadTemplates(const std::shared_ptr<const SnowballContent>& content) {
    // Returned by value: the caller gets its own list, and changing it leaves the cached one as it
    // was.
    return Templates(content).roads;
}

std::vector<TemplateRef>
SnowballCourse::ObstacleTemplates(const std::shared_ptr<const SnowballContent>& content) {
    return Templates(content).obstacles;
}

TemplateRef SnowballCourse::SceneryTemplate(const std::shared_ptr<const SnowballContent>& content) {
    return Templates(content).scenery;
}

void SnowballCourse::Register(RoadManager& roadManager,
                              const std::shared_ptr<const SnowballContent>& content) {
    // The same cached set as the functions above, so roads made through the manager share their
    // meshes with any made from those templates.
    const CourseTemplates& t = Templates(content);
    roadManager.startRoadTemplate = t.start;
    roadManager.lastRoadTemplate = t.last;
    roadManager.roadTemplateArray = t.roads;
    roadManager.obstacleTemplateArray = t.obstacles;
    roadManager.backgroundObjectTemplate = t.scenery;
    // The course keeps scenery RoadManager::SceneryClearance from every collider, the road's own
    // surface included: it stands beyond that, on the far side of the valley.
    roadManager.backgroundObjectDistanceMin = content->course.sceneryDistance.x;
    roadManager.backgroundObjectDistanceMax = content->course.sceneryDistance.y;
}

} // namespace pelto
