/*
 * Builds the objects, meshes and pin layouts that physics tests share. The builders create scene
 * objects through SceneObject::Create and hand back references or plain pointers, so callers can
 * adjust them but do not own them. Box and Floor add only a collider, while Ball and Pin also add
 * a Rigidbody and so move when the world is stepped. The mesh makers only produce geometry, which
 * a MeshCollider then takes.
 */
#pragma once

#include "Engine/Core/Layers.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"
#include "Support/EngineFixture.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace pelto::test {

// A headless engine with small scene builders for physics play tests. The layer names are
// process-wide, so each test leaves them as it found them (the collision matrix goes with the engine).
class PhysicsFixture : public EngineFixture {
protected:
    // gtest runs this even after a failed ASSERT, so names cannot leak into the next test. Every
    // layer from FirstGameLayer up is blanked, whether or not the test defined it, and the lower
    // ones are left alone.
    void TearDown() override {
        EngineFixture::TearDown();
        for (int i = Layers::FirstGameLayer; i < Layers::Count; ++i) {
            Layers::Define(i, "");
        }
    }

    PhysicsWorld& World() { return PhysicsWorld::Of(E()); }

    // The position is the centre and the size is the full edge length: size 1 at z = 5 spans 4.5
    // to 5.5.
    static SceneObject& Box(const std::string& name, Vector3 position, Vector3 size) {
        auto& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }

    static SceneObject& Ball(const std::string& name, Vector3 position, float radius, float mass = 1) {
        auto& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        o.AddComponent<Rigidbody>().SetMass(mass);
        return o;
    }

    // A flat floor whose top face is y = 0.
    static SceneObject& Floor(float halfSize = 20) {
        // The box is 1 high and centred at -0.5, which puts its top at 0. A halfSize of 20 makes
        // it 40 by 40.
        return Box("Floor", Vector3(0, -0.5f, 0), Vector3(2 * halfSize, 1, 2 * halfSize));
    }

    // A lathed bowling pin 0.38 high standing on y = 0: 10 rings of 16 vertices.
    static std::shared_ptr<Mesh> PinMesh() {
        // Each pair is a height and the radius there, from the base up.
        const float profile[10][2] = {{0.0f, 0.026f},  {0.02f, 0.042f}, {0.06f, 0.058f}, {0.1f, 0.06f},
                                      {0.15f, 0.052f}, {0.2f, 0.034f},  {0.24f, 0.022f}, {0.29f, 0.027f},
                                      {0.34f, 0.028f}, {0.38f, 0.012f}};
        std::vector<Vector3> vertices;
        for (const auto& ring : profile) {
            for (int k = 0; k < 16; ++k) {
                float a = 2 * std::numbers::pi_v<float> * k / 16;
                vertices.emplace_back(ring[1] * std::cos(a), ring[0], ring[1] * std::sin(a));
            }
        }
        std::vector<int> triangles;
        for (int r = 0; r + 1 < 10; ++r) {
            for (int k = 0; k < 16; ++k) {
                // a and b are neighbours on one ring, c and d the vertices above them. The modulo
                // closes the ring: for r = 0 and k = 15 they are 15, 0, 31 and 16. Both triangles
                // wind to face outwards, and the 9 bands give 288 in all.
                int a = r * 16 + k, b = r * 16 + (k + 1) % 16, c = a + 16, d = b + 16;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        }
        auto mesh = std::make_shared<Mesh>("Pin");
        mesh->SetVertices(std::move(vertices));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }

    // An egg-shaped ball of 10 rings of 16 vertices, every one of them on its hull.
    static std::shared_ptr<Mesh> EggMesh() {
        std::vector<Vector3> vertices;
        for (int r = 0; r < 10; ++r) {
            // The half step keeps rings off the poles: latitudes run from -81 to 81 degrees, 18
            // apart. A ring at a pole would collapse its 16 vertices into one point.
            float lat = std::numbers::pi_v<float> * (r + 0.5f) / 10 - std::numbers::pi_v<float> / 2;
            for (int k = 0; k < 16; ++k) {
                // Odd rings are turned by half a vertex gap, 11.25 degrees, so vertices are
                // staggered between rings.
                float lon = 2 * std::numbers::pi_v<float> * (k + 0.5f * (r % 2)) / 16;
                vertices.emplace_back(0.5f * std::cos(lat) * std::cos(lon), 0.45f * std::sin(lat),
                                      0.55f * std::cos(lat) * std::sin(lon));
            }
        }
        // No triangles are set, so the mesh is only a point cloud for a convex collider to wrap.
        auto mesh = std::make_shared<Mesh>("Egg");
        mesh->SetVertices(std::move(vertices));
        return mesh;
    }

    static SceneObject& Pin(const std::string& name, Vector3 position, const std::shared_ptr<Mesh>& mesh) {
        auto& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        auto& collider = o.AddComponent<MeshCollider>();
        collider.SetConvex(true);
        collider.SetSharedMesh(mesh);
        // Added after the collider, so the centre of mass read below can reflect the hull. Its
        // height is kept and only x and z are zeroed.
        auto& body = o.AddComponent<Rigidbody>();
        body.SetMass(1.5f);
        // Balanced on its vertical axis, as the game's pins are.
        body.SetCenterOfMass(Vector3(0, body.centerOfMass().y, 0));
        return o;
    }

    // Ten pins in the usual triangle, head pin at `head`, rows going +z.
    static std::vector<SceneObject*> Rack(Vector3 head) {
        // All ten pins share this one mesh.
        auto mesh = PinMesh();
        std::vector<SceneObject*> pins;
        const float spacing = 0.3048f;
        for (int row = 0; row < 4; ++row) {
            for (int i = 0; i <= row; ++i) {
                float x = (i - row * 0.5f) * spacing;
                // 0.866 is about sqrt(3) / 2, the height of an equilateral triangle with side 1,
                // so touching neighbours in adjacent rows are also one spacing apart. In row 1, x
                // is -0.1524 or 0.1524 and z about 0.264.
                float z = row * spacing * 0.866f;
                pins.push_back(&Pin("Pin" + std::to_string(pins.size()), head + Vector3(x, 0, z), mesh));
            }
        }
        return pins;
    }

    // Counts pins whose own up axis leans at least this many degrees from vertical. A pin that
    // slid but stayed upright is not counted.
    static int Tilted(const std::vector<SceneObject*>& pins, float degrees = 10) {
        int n = 0;
        for (SceneObject* p : pins) {
            n += Vector3::Angle(p->transform().up(), Vector3::Up()) >= degrees;
        }
        return n;
    }
};

} // namespace pelto::test
