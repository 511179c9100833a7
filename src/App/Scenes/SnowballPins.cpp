#include "App/Scenes/SnowballPins.h"

#include "App/Scenes/ContentCache.h"
#include "App/Scenes/MeshBuilder.h"
#include "App/Scenes/SnowballContent.h"
#include "App/Scenes/SnowballLook.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Snowball/Pin.h"
#include "Game/Snowball/PinsChecker.h"

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace pelto {

namespace {

struct Ring {
    float height; // share of the pin's height
    float radius; // share of the pin's height
};

// Rings of `segments` vertices turned about y, closed by a flat base and a pointed crown; wound so the
// faces look outward.
std::shared_ptr<Mesh> Lathe(const char* name, const std::vector<Ring>& rings, int segments, bool closed,
                            float pinHeight) {
    MeshBuilder builder;
    std::vector<Vector3>& vertices = builder.vertices;
    std::vector<int>& triangles = builder.triangles;
    for (const Ring& ring : rings) {
        for (int k = 0; k < segments; ++k) {
            const float a =
                2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
            vertices.emplace_back(ring.radius * pinHeight * std::cos(a), ring.height * pinHeight,
                                  ring.radius * pinHeight * std::sin(a));
        }
    }
    const int ringCount = static_cast<int>(rings.size());
    for (int r = 0; r + 1 < ringCount; ++r) {
        for (int k = 0; k < segments; ++k) {
            const int a = r * segments + k;
            const int b = r * segments + (k + 1) % segments;
            const int c = a + segments;
            const int d = b + segments;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    }
    if (closed) {
        // The base gets its own ring so its edge stays sharp.
        const int base = static_cast<int>(vertices.size());
        for (int k = 0; k < segments; ++k) {
            vertices.push_back(vertices[static_cast<size_t>(k)]);
        }
        const int centre = static_cast<int>(vertices.size());
        vertices.emplace_back(0.0f, rings.front().height * pinHeight, 0.0f);
        for (int k = 0; k < segments; ++k) {
            triangles.insert(triangles.end(), {centre, base + k, base + (k + 1) % segments});
        }
        const int crown = static_cast<int>(vertices.size());
        vertices.emplace_back(0.0f, pinHeight, 0.0f);
        const int top = (ringCount - 1) * segments;
        for (int k = 0; k < segments; ++k) {
            triangles.insert(triangles.end(), {crown, top + (k + 1) % segments, top + k});
        }
    }
    return builder.Build(name);
}

// A bowling pin's outline, base to crown, in shares of its height.
std::vector<Ring> Profile(const SnowballContent& content) {
    std::vector<Ring> rings;
    for (const Vector2& p : content.course.pins.profile) {
        rings.push_back({p.x, p.y});
    }
    return rings;
}

// The outline's radius at a share of the height.
float RadiusAt(const std::vector<Ring>& profile, float height) {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Ring& lo = profile[i];
        const Ring& hi = profile[i + 1];
        if (height <= hi.height) {
            return lo.radius + (hi.radius - lo.radius) * (height - lo.height) / (hi.height - lo.height);
        }
    }
    return profile.back().radius;
}

float MaxRadius(const SnowballContent& content) {
    float r = 0;
    for (const Vector2& ring : content.course.pins.profile) {
        r = std::max(r, ring.y);
    }
    return r * content.course.pins.height;
}

// Four rows make the ten pins of a strike.
constexpr int kRows = 4;
static_assert(kRows * (kRows + 1) / 2 == PinsChecker::StrikeCount);

// The pin's solid body: a flat square foot it stands on, and two capsules for the belly and the
// head. Round shapes keep the contacts of pins lying on the lane and on each other steady, so they
// settle instead of rocking; a pin tilted past about ten degrees is beyond its foot and falls, and
// one lying down rests on its belly and its head as a real pin does.
void AddBody(const SnowballContent& content, SceneObject& pin) {
    const auto& p = content.course.pins;
    const float h = p.height;
    auto& foot = pin.AddComponent<BoxCollider>();
    foot.SetSize(p.footSize * h);
    foot.SetCenter(Vector3(0, p.footCentre, 0) * h);
    auto& belly = pin.AddComponent<CapsuleCollider>();
    belly.SetRadius(p.bellyRadius * h);
    belly.SetHeight(p.bellyHeight * h);
    belly.SetCenter(Vector3(0, p.bellyCentre, 0) * h);
    auto& head = pin.AddComponent<CapsuleCollider>();
    head.SetRadius(p.headRadius * h);
    head.SetHeight(p.headHeight * h);
    head.SetCenter(Vector3(0, p.headCentre, 0) * h);
}

struct PinMeshes {
    std::shared_ptr<Mesh> pin, stripe;
};

const PinMeshes& Meshes(const SnowballContent& content) {
    static ContentCache<PinMeshes> cache;
    return cache.Get(content, [&] {
        const auto& p = content.course.pins;
        const std::vector<Ring> profile = Profile(content);
        PinMeshes m;
        m.pin = Lathe("Pin", profile, p.segments, true, p.height);
        // A hair outside the body so it is drawn over it.
        std::vector<Ring> rings;
        for (int i = 0; i <= 3; ++i) {
            const float h = p.stripeLow + (p.stripeHigh - p.stripeLow) * static_cast<float>(i) / 3;
            rings.push_back({h, RadiusAt(profile, h) * p.stripeOutset});
        }
        m.stripe = Lathe("PinStripe", rings, p.segments, false, p.height);
        return m;
    });
}

} // namespace

float SnowballPins::RackWidth(const SnowballContent& content) {
    const auto& p = content.course.pins;
    return (kRows - 1) * p.spacing + 2 * MaxRadius(content);
}

float SnowballPins::RackDepth(const SnowballContent& content) {
    const auto& p = content.course.pins;
    return (kRows - 1) * p.spacing * p.rowDepth + 2 * MaxRadius(content);
}

std::shared_ptr<Mesh> SnowballPins::PinMesh(const SnowballContent& content) {
    return Meshes(content).pin;
}

std::shared_ptr<Mesh> SnowballPins::StripeMesh(const SnowballContent& content) {
    return Meshes(content).stripe;
}

PinsChecker& SnowballPins::BuildRack(const SnowballContent& content, Transform& parent) {
    const auto& p = content.course.pins;
    ConstructionScope scope(parent.engine());
    SceneObject& rack = SceneObject::Create("Pins", &parent);
    // The checker stands at the middle of the rack on the lane: the camera turns toward it, and a pin
    // more than a unit below it has left the lane.
    const float middleZ = 2 * p.spacing * p.rowDepth;
    rack.transform().SetLocalPosition(Vector3(0, 0, middleZ));
    rack.transform().SetLocalRotation(Quaternion::Identity());
    PinsChecker& checker = rack.AddComponent<PinsChecker>();
    checker.stopSpeed = p.stopSpeed;
    for (int row = 0; row < kRows; ++row) {
        for (int i = 0; i <= row; ++i) {
            const int number = static_cast<int>(checker.pinArray.size()) + 1;
            SceneObject& pin = SceneObject::Create("Pin" + std::to_string(number), &rack.transform());
            const float x = (static_cast<float>(i) - static_cast<float>(row) * 0.5f) * p.spacing;
            const float z = static_cast<float>(row) * p.spacing * p.rowDepth - middleZ;
            pin.transform().SetLocalPosition(Vector3(x, 0, z));
            pin.transform().SetLocalRotation(Quaternion::Identity());
            pin.AddComponent<MeshFilter>().sharedMesh = PinMesh(content);
            pin.AddComponent<MeshRenderer>().SetSharedMaterial(
                SnowballLook::Get(content, SnowballLook::Surface::Pin));
            AddBody(content, pin);
            auto& body = pin.AddComponent<Rigidbody>();
            body.SetMass(p.mass);
            // Enough damping that a pin rolling on its side stops within a few seconds.
            body.SetDrag(p.drag);
            body.SetAngularDrag(p.angularDrag);
            pin.AddComponent<Pin>()._rigidbody = &body;
            SceneObject& stripe = SceneObject::Create("Stripe", &pin.transform());
            stripe.AddComponent<MeshFilter>().sharedMesh = StripeMesh(content);
            stripe.AddComponent<MeshRenderer>().SetSharedMaterial(
                SnowballLook::Get(content, SnowballLook::Surface::PinStripe));
            checker.pinArray.emplace_back(&body);
        }
    }
    return checker;
}

} // namespace pelto
