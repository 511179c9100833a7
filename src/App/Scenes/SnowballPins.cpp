#include "App/Scenes/SnowballPins.h"

#include "App/Scenes/MeshBuilder.h"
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

// A bowling pin's outline, base to crown, in shares of its height.
constexpr Ring kProfile[] = {{0.000f, 0.068f}, {0.030f, 0.095f}, {0.100f, 0.135f}, {0.200f, 0.156f},
                             {0.280f, 0.159f}, {0.360f, 0.150f}, {0.450f, 0.124f}, {0.540f, 0.090f},
                             {0.620f, 0.064f}, {0.690f, 0.062f}, {0.770f, 0.072f}, {0.850f, 0.076f},
                             {0.910f, 0.068f}, {0.960f, 0.048f}, {0.990f, 0.022f}};
constexpr float kStripeLow = 0.64f;
constexpr float kStripeHigh = 0.71f;

// Rings of `segments` vertices turned about y, closed by a flat base and a pointed crown; wound so the
// faces look outward.
std::shared_ptr<Mesh> Lathe(const char* name, std::span<const Ring> rings, int segments, bool closed) {
    MeshBuilder builder;
    std::vector<Vector3>& vertices = builder.vertices;
    std::vector<int>& triangles = builder.triangles;
    for (const Ring& ring : rings) {
        for (int k = 0; k < segments; ++k) {
            const float a =
                2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
            vertices.emplace_back(ring.radius * SnowballPins::PinHeight * std::cos(a),
                                  ring.height * SnowballPins::PinHeight,
                                  ring.radius * SnowballPins::PinHeight * std::sin(a));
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
        vertices.emplace_back(0.0f, rings.front().height * SnowballPins::PinHeight, 0.0f);
        for (int k = 0; k < segments; ++k) {
            triangles.insert(triangles.end(), {centre, base + k, base + (k + 1) % segments});
        }
        const int crown = static_cast<int>(vertices.size());
        vertices.emplace_back(0.0f, SnowballPins::PinHeight, 0.0f);
        const int top = (ringCount - 1) * segments;
        for (int k = 0; k < segments; ++k) {
            triangles.insert(triangles.end(), {crown, top + (k + 1) % segments, top + k});
        }
    }
    return builder.Build(name);
}

// The outline's radius at a share of the height.
float RadiusAt(float height) {
    for (size_t i = 0; i + 1 < std::size(kProfile); ++i) {
        const Ring& lo = kProfile[i];
        const Ring& hi = kProfile[i + 1];
        if (height <= hi.height) {
            return lo.radius + (hi.radius - lo.radius) * (height - lo.height) / (hi.height - lo.height);
        }
    }
    return kProfile[std::size(kProfile) - 1].radius;
}

float MaxRadius() {
    float r = 0;
    for (const Ring& ring : kProfile) {
        r = std::max(r, ring.radius);
    }
    return r * SnowballPins::PinHeight;
}

constexpr float kRowDepth = 0.8660254f; // rows of an equilateral triangle

// The pin's solid body: a flat square foot it stands on, and two capsules for the belly and the
// head. Round shapes keep the contacts of pins lying on the lane and on each other steady, so they
// settle instead of rocking; a pin tilted past about ten degrees is beyond its foot and falls, and
// one lying down rests on its belly and its head as a real pin does.
void AddBody(SceneObject& pin) {
    const float h = SnowballPins::PinHeight;
    auto& foot = pin.AddComponent<BoxCollider>();
    foot.SetSize(Vector3(0.13f, 0.1f, 0.13f) * h);
    foot.SetCenter(Vector3(0, 0.05f, 0) * h);
    auto& belly = pin.AddComponent<CapsuleCollider>();
    belly.SetRadius(0.15f * h);
    belly.SetHeight(0.45f * h);
    belly.SetCenter(Vector3(0, 0.275f, 0) * h);
    auto& head = pin.AddComponent<CapsuleCollider>();
    head.SetRadius(0.0725f * h);
    head.SetHeight(0.45f * h);
    head.SetCenter(Vector3(0, 0.775f, 0) * h);
}

} // namespace

float SnowballPins::RackWidth() {
    return 3 * PinSpacing + 2 * MaxRadius();
}

float SnowballPins::RackDepth() {
    return 3 * PinSpacing * kRowDepth + 2 * MaxRadius();
}

const std::shared_ptr<Mesh>& SnowballPins::PinMesh() {
    static const std::shared_ptr<Mesh> mesh = Lathe("Pin", kProfile, 20, true);
    return mesh;
}

const std::shared_ptr<Mesh>& SnowballPins::StripeMesh() {
    // A hair outside the body so it is drawn over it.
    static const std::shared_ptr<Mesh> mesh = [] {
        std::vector<Ring> rings;
        for (int i = 0; i <= 3; ++i) {
            const float h = kStripeLow + (kStripeHigh - kStripeLow) * static_cast<float>(i) / 3;
            rings.push_back({h, RadiusAt(h) * 1.03f});
        }
        return Lathe("PinStripe", rings, 20, false);
    }();
    return mesh;
}

PinsChecker& SnowballPins::BuildRack(Transform& parent) {
    ConstructionScope scope(parent.engine());
    SceneObject& rack = SceneObject::Create("Pins", &parent);
    // The checker stands at the middle of the rack on the lane: the camera turns toward it, and a pin
    // more than a unit below it has left the lane.
    const float middleZ = 2 * PinSpacing * kRowDepth;
    rack.transform().SetLocalPosition(Vector3(0, 0, middleZ));
    rack.transform().SetLocalRotation(Quaternion::Identity());
    PinsChecker& checker = rack.AddComponent<PinsChecker>();
    checker.stopSpeed = StopSpeed;
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i <= row; ++i) {
            const int number = static_cast<int>(checker.pinArray.size()) + 1;
            SceneObject& pin = SceneObject::Create("Pin" + std::to_string(number), &rack.transform());
            const float x = (static_cast<float>(i) - static_cast<float>(row) * 0.5f) * PinSpacing;
            const float z = static_cast<float>(row) * PinSpacing * kRowDepth - middleZ;
            pin.transform().SetLocalPosition(Vector3(x, 0, z));
            pin.transform().SetLocalRotation(Quaternion::Identity());
            pin.AddComponent<MeshFilter>().sharedMesh = PinMesh();
            pin.AddComponent<MeshRenderer>().SetSharedMaterial(SnowballLook::Get(SnowballLook::Surface::Pin));
            AddBody(pin);
            auto& body = pin.AddComponent<Rigidbody>();
            body.SetMass(PinMass);
            // Enough damping that a pin rolling on its side stops within a few seconds.
            body.SetDrag(0.2f);
            body.SetAngularDrag(3.0f);
            pin.AddComponent<Pin>()._rigidbody = &body;
            SceneObject& stripe = SceneObject::Create("Stripe", &pin.transform());
            stripe.AddComponent<MeshFilter>().sharedMesh = StripeMesh();
            stripe.AddComponent<MeshRenderer>().SetSharedMaterial(
                SnowballLook::Get(SnowballLook::Surface::PinStripe));
            checker.pinArray.emplace_back(&body);
        }
    }
    return checker;
}

} // namespace pelto
