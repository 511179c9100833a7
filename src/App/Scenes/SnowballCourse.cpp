#include "App/Scenes/SnowballCourse.h"

#include "App/Scenes/MeshBuilder.h"
#include "App/Scenes/SnowFieldTint.h"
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

float Smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// Smooth from 0 at a to 1 at b, flat outside.
float SmoothBetween(float u, float a, float b) {
    return Smooth((u - a) / (b - a));
}

// 0 at both ends and at the middle of each of n humps, 1 at their tops, flat at the ends.
float Humps(float u, int n) {
    return (1 - std::cos(2 * kPi * static_cast<float>(n) * u)) / 2;
}

// ---- meshes ----------------------------------------------------------------------------------

// A box of `size` centred at `centre`, faces outward, corners not shared so its edges stay sharp.
std::shared_ptr<Mesh> BoxMesh(const std::string& name, Vector3 size, Vector3 centre = {}) {
    MeshBuilder b;
    const Vector3 h = size / 2;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n;
            n[axis] = sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            int corner[4];
            for (int k = 0; k < 4; ++k) {
                Vector3 p;
                p[axis] = sign * h[axis];
                p[u] = (k == 1 || k == 2 ? 1.0f : -1.0f) * h[u];
                p[v] = (k >= 2 ? 1.0f : -1.0f) * h[v];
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
    const Vector3 inside(0, (y0 + y1) / 2, 0);
    std::vector<int> low, high;
    for (int k = 0; k < segments; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
        const float w = wobble > 0 ? 1 + Random::Range(-wobble, wobble) : 1;
        low.push_back(b.Add(Vector3(r0 * w * std::cos(a), y0, r0 * w * std::sin(a))));
        high.push_back(r1 > 0 ? b.Add(Vector3(r1 * w * std::cos(a), y1, r1 * w * std::sin(a))) : -1);
    }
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
        b.TriangleOutward(bottom, low[static_cast<size_t>(n)], low[static_cast<size_t>(k)], inside);
    }
    return b.Build(name);
}

// A lumpy ellipsoid: a latitude-longitude sphere of radii (rx, ry, rz), each vertex pushed in or out
// a little, flattened below y = floor so it sits on the ground.
std::shared_ptr<Mesh> LumpMesh(const std::string& name, Vector3 radii, float lumpiness, float floor) {
    MeshBuilder b;
    constexpr int rings = 7, segments = 12;
    const int south = b.Add(Vector3(0, std::max(-radii.y, floor), 0));
    std::vector<int> grid;
    for (int r = 1; r < rings; ++r) {
        const float lat = kPi * static_cast<float>(r) / rings - kPi / 2;
        for (int k = 0; k < segments; ++k) {
            const float lon = 2 * kPi * static_cast<float>(k) / segments;
            const float w = 1 + Random::Range(-lumpiness, lumpiness);
            Vector3 p(radii.x * w * std::cos(lat) * std::cos(lon), radii.y * w * std::sin(lat),
                      radii.z * w * std::cos(lat) * std::sin(lon));
            p.y = std::max(p.y, floor);
            grid.push_back(b.Add(p));
        }
    }
    const int north = b.Add(Vector3(0, radii.y, 0));
    const Vector3 inside(0, (std::max(-radii.y, floor) + radii.y) / 2, 0);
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
        b.TriangleOutward(left[i], left[n], right[i], Vector3());
        b.TriangleOutward(right[i], left[n], right[n], Vector3());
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
        const float w = 1 + Random::Range(-0.12f, 0.08f);
        rim.push_back(b.Add(Vector3(radii.x * w * std::cos(a), lift, radii.z * w * std::sin(a))));
    }
    for (int k = 0; k < segments; ++k) {
        b.TriangleOutward(centre, rim[static_cast<size_t>(k)], rim[static_cast<size_t>((k + 1) % segments)],
                          Vector3(0, lift - 1, 0));
    }
    return b.Build(name);
}

// The road's frame at a sample with its slope and bank taken out: forward along the ground, up.
Quaternion LevelFrame(const SplineSample& s) {
    Vector3 forward = s.forward();
    forward.y = 0;
    return forward.SqrMagnitude() > 1e-8f ? Quaternion::LookRotation(forward, Vector3::Up()) : s.rotation;
}

// A profile (x across, y up, in order of increasing x so that its faces look up) swept along the
// spline from parameter `from` to `to`, a row every metre or so. A level sweep ignores the road's
// bank, so wide ground does not tip with it.
std::shared_ptr<Mesh> Sweep(const std::string& name, const Spline& spline,
                            const std::vector<Vector2>& profile, bool level, float from = 0, float to = 1) {
    MeshBuilder b;
    const float length = spline.Length() * (to - from);
    const int rows = std::max(2, static_cast<int>(std::ceil(length)) + 1);
    const int across = static_cast<int>(profile.size());
    // A picture tile every kTile units, across and along.
    constexpr float kTile = 3;
    std::vector<Vector2> uv;
    for (int i = 0; i < rows; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(rows - 1);
        const SplineSample s = spline.GetSampleAt(t);
        const Quaternion q = level ? LevelFrame(s) : s.rotation;
        const float along = spline.Length() * t / kTile;
        for (const Vector2& p : profile) {
            b.Add(s.location + q * Vector3(p.x, p.y, 0));
            uv.emplace_back(p.x / kTile, along);
        }
        if (i + 1 < rows) {
            for (int j = 0; j + 1 < across; ++j) {
                const int a = j + across * i;
                b.Triangle(a, a + across, a + 1);
                b.Triangle(a + 1, a + across, a + across + 1);
            }
        }
    }
    auto mesh = b.Build(name);
    mesh->SetUV(std::move(uv));
    return mesh;
}

SceneObject& MeshObject(const std::string& name, Transform& parent, std::shared_ptr<Mesh> mesh,
                        Surface surface, Vector3 localPosition = {}, Quaternion localRotation = {}) {
    SceneObject& o = SceneObject::Create(name, &parent);
    o.transform().SetLocalPosition(localPosition);
    o.transform().SetLocalRotation(localRotation);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(SnowballLook::Get(surface));
    return o;
}

// ---- shared pieces -------------------------------------------------------------------------------

const std::shared_ptr<Mesh>& PineMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        // Three tiers of branches; built once, so no random wobble here.
        MeshBuilder b;
        const float tiers[3][3] = {{2.6f, 1.2f, 4.4f}, {2.0f, 2.8f, 5.6f}, {1.4f, 4.3f, 6.8f}};
        for (const auto& tier : tiers) {
            const float radius = tier[0], low = tier[1], high = tier[2];
            constexpr int segments = 9;
            std::vector<int> ring;
            for (int k = 0; k < segments; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / segments;
                ring.push_back(b.Add(Vector3(radius * std::cos(a), low, radius * std::sin(a))));
            }
            const int apex = b.Add(Vector3(0, high, 0));
            const int base = b.Add(Vector3(0, low, 0));
            for (int k = 0; k < segments; ++k) {
                const int n = (k + 1) % segments;
                b.TriangleOutward(ring[static_cast<size_t>(k)], ring[static_cast<size_t>(n)], apex,
                                  Vector3(0, low + 0.3f, 0));
                b.TriangleOutward(base, ring[static_cast<size_t>(n)], ring[static_cast<size_t>(k)],
                                  Vector3(0, low + 0.3f, 0));
            }
        }
        return b.Build("Pine");
    }();
    return mesh;
}

const std::shared_ptr<Mesh>& TrunkMesh() {
    static const std::shared_ptr<Mesh> mesh = FrustumMesh("Trunk", 0.32f, -0.6f, 0.22f, 1.6f, 7);
    return mesh;
}

// A pine `height` tall (about) at a local position under `parent`, turned at random.
void AddPine(Transform& parent, Vector3 position, float scale) {
    SceneObject& pine = SceneObject::Create("Pine", &parent);
    pine.transform().SetLocalPosition(position);
    pine.transform().SetLocalRotation(Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
    pine.transform().SetLocalScale(Vector3(scale, scale, scale));
    MeshObject("Trunk", pine.transform(), TrunkMesh(), Surface::Wood);
    MeshObject("Branches", pine.transform(), PineMesh(), Surface::Pine);
}

// ---- road shapes -----------------------------------------------------------------------------

// A bare patch in a segment's snow: a trigger box `width` across and `length` along the road,
// centred `across` to the right of the centre line at parameter t.
struct Patch {
    float t;
    float across;
    float width;
    float length;
};

// A segment's centre line, as functions of u from 0 to 1 over its length on the ground: the heading
// (degrees, + turns right), the height and the bank (roll in degrees; negative leans into a right
// turn). All three are 0 at u = 0, and the heading and height change gently at both ends, so the
// segment starts and ends level and unbanked.
struct RoadShape {
    std::string name;
    float length;
    std::function<float(float)> heading;
    std::function<float(float)> height;
    std::function<float(float)> bank;
    std::vector<Patch> patches;
};

float Flat(float) {
    return 0;
}

// Control points about every six metres, their tangents taken from the shape, so the spline follows
// it closely; the first point is the origin with a tangent along +z, the last tangent is level.
std::vector<SplinePoint> ShapePoints(const RoadShape& shape) {
    const int spans = std::max(2, static_cast<int>(std::lround(shape.length / 6)));
    constexpr int stepsPerSpan = 48;
    const int steps = spans * stepsPerSpan;
    const float du = 1.0f / static_cast<float>(spans);
    std::vector<Vector3> track(static_cast<size_t>(steps) + 1);
    double x = 0, z = 0;
    for (int s = 1; s <= steps; ++s) {
        const float mid = (static_cast<float>(s) - 0.5f) / static_cast<float>(steps);
        const double yaw = shape.heading(mid) * Mathf::Deg2Rad;
        x += std::sin(yaw) * shape.length / steps;
        z += std::cos(yaw) * shape.length / steps;
        track[static_cast<size_t>(s)] =
            Vector3(static_cast<float>(x), shape.height(static_cast<float>(s) / static_cast<float>(steps)),
                    static_cast<float>(z));
    }
    std::vector<SplinePoint> points;
    for (int k = 0; k <= spans; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(spans);
        const float yaw = shape.heading(u) * Mathf::Deg2Rad;
        float slope = 0;
        if (k > 0 && k < spans) {
            constexpr float e = 1e-3f;
            slope = (shape.height(u + e) - shape.height(u - e)) / (2 * e);
        }
        const Vector3 tangent = k == 0 ? Vector3(0, 0, shape.length * du)
                                       : Vector3(std::sin(yaw) * shape.length * du, slope * du,
                                                 std::cos(yaw) * shape.length * du);
        points.emplace_back(track[static_cast<size_t>(k * stepsPerSpan)], tangent, shape.bank(u));
    }
    return points;
}

// Snow banks along both edges of the road, their outer sides running down under the ground.
const std::vector<Vector2> kLeftBank{{-16.0f, -7.0f}, {-10.0f, -0.2f}, {-8.6f, 0.55f},
                                     {-7.2f, 0.45f},  {-6.3f, 0.15f},  {-5.95f, -0.02f}};
const std::vector<Vector2> kRightBank{{5.95f, -0.02f}, {6.3f, 0.15f},  {7.2f, 0.45f},
                                      {8.6f, 0.55f},   {10.0f, -0.2f}, {16.0f, -7.0f}};
// The slopes falling away on both sides: the course runs along a ridge.
const std::vector<Vector2> kLeftGround{{-36.0f, -17.0f}, {-22.0f, -6.0f}, {-14.0f, -2.6f}, {-9.5f, -1.6f}};
const std::vector<Vector2> kRightGround{{9.5f, -1.6f}, {14.0f, -2.6f}, {22.0f, -6.0f}, {36.0f, -17.0f}};

float GroundHeight(float across) {
    const std::vector<Vector2>& g = kRightGround;
    const float x = std::abs(across);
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
    std::shared_ptr<Mesh> leftBank, rightBank, leftGround, rightGround, lane, foulLine, ramp;
};

void BuildRoadSurface(SceneObject& root, Road& road, const RoadShape& shape, const SegmentMeshes& meshes) {
    Transform& node = root.transform();
    const Spline& spline = *road.roadSpline;

    SceneObject& snow = SceneObject::Create("Snow", &node);
    road.snowMeshFilter = &snow.AddComponent<MeshFilter>();
    snow.AddComponent<MeshRenderer>().SetSharedMaterial(SnowballLook::Get(Surface::Snow));
    snow.AddComponent<SnowFieldTint>().road = &road;

    MeshObject("BankLeft", node, meshes.leftBank, Surface::Bank);
    MeshObject("BankRight", node, meshes.rightBank, Surface::Bank);
    MeshObject("GroundLeft", node, meshes.leftGround, Surface::Ground);
    MeshObject("GroundRight", node, meshes.rightGround, Surface::Ground);

    for (const Patch& patch : shape.patches) {
        const SplineSample s = spline.GetSampleAt(patch.t);
        SceneObject& o = SceneObject::Create("BarePatch", &node);
        o.transform().SetLocalPosition(s.location + s.rotation * Vector3(patch.across, 0, 0));
        o.transform().SetLocalRotation(s.rotation);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(Vector3(patch.width, 1.2f, patch.length));
        box.SetIsTrigger(true);
    }

    // Pines on the slopes beside the road, so the speed shows.
    SceneObject& trees = SceneObject::Create("Trees", &node);
    const float length = spline.Length();
    for (float d = Random::Range(2.0f, 8.0f); d < length; d += Random::Range(7.0f, 13.0f)) {
        const SplineSample s = spline.GetSampleAt(d / length);
        const float side = Random::Value() < 0.5f ? -1.0f : 1.0f;
        const float across = side * Random::Range(13.0f, 26.0f);
        const Vector3 at = s.location + LevelFrame(s) * Vector3(across, GroundHeight(across) - 0.3f, 0);
        AddPine(trees.transform(), at, Random::Range(0.7f, 1.3f));
    }
}

SegmentMeshes MakeSegmentMeshes(const std::string& name, const Spline& spline, bool last) {
    SegmentMeshes m;
    m.leftBank = Sweep(name + " bank left", spline, kLeftBank, false);
    m.rightBank = Sweep(name + " bank right", spline, kRightBank, false);
    m.leftGround = Sweep(name + " ground left", spline, kLeftGround, true);
    m.rightGround = Sweep(name + " ground right", spline, kRightGround, true);
    if (last) {
        m.lane = Sweep(name + " lane", spline, {{-4.6f, 0.012f}, {4.6f, 0.012f}}, false,
                       SnowballCourse::LaneStart, SnowballCourse::CushionAt);
        m.foulLine = BoxMesh("Foul line", Vector3(9.2f, 0.03f, 0.3f));
        m.ramp = Sweep(name + " ramp", spline,
                       {{-SnowballCourse::RoadWidth / 2, 0}, {SnowballCourse::RoadWidth / 2, 0}}, false, 0,
                       SnowballCourse::LevelFrom + 0.02f);
    }
    return m;
}

std::shared_ptr<const AnimatorController> LightsController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>("Lights");
        c->AddParameter("Strike", AnimatorControllerParameterType::Trigger);
        auto flash = std::make_shared<AnimationClip>("Strike");
        flash->loop = true;
        for (int lamp = 0; lamp < 4; ++lamp) {
            const std::string path = "Lamp" + std::to_string(lamp) + "/Head";
            // Neighbouring lamps flash in turn.
            const float phase = lamp % 2 == 0 ? 0.0f : 0.3f;
            // The lamp's glow swings from its resting level to a flash brighter than white.
            auto part = [](Color c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; };
            for (int channel = 0; channel < 3; ++channel) {
                const float low = part(SnowballLook::LampGlow, channel);
                const float high = part(SnowballLook::LampFlash, channel);
                AnimationCurve glow;
                glow.AddKey(0, phase > 0 ? low : high);
                glow.AddKey(0.3f, phase > 0 ? high : low);
                glow.AddKey(0.6f, phase > 0 ? low : high);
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
                pulse.AddKey(0, phase > 0 ? 1.0f : 1.6f);
                pulse.AddKey(0.3f, phase > 0 ? 1.6f : 1.0f);
                pulse.AddKey(0.6f, phase > 0 ? 1.0f : 1.6f);
                flash->SetCurve(path, channel, pulse);
            }
        }
        flash->SetLength(0.6f);
        AnimatorState& idle = c->AddState("Idle");
        AnimatorState& strike = c->AddState("Strike", flash);
        idle.AddTransition(strike).AddCondition(AnimatorConditionMode::If, 0, "Strike");
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

// The bowling end of the last segment: the lane, the foul line, the pins, the lamps and the
// confetti of the result.
void BuildLane(SceneObject& root, LastRoad& road, const SegmentMeshes& meshes) {
    Transform& node = root.transform();
    const Spline& spline = *road.roadSpline;
    SceneObject& lane = SceneObject::Create("Lane", &node);
    MeshObject("Deck", lane.transform(), meshes.lane, Surface::Lane);

    // No snow on the lane.
    {
        const float length = spline.Length();
        const float from = SnowballCourse::LaneStart * length;
        const float to = length;
        const SplineSample s = spline.GetSampleAt(SnowballCourse::LaneStart);
        SceneObject& patch = SceneObject::Create("LaneClear", &lane.transform());
        patch.transform().SetLocalPosition(s.location + s.forward() * ((to - from) / 2));
        patch.transform().SetLocalRotation(s.rotation);
        auto& box = patch.AddComponent<BoxCollider>();
        box.SetSize(Vector3(SnowballCourse::RoadWidth, 1.2f, to - from + 0.5f));
        box.SetIsTrigger(true);
    }

    // What the ball rolls on if it is shot before the lane, and the lane's level floor.
    SceneObject& ramp = SceneObject::Create("RampSurface", &lane.transform());
    ramp.AddComponent<MeshCollider>().SetSharedMesh(meshes.ramp);
    {
        const SplineSample from = spline.GetSampleAt(SnowballCourse::LevelFrom);
        const SplineSample to = spline.GetSampleAt(1);
        const float length = (to.location - from.location).Magnitude();
        SceneObject& floor = SceneObject::Create("LaneFloor", &lane.transform());
        floor.transform().SetLocalPosition((from.location + to.location) / 2 - from.up * 0.5f);
        floor.transform().SetLocalRotation(from.rotation);
        floor.AddComponent<BoxCollider>().SetSize(Vector3(SnowballCourse::RoadWidth, 1, length + 1));
    }

    const SplineSample foul = spline.GetSampleAt(SnowballCourse::LaneStart);
    MeshObject("FoulLine", lane.transform(), meshes.foulLine, Surface::FoulLine,
               foul.location + foul.up * 0.015f, foul.rotation);

    const SplineSample spot = spline.GetSampleAt(SnowballCourse::HeadPinAt);
    SceneObject& pinSpot = SceneObject::Create("PinSpot", &lane.transform());
    pinSpot.transform().SetLocalPosition(spot.location);
    pinSpot.transform().SetLocalRotation(spot.rotation);
    road.pinsChecker = &SnowballPins::BuildRack(pinSpot.transform());

    // A snow cushion behind the pins stops the ball and the flying pins.
    const SplineSample back = spline.GetSampleAt(SnowballCourse::CushionAt);
    SceneObject& cushion =
        MeshObject("Cushion", lane.transform(), BoxMesh("Cushion", Vector3(12.5f, 2.6f, 1.6f)), Surface::Bank,
                   back.location + back.up * 1.3f, back.rotation);
    cushion.AddComponent<BoxCollider>().SetSize(Vector3(12.5f, 2.6f, 1.6f));

    SceneObject& lights = SceneObject::Create("Lights", &node);
    int lamp = 0;
    for (float t : {0.76f, 0.92f}) {
        const SplineSample s = spline.GetSampleAt(t);
        for (float side : {-1.0f, 1.0f}) {
            SceneObject& post = SceneObject::Create("Lamp" + std::to_string(lamp++), &lights.transform());
            post.transform().SetLocalPosition(s.location + s.rotation * Vector3(side * 7.6f, 0.4f, 0));
            post.transform().SetLocalRotation(s.rotation);
            MeshObject("Post", post.transform(),
                       BoxMesh("Post", Vector3(0.22f, 4.2f, 0.22f), Vector3(0, 2.1f, 0)), Surface::Post);
            MeshObject("Head", post.transform(), LumpMesh("Lamp", Vector3(0.45f, 0.45f, 0.45f), 0, -1),
                       Surface::Lamp, Vector3(0, 4.5f, 0));
        }
    }
    auto& animator = lights.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(LightsController());
    road.lightAnimator = &animator;

    SceneObject& effect = SceneObject::Create("ResultEffect", &node);
    effect.transform().SetLocalPosition(spot.location + spot.rotation * Vector3(0, 3, 2.5f));
    effect.transform().SetLocalRotation(spot.rotation * Quaternion::Euler(-90, 0, 0));
    const Color confetti[] = {Color(1.0f, 0.8f, 0.2f), Color(1.0f, 0.45f, 0.6f), Color(0.45f, 0.75f, 1.0f)};
    for (const Color& color : confetti) {
        SceneObject& burst = SceneObject::Create("Confetti", &effect.transform());
        auto& ps = burst.AddComponent<ParticleSystem>();
        ps.main.duration = 1.5f;
        ps.main.loop = false;
        ps.main.startLifetime = MinMaxCurve(1.6f, 2.6f);
        ps.main.startSpeed = MinMaxCurve(6.0f, 11.0f);
        ps.main.startSize = MinMaxCurve(0.12f, 0.28f);
        ps.main.startColor = color;
        ps.main.gravityModifier = 0.6f;
        ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps.emission.rateOverTime = MinMaxCurve(0.0f);
        ps.emission.bursts = {{0.0f, 40}, {0.45f, 25}};
        ps.shape.shapeType = ParticleSystemShapeType::Cone;
        ps.shape.angle = 35;
        ps.shape.radius = 1.5f;
        burst.AddComponent<ParticleSystemRenderer>();
    }
    effect.SetActive(false);
    road.resultEffect = &effect;
}

TemplateRef RoadTemplate(RoadShape shape, bool last) {
    auto points = std::make_shared<const std::vector<SplinePoint>>(ShapePoints(shape));
    auto meshes = std::make_shared<SegmentMeshes>();
    const std::string name = shape.name;
    return ObjectTemplate::Make(name, [shape = std::move(shape), points, meshes, last](SceneObject& root) {
        auto& spline = root.AddComponent<Spline>();
        spline.SetPoints(*points);
        if (!meshes->leftBank) {
            *meshes = MakeSegmentMeshes(shape.name, spline, last);
        }
        auto& tiler = root.AddComponent<SplineMeshTiler>();
        tiler.width = SnowballCourse::RoadWidth;
        tiler.uvTiling = Vector2(2, 1);
        tiler.rowSpacing = 0.5f;
        // The last segment stands its pins on a box: a convex pin resting on the edges of a triangle
        // surface creeps over.
        tiler.generateCollider = !last;
        root.AddComponent<MeshFilter>();
        root.AddComponent<MeshRenderer>().SetSharedMaterial(SnowballLook::Get(Surface::Road));
        Road& road = last ? root.AddComponent<LastRoad>() : root.AddComponent<Road>();
        road.roadSpline = &spline;
        road.roadMeshTiling = &tiler;
        BuildRoadSurface(root, road, shape, *meshes);
        if (last) {
            BuildLane(root, static_cast<LastRoad&>(road), *meshes);
        }
    });
}

std::vector<TemplateRef> MakeRoadTemplates() {
    std::vector<RoadShape> shapes;
    // A straight run down a steep slope: the speed builds.
    shapes.push_back({"RoadDownhill", 44, Flat, [](float u) { return -6 * Smooth(u); }, Flat, {}});
    // A left bend going gently down, a bare patch on its inside.
    shapes.push_back({"RoadLeftBend",
                      52,
                      [](float u) { return -40 * Smooth(u); },
                      [](float u) { return -3 * Smooth(u); },
                      Flat,
                      {{0.55f, -2.6f, 2.8f, 7.0f}}});
    // A long right turn banked into the bend.
    shapes.push_back({"RoadBankedTurn",
                      58,
                      [](float u) { return 55 * Smooth(u); },
                      [](float u) { return -4 * Smooth(u); },
                      [](float u) { return -14 * std::sin(kPi * u); },
                      {{0.3f, 3.0f, 2.4f, 5.0f}}});
    // A climb that brakes the ball, bare patches on alternate sides.
    shapes.push_back({"RoadUphill",
                      38,
                      [](float u) { return 12 * Smooth(u); },
                      [](float u) { return 2 * Smooth(u); },
                      Flat,
                      {{0.35f, -2.8f, 2.6f, 6.0f}, {0.7f, 2.8f, 2.6f, 6.0f}}});
    // A swerve to the right and back, with a slalom of bare patches.
    shapes.push_back({"RoadSwerve",
                      60,
                      [](float u) { return 28 * Humps(u, 1); },
                      [](float u) { return -2.5f * Smooth(u); },
                      Flat,
                      {{0.25f, 0.0f, 2.2f, 4.0f}, {0.5f, -3.2f, 2.2f, 4.0f}, {0.75f, 3.2f, 2.2f, 4.0f}}});
    // Bumps on the way down: short climbs between the drops.
    shapes.push_back({"RoadMoguls",
                      48,
                      [](float u) { return -18 * Smooth(u); },
                      [](float u) { return -5 * Smooth(u) + 0.9f * Humps(u, 2); },
                      Flat,
                      {}});
    std::vector<TemplateRef> templates;
    for (RoadShape& shape : shapes) {
        templates.push_back(RoadTemplate(std::move(shape), false));
    }
    return templates;
}

// ---- obstacles -------------------------------------------------------------------------------

// The root of an obstacle: its Obstacle, its bare-patch trigger and what clears the snow in it.
SceneObject& ObstacleRoot(SceneObject& root) {
    root.AddComponent<Obstacle>();
    root.AddComponent<SnowFreeArea>();
    return root;
}

std::vector<TemplateRef> MakeObstacleTemplates() {
    std::vector<TemplateRef> templates;
    // A low boulder in a ring of gravel.
    templates.push_back(ObjectTemplate::Make("Rock", [](SceneObject& root) {
        auto& patch = root.AddComponent<SphereCollider>();
        patch.SetRadius(2.0f);
        patch.SetIsTrigger(true);
        ObstacleRoot(root);
        MeshObject("Gravel", root.transform(), DiscMesh("Gravel", Vector3(2.0f, 0, 2.0f), 0.015f),
                   Surface::Gravel);
        const float size = Random::Range(0.85f, 1.15f);
        MeshObject("Stone", root.transform(),
                   LumpMesh("Stone", Vector3(1.0f * size, 0.5f * size, 0.8f * size), 0.15f, -0.05f),
                   Surface::Rock);
    }));
    // A sheet of ice across part of the road.
    templates.push_back(ObjectTemplate::Make("IcePatch", [](SceneObject& root) {
        auto& patch = root.AddComponent<BoxCollider>();
        patch.SetSize(Vector3(3.4f, 1.2f, 5.5f));
        patch.SetIsTrigger(true);
        ObstacleRoot(root);
        MeshObject("Ice", root.transform(), BoxMesh("Ice", Vector3(3.4f, 0.03f, 5.5f), Vector3(0, 0.015f, 0)),
                   Surface::Ice);
    }));
    // A fallen log lying on a swept strip.
    templates.push_back(ObjectTemplate::Make("Log", [](SceneObject& root) {
        auto& patch = root.AddComponent<BoxCollider>();
        patch.SetSize(Vector3(5.0f, 1.2f, 1.8f));
        patch.SetIsTrigger(true);
        ObstacleRoot(root);
        MeshObject("Strip", root.transform(),
                   BoxMesh("Strip", Vector3(5.0f, 0.02f, 1.8f), Vector3(0, 0.01f, 0)), Surface::Gravel);
        MeshObject("Trunk", root.transform(), LogMesh("Log", 4.4f, 0.32f), Surface::Wood,
                   Vector3(0, 0.3f, 0));
    }));
    // A tree stump in a patch of bare earth.
    templates.push_back(ObjectTemplate::Make("Stump", [](SceneObject& root) {
        auto& patch = root.AddComponent<SphereCollider>();
        patch.SetRadius(1.6f);
        patch.SetIsTrigger(true);
        ObstacleRoot(root);
        MeshObject("Earth", root.transform(), DiscMesh("Earth", Vector3(1.6f, 0, 1.6f), 0.015f),
                   Surface::Gravel);
        MeshObject("Stump", root.transform(), FrustumMesh("Stump", 0.5f, 0.0f, 0.42f, 0.55f, 9, 0.08f),
                   Surface::Wood);
    }));
    return templates;
}

// ---- scenery ---------------------------------------------------------------------------------

TemplateRef MakeSceneryTemplate() {
    // A snowy hill rising from the valley, with pines, a rocky peak or boulders on it.
    return ObjectTemplate::Make("Scenery", [](SceneObject& root) {
        Transform& node = root.transform();
        const float radius = Random::Range(8.0f, 14.0f);
        MeshObject("Hill", node, FrustumMesh("Hill", radius + 20, -45, radius, 0, 12, 0.1f), Surface::Ground);
        const int kind = Random::Range(0, 3);
        if (kind == 1) {
            const float height = Random::Range(16.0f, 30.0f);
            MeshObject("Peak", node, FrustumMesh("Peak", radius * 0.9f, 0, 0, height, 9, 0.15f),
                       Surface::Cliff);
            MeshObject("Cap", node,
                       FrustumMesh("Cap", radius * 0.34f, height * 0.62f, 0, height + 0.3f, 9, 0.1f),
                       Surface::Snow);
        } else if (kind == 2) {
            for (int i = 0; i < 3; ++i) {
                const Vector3 at(Random::Range(-0.6f, 0.6f) * radius, 0, Random::Range(-0.6f, 0.6f) * radius);
                const float size = Random::Range(1.5f, 3.5f);
                MeshObject("Boulder", node,
                           LumpMesh("Boulder", Vector3(size, size * 0.7f, size), 0.2f, -0.2f), Surface::Rock,
                           at);
            }
            AddPine(node,
                    Vector3(Random::Range(-0.5f, 0.5f) * radius, 0, Random::Range(-0.5f, 0.5f) * radius),
                    Random::Range(1.0f, 1.6f));
        } else {
            const int count = Random::Range(3, 7);
            for (int i = 0; i < count; ++i) {
                const Vector3 at(Random::Range(-0.7f, 0.7f) * radius, 0, Random::Range(-0.7f, 0.7f) * radius);
                AddPine(node, at, Random::Range(1.0f, 1.9f));
            }
        }
    });
}

} // namespace

TemplateRef SnowballCourse::StartRoadTemplate() {
    // A level straight to get going; the ball starts at its middle.
    static const TemplateRef t = RoadTemplate({"RoadStart", 30, Flat, Flat, Flat, {}}, false);
    return t;
}

TemplateRef SnowballCourse::LastRoadTemplate() {
    // A steep drop to build speed for the shot, then the level lane with the pins.
    static const TemplateRef t =
        RoadTemplate({"RoadLast",
                      72,
                      Flat,
                      [](float u) { return -4.5f * SmoothBetween(u, 0.04f, LevelFrom - 0.06f); },
                      Flat,
                      {}},
                     true);
    return t;
}

const std::vector<TemplateRef>& SnowballCourse::RoadTemplates() {
    static const std::vector<TemplateRef> templates = MakeRoadTemplates();
    return templates;
}

const std::vector<TemplateRef>& SnowballCourse::ObstacleTemplates() {
    static const std::vector<TemplateRef> templates = MakeObstacleTemplates();
    return templates;
}

TemplateRef SnowballCourse::SceneryTemplate() {
    static const TemplateRef t = MakeSceneryTemplate();
    return t;
}

void SnowballCourse::Register(RoadManager& roadManager) {
    roadManager.startRoadTemplate = StartRoadTemplate();
    roadManager.lastRoadTemplate = LastRoadTemplate();
    roadManager.roadTemplateArray = RoadTemplates();
    roadManager.obstacleTemplateArray = ObstacleTemplates();
    roadManager.backgroundObjectTemplate = SceneryTemplate();
    // The course keeps scenery RoadManager::SceneryClearance from every collider, the road's own
    // surface included: it stands beyond that, on the far side of the valley.
    roadManager.backgroundObjectDistanceMin = SceneryDistanceMin;
    roadManager.backgroundObjectDistanceMax = SceneryDistanceMax;
}

} // namespace pelto
