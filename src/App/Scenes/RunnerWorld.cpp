/*
 * Builds the runner's surroundings and the templates its stage is laid out from, taking shapes,
 * colours and sizes from the kit's content. Build puts the light, camera, scenery, floor, chest
 * and effects into the scene and returns pointers to the parts others must reach. Fill comes after
 * it: it passes the scaler and the chest's text from those parts to the StageManager, together
 * with templates for the player and the obstacles. Meshes are made before a template's lambda and
 * captured by it, so the objects it fills share them, and the captured kit keeps the content
 * alive.
 */
#include "App/Scenes/RunnerWorld.h"

#include "App/Scenes/RunnerMeshes.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorConditionMode.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Animation/AnimatorControllerParameterType.h"
#include "Engine/Animation/AnimatorState.h"
#include "Engine/Animation/AnimatorStateTransition.h"
#include "Engine/Cameras/CameraBrain.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Particles/ParticleSystemRenderer.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Render/WorldText.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/ObstacleAfterGoal.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/ObstacleGroup.h"
#include "Game/Runner/ObstacleGroupS.h"
#include "Game/Runner/ObstacleSingle.h"
#include "Game/Runner/ObstacleWall.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/StageScaler.h"
#include "Lib/Effects/OutlineFilter.h"
#include "Lib/Effects/ParticleDestroyer.h"
#include "Lib/Effects/PolyWave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pelto {

namespace {

using Content = RunnerContent;
using Kit = RunnerFighters::Kit;
using KitPtr = std::shared_ptr<const Kit>;

// Where the rainbow road's k-th target stands past the goal's trigger, as the stage places them.
constexpr float AfterGoalStart = 11;
constexpr float AfterGoalSpacing = 6;
// With k running from 0 to 9 the targets stand 11, 17 and so on up to 11 + 6 * 9 = 65 past the
// trigger. The stage's length must leave room for that.
constexpr int AfterGoalCount = 10;
// The goal's door stands this far past its trigger: the player walks up to it, then kicks it open.
constexpr float DoorDepth = 3.2f;

// A repeatable number in [0, 1) for scenery placement (never the engine's random source, so the
// scenery leaves a run's draws alone).
float Hash(uint32_t n) {
    // The same n gives the same result; the multiplications wrap, which is well defined for
    // unsigned values. Only the low 24 bits are kept, because a float holds them exactly: the
    // largest, 0xFFFFFF, divided by 0x1000000 stays just below 1, so callers may scale the result
    // to an index.
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Blends alpha along with the colour. t is not clamped: 0 gives a, 1 gives b, and 0.25 gives three
// parts a to one part b.
Color Mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

std::shared_ptr<Material> Lit(const std::string& name) {
    return std::make_shared<Material>(ShaderKind::Lit, name);
}

// Gives the object something to draw but no collider; callers that need one add it themselves, as
// the wall's blocks and the ground do. Mesh and material are held by shared pointer, so one pair
// can serve many objects.
SceneObject& Solid(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material) {
    SceneObject& o = SceneObject::Create(name, parent);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

// Bands across the strip, with coloured edges along both sides; repeated along it by the scaler.
std::shared_ptr<Texture2D> FloorTexture(const Content::Palette& p) {
    constexpr int W = 64, H = 64;
    auto texture = std::make_shared<Texture2D>(W, H);
    texture->name = "floor";
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Measured at the pixel's centre, which makes the two sides symmetrical: columns 0 to
            // 3 and 60 to 63 get the edge colour, while 4, 5, 58 and 59 get the paler line beside
            // it.
            const float u = (static_cast<float>(x) + 0.5f) / W;
            Color c = y < H / 2 ? p.floorLight : p.floorDark;
            // The outer edge is tested first, since its pixels would pass the wider test below as
            // well.
            if (u < 0.07f || u > 0.93f) {
                c = p.floorEdge;
            } else if (u < 0.09f || u > 0.91f) {
                c = Mix(p.floorEdge, Color::White(), 0.6f);
            }
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

// The scaler places the chest a little past the length it stretches the strip to; the strip runs on
// past that by a share of its length, so the chest and the player opening it stand on it, not on grass.
constexpr float FloorOverhang = 0.1f;

// Top at y = 0, one unit long from -0.5 plus the overhang (the scaler stretches it), sides a shade
// darker. The texture runs on at the same rate over the overhang.
std::shared_ptr<Mesh> FloorMesh(const Content& content) {
    const Content::Course& c = content.course;
    // Length 1.1 centred on 0.05 runs from -0.5 to 0.6, so the whole overhang lies at the far end
    // and the near end stays put. The deck's collider in Build repeats these numbers and must
    // change with them.
    const float length = 1 + FloorOverhang;
    const float middle = FloorOverhang * 0.5f;
    RunnerMeshes m;
    m.Quad(Vector3(0, 0, middle), Vector2(c.floorWidth, length), Color::White(), length);
    // The box's top lies 0.001 under the textured quad; at the same height the two surfaces would
    // flicker through each other.
    m.Box(Vector3(0, -c.floorThickness * 0.5f - 0.001f, middle),
          Vector3(c.floorWidth, c.floorThickness, length),
          Mix(content.palette.floorEdge, Color(0, 0, 0, 1), 0.15f));
    return m.Build("Floor");
}

// Makes one burst of particles in several colours, with a particle system for each colour. The
// first sits on the root and the others on child objects. The vectors hold ranges, from x to y.
// The lambda copies its arguments, because the template outlives this call.
TemplateRef Effect(const std::string& name, std::vector<Color> colors, int count, Vector2 speed, Vector2 size,
                   Vector2 life, float gravity, float radius) {
    return ObjectTemplate::Make(name, [=](SceneObject& root) {
        for (size_t i = 0; i < colors.size(); ++i) {
            SceneObject& part = i == 0 ? root : SceneObject::Create("Part", &root.transform());
            auto& ps = part.AddComponent<ParticleSystem>();
            ps.main.duration = 0.2f;
            ps.main.loop = false;
            ps.main.startLifetime = MinMaxCurve(life.x, life.y);
            ps.main.startSpeed = MinMaxCurve(speed.x, speed.y);
            ps.main.startSize = MinMaxCurve(size.x, size.y);
            ps.main.startColor = colors[i];
            ps.main.gravityModifier = gravity;
            ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
            ps.emission.rateOverTime = MinMaxCurve(0.0f);
            // One burst at the start, with the steady rate set to zero above. The count applies to
            // each colour, so an effect with two colours and a count of 26 throws 52 particles.
            ps.emission.bursts = {ParticleSystem::Burst{0, count}};
            ps.shape.shapeType = ParticleSystemShapeType::Sphere;
            ps.shape.radius = radius;
            part.AddComponent<ParticleSystemRenderer>();
        }
        root.AddComponent<ParticleDestroyer>();
    });
}

// The palette's confetti must not be empty, since its first and last colours are read for the
// kick. Names and order here match EffectNames(), so a change to one list belongs in the other
// too.
std::vector<TemplateRef> Effects(const Content::Palette& p) {
    const Color white = Color::White();
    return {
        Effect("Pt_weaponChange", {p.change, white}, 26, {1.2f, 2.6f}, {0.08f, 0.16f}, {0.35f, 0.6f}, -0.3f,
               0.45f),
        Effect("Pt_Hit_player", {p.hit, white}, 18, {2, 4}, {0.06f, 0.13f}, {0.25f, 0.45f}, 0.6f, 0.15f),
        Effect("Pt_Hit_enemy", {p.spark, p.hit, white}, 16, {3, 5.5f}, {0.07f, 0.15f}, {0.3f, 0.5f}, 0.8f,
               0.2f),
        Effect("Pt_Hit_NotEffect", {p.dust, white}, 14, {1.5f, 3}, {0.05f, 0.1f}, {0.2f, 0.4f}, 0.4f, 0.1f),
        Effect("pt_Kick", {p.kick, p.confetti.front(), p.confetti.back(), white}, 30, {3, 7}, {0.1f, 0.2f},
               {0.5f, 0.9f}, 0.9f, 0.35f),
    };
}

// The groups, the wall, the goal and the targets after it share this one trigger size and lift, so
// a change in the course's values moves the moment the player sets off each of them.
BoxCollider& Trigger(SceneObject& root, const Content::Course& c) {
    BoxCollider& trigger = root.AddComponent<BoxCollider>();
    trigger.SetSize(c.trigger);
    trigger.SetCenter(Vector3(0, c.triggerLift, 0));
    trigger.SetIsTrigger(true);
    return trigger;
}

// An enemy group: ObstacleSingle, ObstacleGroup or ObstacleGroupS, manned as the content says.
template <class T>
TemplateRef Group(const char* name, const KitPtr& kit, const std::vector<Content::EnemySpot>& spots) {
    // The spots are copied into the lambda, and the kit is held by shared pointer because the
    // enemies are built from it whenever the template is filled in.
    return ObjectTemplate::Make(name, [kit, spots](SceneObject& root) {
        root.AddComponent<T>();
        Trigger(root, kit->content->course);
        for (const Content::EnemySpot& spot : spots) {
            RunnerFighters::BuildEnemy(root.transform(), *kit, spot);
        }
    });
}

TemplateRef WallTemplate(const KitPtr& kit) {
    const Content& content = *kit->content;
    const Content::Course& c = content.course;
    RunnerMeshes m;
    // The block is 2% smaller than its cell, which leaves a thin gap around it. The mortar box
    // below spans the cell's full width but only 0.9 of its height and depth, so it shows in the
    // upright joints between neighbours and stays hidden inside the block elsewhere.
    m.Box(Vector3(), c.block * 0.98f, content.palette.wallBlock);
    m.Box(Vector3(0, 0, 0), Vector3(c.block.x, c.block.y * 0.9f, c.block.z * 0.9f) * 1.0f,
          content.palette.wallMortar);
    auto block = m.Build("WallBlock");
    auto lightBlock = Lit("wall");
    auto darkBlock = Lit("wallDark");
    darkBlock->SetColorValue(Color(0.9f, 0.88f, 0.86f, 1));
    return ObjectTemplate::Make("Wall", [kit, block, lightBlock, darkBlock](SceneObject& root) {
        const Content::Course& c = kit->content->course;
        ObstacleWall& wall = root.AddComponent<ObstacleWall>();
        Trigger(root, c);
        for (const Content::EnemySpot& spot : c.wall) {
            RunnerFighters::BuildEnemy(root.transform(), *kit, spot);
        }
        const float width = c.block.x * static_cast<float>(c.wallColumns);
        for (int row = 0; row < c.wallRows; ++row) {
            // Every other course is set off by half a block, as bricks are laid.
            const float shift = (row % 2) * c.block.x * 0.5f - c.block.x * 0.25f;
            for (int col = 0; col < c.wallColumns; ++col) {
                // The shift is a quarter block to the left on even rows and to the right on odd
                // ones, which keeps the staggered wall centred. With 4 columns of blocks 1 wide,
                // row 0 starts at -2 + 0.5 - 0.25 = -1.75 and row 1 at -1.25.
                const float x = -width * 0.5f + c.block.x * (static_cast<float>(col) + 0.5f) + shift;
                SceneObject& piece =
                    Solid("Block", &root.transform(), block, (row + col) % 2 ? darkBlock : lightBlock);
                piece.transform().SetLocalPosition(
                    Vector3(x, c.block.y * (static_cast<float>(row) + 0.5f), c.wallAt));
                // The collider fills the whole cell, not just the slightly smaller block that is
                // drawn, so neighbours in a row meet without a gap.
                piece.AddComponent<BoxCollider>().SetSize(c.block);
                Rigidbody& body = piece.AddComponent<Rigidbody>();
                body.SetMass(1.5f);
                // Kinematic bodies ignore gravity and pushes, so the wall stands still until this
                // is switched off. The bodies are listed for ObstacleWall row by row from the
                // bottom.
                body.SetIsKinematic(true);
                wall.walls.emplace_back(body);
            }
        }
    });
}

// The tilt is applied first, about the label's own x axis, and the half turn after it. A tilt of 0
// leaves the label upright, as on the goal's sign; 70 leaves it 20 degrees short of lying flat, as
// for the multipliers on the road.
Quaternion FacingCamera(float tilt) {
    // The obstacles are turned about to face the player; a label under one turns back to be read.
    return Quaternion::Euler(0, 180, 0) * Quaternion::Euler(tilt, 0, 0);
}

// In this template's own space, -z leads onward past the trigger and +z back towards the arriving
// player, which is why the door and the road sit at negative z.
TemplateRef GoalTemplate(const KitPtr& kit) {
    const Content& content = *kit->content;
    const Content::Palette& p = content.palette;
    const float half = content.course.floorWidth * 0.5f;
    RunnerMeshes frame;
    for (const float side : {-1.0f, 1.0f}) {
        frame.Cylinder(Vector3(side * (half - 0.15f), 0, -DoorDepth), 0.18f, 3.6f, 12, p.doorFrame);
        frame.Sphere(Vector3(side * (half - 0.15f), 3.75f, -DoorDepth), Vector3(0.28f, 0.28f, 0.28f), 6, 10,
                     p.gold);
    }
    frame.Box(Vector3(0, 3.7f, -DoorDepth), Vector3(half * 2, 0.7f, 0.3f), p.door);
    // The inner panel reaches 0.03 further towards the player than the beam, so it shows on the
    // near side. Its far face ends 0.01 inside the beam, so it stays hidden there.
    frame.Box(Vector3(0, 3.7f, -DoorDepth + 0.02f), Vector3(half * 2 - 0.3f, 0.5f, 0.32f), p.doorFrame);
    auto frameMesh = frame.Build("GoalFrame");
    // The hinges stand at half - 0.3 on either side, so wings of that width meet exactly at x = 0.
    // On a floor 6 wide they hang at -2.7 and 2.7 and are 2.7 wide. The floor must be wider than
    // 0.6, or no wing is left.
    const float wingWidth = half - 0.3f;
    RunnerMeshes wing;
    // The wing's mesh starts at x = 0 rather than being centred, so turning the hinge swings it
    // about its edge. The inset panel is thicker and there is a knob on each face, so the wing
    // looks the same after the half turn that makes the other one.
    wing.Box(Vector3(wingWidth * 0.5f, 1.6f, 0), Vector3(wingWidth, 3.1f, 0.14f), p.door);
    wing.Box(Vector3(wingWidth * 0.5f, 1.6f, 0), Vector3(wingWidth - 0.3f, 2.7f, 0.18f),
             Mix(p.door, Color::White(), 0.25f));
    wing.Sphere(Vector3(wingWidth - 0.25f, 1.5f, 0.12f), Vector3(0.08f, 0.08f, 0.08f), 4, 8, p.gold);
    wing.Sphere(Vector3(wingWidth - 0.25f, 1.5f, -0.12f), Vector3(0.08f, 0.08f, 0.08f), 4, 8, p.gold);
    auto wingMesh = wing.Build("GoalWing");
    std::vector<std::shared_ptr<Mesh>> tiles;
    for (const Color& color : p.rainbow) {
        RunnerMeshes t;
        t.Box(Vector3(0, 0.015f, 0), Vector3(content.course.tile.x, 0.03f, content.course.tile.y), color);
        // The pale middle's top is at 0.035 and the coloured tile's at 0.03; that small step keeps
        // the two surfaces from flickering.
        t.Box(Vector3(0, 0.02f, 0),
              Vector3(content.course.tile.x - 0.3f, 0.03f, content.course.tile.y - 0.3f),
              Mix(color, Color::White(), 0.3f));
        tiles.push_back(t.Build("RainbowTile"));
    }
    auto material = Lit("goal");
    return ObjectTemplate::Make(
        "Goal", [kit, frameMesh, wingMesh, tiles, material, wingWidth](SceneObject& root) {
            const Content& content = *kit->content;
            const float half = content.course.floorWidth * 0.5f;
            ObstacleGoal& goal = root.AddComponent<ObstacleGoal>();
            Trigger(root, content.course);
            Solid("Frame", &root.transform(), frameMesh, material);
            WorldText& sign = SceneObject::Create("Sign", &root.transform()).AddComponent<WorldText>();
            sign.text = "GOAL";
            sign.fontSize = 0.42f;
            sign.color = content.palette.doorText;
            // The panel behind the sign ends at -DoorDepth + 0.18, so the letters float 0.02 in
            // front of it.
            sign.transform().SetLocalPosition(Vector3(0, 3.7f, -DoorDepth + 0.2f));
            sign.transform().SetLocalRotation(FacingCamera(0));
            // Hinges on the posts; each wing reaches in to the middle, and opens away from the player.
            for (const float side : {-1.0f, 1.0f}) {
                // Negative x is the player's right, because the obstacle is turned to face the
                // player; this is why the hinge on that side is the R one.
                SceneObject& hinge = SceneObject::Create(side < 0 ? "HingeR" : "HingeL", &root.transform());
                hinge.transform().SetLocalPosition(Vector3(side * (half - 0.3f), 0, -DoorDepth));
                SceneObject& w = Solid("Wing", &hinge.transform(), wingMesh, material);
                // The left wing is the right one turned about its hinge's upright.
                if (side > 0) {
                    w.transform().SetLocalRotation(Quaternion::Euler(0, 180, 0));
                }
                (side < 0 ? goal.hingeR : goal.hingeL) = hinge.transform();
            }
            (void)wingWidth;
            // The rainbow road: a coloured tile under each target, its multiplier printed before it.
            for (int k = 0; k < AfterGoalCount; ++k) {
                const float z = -(AfterGoalStart + AfterGoalSpacing * static_cast<float>(k));
                SceneObject& tile =
                    Solid("Tile", &root.transform(), tiles[static_cast<size_t>(k) % tiles.size()], material);
                tile.transform().SetLocalPosition(Vector3(0, 0, z));
                WorldText& rate = SceneObject::Create("Rate", &root.transform()).AddComponent<WorldText>();
                rate.fontSize = 0.9f;
                rate.color = content.palette.doorText;
                rate.transform().SetLocalPosition(Vector3(0, 0.08f, z + 1.6f));
                rate.transform().SetLocalRotation(FacingCamera(70));
                // The multiplier's text is not set here. The labels are added in road order, so
                // entry k belongs to the k-th tile, counted from the door.
                goal.rateTMPs.emplace_back(rate);
            }
        });
}

TemplateRef AfterGoalTemplate(const KitPtr& kit) {
    return ObjectTemplate::Make("AfterGoal", [kit](SceneObject& root) {
        root.AddComponent<ObstacleAfterGoal>();
        Trigger(root, kit->content->course);
        for (const Content::EnemySpot& spot : kit->content->course.afterGoal) {
            RunnerFighters::BuildEnemy(root.transform(), *kit, spot);
        }
    });
}

std::shared_ptr<AnimatorController> ChestController() {
    auto clip = std::make_shared<AnimationClip>("Open");
    // The curve finds its target by name, so it must match the Lid object that BuildChest creates
    // under the animator. The lid flies open to 125 degrees, falls back to 105 and settles at 110.
    clip->SetCurve("Lid", TransformCurveChannel::LocalEulerAnglesX,
                   AnimationCurve(std::vector<Keyframe>{{0, 0}, {0.25f, 125}, {0.4f, 105}, {0.5f, 110}}));
    auto c = std::make_shared<AnimatorController>("Chest");
    c->AddParameter("Open", AnimatorControllerParameterType::Trigger);
    AnimatorState& closed = c->AddState("Closed");
    AnimatorState& open = c->AddState("Open", clip);
    // There is no transition back, so once the Open trigger is set the chest stays open.
    closed.AddTransition(open).AddCondition(AnimatorConditionMode::If, 0, "Open");
    return c;
}

// The chest glows through a halo of its own layer, taken from the top so the layers the fighters take
// from the bottom keep their numbers; -1 when every layer is taken (no halo then).
int HaloLayer() {
    int layer = Layers::IndexOf("Halo");
    // The search is skipped when a Halo layer already exists, so later calls return the layer the
    // first one defined. Build and BuildChest rely on this to agree on the number.
    for (int i = Layers::Count - 1; layer < 0 && i >= Layers::FirstGameLayer; --i) {
        if (Layers::Name(i).empty()) {
            Layers::Define(i, "Halo");
            layer = i;
        }
    }
    return layer;
}

// A flat grid of cells x cells quads, waved by PolyWave into facets.
std::shared_ptr<Mesh> LakeMesh(Vector2 size, int cells) {
    // Neighbouring quads share their corner vertices: 24 cells a side need 25 * 25 = 625 of them.
    // The sheet is centred on the origin, and cells must be at least 1 because the positions are
    // divided by it.
    auto mesh = std::make_shared<Mesh>("Lake");
    std::vector<Vector3> vertices;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            vertices.emplace_back(size.x * (static_cast<float>(x) / static_cast<float>(cells) - 0.5f), 0,
                                  size.y * (static_cast<float>(z) / static_cast<float>(cells) - 0.5f));
        }
    }
    std::vector<int> triangles;
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const int a = z * row + x;
            // Corner a has a + 1 beside it along x and a + row beside it along z. Both triangles
            // run round the cell in the same direction, so they face the same way.
            triangles.insert(triangles.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// Builds the chest at the origin, where the scaler can later move it as a whole, and records its
// transform, animator and label in parts. Its front, with the latch, looks along -z towards the
// oncoming player.
void BuildChest(const Content& content, RunnerWorld::Parts& parts) {
    const Content::Palette& p = content.palette;
    SceneObject& chest = SceneObject::Create("Chest");
    chest.transform().SetLocalPosition(Vector3(0, 0, 0));
    auto material = Lit("chest");
    RunnerMeshes box;
    box.Box(Vector3(0, 0.4f, 0), Vector3(1.5f, 0.8f, 1.0f), p.chest);
    // Trim boxes are 0.06 wider and deeper than the body, so they stand out 0.03 on each side
    // instead of sharing its faces.
    box.Box(Vector3(0, 0.4f, 0), Vector3(1.56f, 0.14f, 1.06f), p.chestTrim);
    for (const float x : {-0.6f, 0.6f}) {
        box.Box(Vector3(x, 0.4f, 0), Vector3(0.12f, 0.82f, 1.06f), p.chestTrim);
    }
    // Nine coins in a row from x = -0.5 to 0.5, stepping through three depths so they look heaped.
    // They rise to 0.88, above the box's rim at 0.8, so the closed lid covers them and opening it
    // reveals them.
    for (int i = 0; i < 9; ++i) {
        box.Sphere(
            Vector3(-0.5f + 0.125f * static_cast<float>(i), 0.82f, -0.2f + 0.05f * static_cast<float>(i % 3)),
            Vector3(0.12f, 0.06f, 0.12f), 4, 8, p.gold);
    }
    // Without a free layer the chest falls back to layer 0. Build then gives the outline filter an
    // empty mask, so the fallback does not make other objects on layer 0 glow.
    const int halo = std::max(HaloLayer(), 0);
    Solid("Box", &chest.transform(), box.Build("ChestBox"), material).layer = halo;
    // Solid, so a fighter thrown this far lands against it or on its lid rather than inside it.
    BoxCollider& solid = chest.AddComponent<BoxCollider>();
    // Covers heights 0 to 0.9, the body and the lowest part of the closed lid. It belongs to the
    // chest's root, so it stays where it is when the lid swings.
    solid.SetCenter(Vector3(0, 0.45f, 0));
    solid.SetSize(Vector3(1.56f, 0.9f, 1.06f));
    // The lid hangs from its hinge along the back edge and swings up and back.
    SceneObject& lid = SceneObject::Create("Lid", &chest.transform());
    // The lid's parts are centred at z = -0.5 from this pivot, which cancels its 0.5 and puts the
    // closed lid squarely over the box. Move one and the other must follow.
    lid.transform().SetLocalPosition(Vector3(0, 0.8f, 0.5f));
    RunnerMeshes top;
    top.Box(Vector3(0, 0.18f, -0.5f), Vector3(1.5f, 0.36f, 1.0f), p.chest);
    top.Box(Vector3(0, 0.18f, -0.5f), Vector3(1.56f, 0.1f, 1.06f), p.chestTrim);
    top.Box(Vector3(0, 0.12f, -1.02f), Vector3(0.22f, 0.26f, 0.08f), p.gold);
    Solid("LidModel", &lid.transform(), top.Build("ChestLid"), material).layer = halo;
    Animator& animator = chest.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(ChestController());
    WorldText& label = SceneObject::Create("ChestRate", &chest.transform()).AddComponent<WorldText>();
    label.fontSize = 0.55f;
    label.color = p.gold;
    label.transform().SetLocalPosition(Vector3(0, 1.9f, 0));
    parts.chest = &chest.transform();
    parts.chestAnimator = &animator;
    parts.chestText = &label;
}

// Grass to the sides below the strip, round trees and bushes along it, clouds in the sky.
void BuildScenery(const Content& content, float runLength) {
    const Content::Palette& p = content.palette;
    const float half = content.course.floorWidth * 0.5f;
    // The ground starts 20 before the run and ends 40 after it. For a run of 100 that is z = -20
    // to 140: a strip 160 long, centred on 60.
    const float from = -20, to = runLength + 40;
    RunnerMeshes ground;
    ground.Quad(Vector3(0, -0.6f, (from + to) * 0.5f), Vector2(160, to - from), p.ground);
    RunnerMeshes scenery;
    // One counter feeds the trees, the flowers and then the clouds. An extra draw in one loop, or
    // a longer run, therefore changes the look of what is placed after it.
    uint32_t n = 1;
    for (float z = from; z < to; z += 3.0f) {
        for (const float side : {-1.0f, 1.0f}) {
            // Each number serves several choices: h sets the distance from the strip and a crown's
            // size, h2 the place along it and the height or bush size, h3 the leaf colour and
            // whether this is a tree or a bush.
            const float h = Hash(n++), h2 = Hash(n++), h3 = Hash(n++);
            // Plants stand 2.2 to 12.2 beyond the floor's edge. The nearest crown has a radius of
            // 0.9, and the radius grows far slower than the distance, so no crown hangs over the
            // strip.
            const float x = side * (half + 2.2f + h * 10);
            const Vector3 at(x, -0.6f, z + h2 * 2.5f);
            const Color leaf = Mix(p.ground, p.groundFar, h3);
            if (h3 < 0.55f) {
                // The trunk is 1.4 to 2.6 tall. The crown's centre is only 0.5 above its top and
                // the crown's upright radius is at least 0.85, so the trunk always ends inside the
                // leaves.
                const float height = 1.4f + h2 * 1.2f;
                scenery.Cylinder(at, 0.16f, height, 6, p.wood);
                scenery.Sphere(at + Vector3(0, height + 0.5f, 0),
                               Vector3(1.0f, 0.95f, 1.0f) * (0.9f + h * 0.5f), 5, 8,
                               Mix(leaf, Color(0.2f, 0.55f, 0.25f, 1), 0.35f));
            } else {
                scenery.Sphere(at + Vector3(0, 0.25f, 0), Vector3(0.9f, 0.6f, 0.9f) * (0.7f + h2 * 0.6f), 4,
                               8, leaf);
            }
        }
    }
    // Flowers: small bright dots on the grass.
    for (float z = from; z < to; z += 1.7f) {
        for (const float side : {-1.0f, 1.0f}) {
            const float h = Hash(n++), h2 = Hash(n++);
            // h2 is below 1, so the scaled value stays below the number of colours: with 5
            // colours, 0.5 gives 2.5 and picks index 2. The confetti must not be empty, or the
            // modulo divides by zero.
            const Color petal = p.confetti[static_cast<size_t>(h2 * static_cast<float>(p.confetti.size())) %
                                           p.confetti.size()];
            scenery.Sphere(Vector3(side * (half + 0.6f + h * 5), -0.55f, z + h2),
                           Vector3(0.12f, 0.08f, 0.12f), 3, 6, petal);
        }
    }
    auto material = Lit("scenery");
    SceneObject& groundObject = Solid("Ground", nullptr, ground.Build("Ground"), material);
    BoxCollider& land = groundObject.AddComponent<BoxCollider>();
    // One unit thick and centred at -1.1, so its top lies at -0.6, level with the drawn grass.
    land.SetCenter(Vector3(0, -1.1f, (from + to) * 0.5f));
    land.SetSize(Vector3(160, 1, to - from));
    Solid("Scenery", nullptr, scenery.Build("Scenery"), material);

    RunnerMeshes sky;
    // Centred halfway along the run and sunk by 30, so the dome's lower rim lies below the ground.
    // The radius must stay above half the run's length, or the camera would start outside the
    // dome: 420 allows for runs of up to about 840.
    sky.SkyDome(Vector3(0, -30, runLength * 0.5f), 420, 16, 24, p.skyHorizon, p.skyTop);
    for (int i = 0; i < 14; ++i) {
        const float h = Hash(n++), h2 = Hash(n++), h3 = Hash(n++);
        // Clouds spread 90 to either side at heights from 45 to 80, and from 52 before the run's
        // middle to 208 beyond it, so more of them lie ahead of the player than behind.
        const Vector3 at((h - 0.5f) * 180, 45 + h2 * 35, runLength * 0.5f + (h3 - 0.2f) * 260);
        for (int puff = 0; puff < 3; ++puff) {
            // The three puffs are 9 apart, less than their radii added together, so they merge
            // into one cloud; the middle one is larger and 3 higher.
            sky.Sphere(at + Vector3(static_cast<float>(puff - 1) * 9, (puff == 1 ? 3.0f : 0.0f), 0),
                       Vector3(9, 4.5f, 6) * (puff == 1 ? 1.2f : 0.9f), 5, 10, Color::White());
        }
    }
    // Unlit, so the sun does not shade the dome's gradient or the white clouds.
    Solid("Sky", nullptr, sky.Build("Sky"), std::make_shared<Material>(ShaderKind::Unlit, "sky"));

    // A lake beyond the goal, its waves rolling out from the middle.
    auto water = Lit("lake");
    water->SetColorValue(Color(0.25f, 0.55f, 0.85f, 1));
    // The sheet is 30 deep and centred 17 before the ground's end, so it covers runLength + 8 to
    // runLength + 38 and stays on the grass.
    SceneObject& lake = Solid("Lake", nullptr, LakeMesh(Vector2(70, 30), 24), water);
    // Its troughs stay above the grass at -0.6.
    lake.transform().SetPosition(Vector3(0, -0.4f, to - 17));
    PolyWave& waves = lake.AddComponent<PolyWave>();
    waves.waveHeight = 0.15f;
    waves.waveFrequency = 0.3f;
    waves.waveLength = 4;
}

} // namespace

const std::vector<std::string>& RunnerWorld::EffectNames() {
    static const std::vector<std::string> names = {"Pt_weaponChange", "Pt_Hit_player", "Pt_Hit_enemy",
                                                   "Pt_Hit_NotEffect", "pt_Kick"};
    return names;
}

// Fills parts as it goes, and its pointers refer to components owned by the scene, so they are
// good only while those objects exist. runLength shapes the scenery alone; the floor is left one
// unit long for its scaler to stretch.
RunnerWorld::Parts RunnerWorld::Build(const RunnerFighters::Kit& kit, float runLength) {
    const Content& content = *kit.content;
    const Content::Palette& p = content.palette;
    Parts parts;

    SceneObject& sun = SceneObject::Create("Directional Light");
    sun.transform().SetRotation(Quaternion::Euler(p.sunRotation.x, p.sunRotation.y, p.sunRotation.z));
    Light& light = sun.AddComponent<Light>();
    light.color = p.sunColor;
    light.intensity = p.sunIntensity;
    RenderSettings::SetAmbientLight(p.ambient);

    SceneObject& cameraObject = SceneObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    // Where the running camera will stand over the start, so the title shows the run ahead.
    cameraObject.transform().SetPosition(content.avatar.runCamera);
    // The view direction is the difference of the two points, so runLookAhead must not equal
    // runCamera.
    cameraObject.transform().SetRotation(
        Quaternion::LookRotation(content.avatar.runLookAhead - content.avatar.runCamera));
    Camera& camera = cameraObject.AddComponent<Camera>();
    // The same colour as the dome's lowest ring, so a view past the dome's rim shows no seam.
    camera.backgroundColor = p.skyHorizon;
    camera.SetFieldOfView(content.avatar.fieldOfView);
    camera.SetClipPlanes(0.3f, 1000);
    cameraObject.AddComponent<CameraBrain>().defaultBlend = 1.2f;
    OutlineFilter& halo = cameraObject.AddComponent<OutlineFilter>();
    // The filter takes a bit mask, not a layer number: layer 10 would give 1 << 10 = 1024. The
    // first call here may define the layer; the next ones find it by name.
    halo.outlineLayer = HaloLayer() >= 0 ? 1 << HaloLayer() : 0;
    halo.color = Color(1, 0.85f, 0.3f, 0.9f);
    halo.width = 6;
    halo.cutOut = 1;

    BuildScenery(content, runLength);

    SceneObject& floor = SceneObject::Create("Floor");
    floor.AddComponent<MeshFilter>().sharedMesh = FloorMesh(content);
    auto floorMaterial = Lit("floor");
    floorMaterial->SetMainTexture(FloorTexture(p));
    MeshRenderer& floorRenderer = floor.AddComponent<MeshRenderer>();
    floorRenderer.SetSharedMaterial(floorMaterial);
    BoxCollider& deck = floor.AddComponent<BoxCollider>();
    // The same length and offset as the floor's mesh, with the top at y = 0. Both sit on the
    // object the scaler stretches, so what is walked on keeps matching what is drawn.
    deck.SetSize(Vector3(content.course.floorWidth, content.course.floorThickness, 1 + FloorOverhang));
    deck.SetCenter(Vector3(0, -content.course.floorThickness * 0.5f, FloorOverhang * 0.5f));
    parts.scaler = &floor.AddComponent<StageScaler>();
    parts.scaler->_renderer = &floorRenderer;
    parts.scaler->_trn = &floor.transform();
    parts.scaler->margin = content.course.margin;
    parts.scaler->textureTiling = content.course.textureTiling;
    parts.scaler->chestOffset = content.course.chestOffset;
    BuildChest(content, parts);
    // Must follow BuildChest, which is what sets parts.chest.
    parts.scaler->chest = parts.chest;

    SceneObject& fxObject = SceneObject::Create("FxManager");
    parts.fx = &fxObject.AddComponent<FxManager>();
    parts.fx->particleContainer = &SceneObject::Create("Particles").transform();
    parts.fx->particles = Effects(p);
    return parts;
}

// The caller sets its tuning values on the manager before this runs. They survive because none of
// the fields written here can be tuned; a tunable walkSpd or attackSpd would be overwritten by the
// course's value.
void RunnerWorld::Fill(StageManager& manager, const std::shared_ptr<const RunnerFighters::Kit>& kit,
                       const Parts& parts) {
    const Content::Course& c = kit->content->course;
    manager.playerContainer = &SceneObject::Create("PlayerContainer").transform();
    manager.obstacleContainer = &SceneObject::Create("Obstacles").transform();
    manager.actor_player = RunnerFighters::PlayerTemplate(kit);
    manager.obstacle_single = Group<ObstacleSingle>("Single", kit, c.single);
    manager.obstacle_group = Group<ObstacleGroup>("Group", kit, c.group);
    manager.obstacle_groupS = Group<ObstacleGroupS>("GroupS", kit, c.groupS);
    manager.obstacle_wall = WallTemplate(kit);
    manager.obstacle_goal = GoalTemplate(kit);
    manager.obstacle_afterGoal = AfterGoalTemplate(kit);
    manager.stageScaler = parts.scaler;
    manager.chestRateTMP = parts.chestText;
    // A single material in the palette's dead colour, made once here so that the manager has it
    // ready to share.
    auto dead = std::make_shared<Material>(ShaderKind::Lit, "actor_dead");
    dead->SetColorValue(kit->content->palette.dead);
    manager.actor_dead = dead;
    manager.stages = c.stages;
    manager.walkSpd = c.walkSpd;
    manager.attackSpd = c.attackSpd;
}

} // namespace pelto
