#pragma once

#include "Engine/Core/ObjectTemplate.h"

#include <memory>

namespace pelto {

class Mesh;
class SnowBall;
class Transform;
struct SnowballContent;

// The snowball of the snowball stage and what it carries: an icosphere to draw, a coarser icosphere
// as its collision shape, the stick-figure avatar that pushes it ("Avatars/Stickman2") and the snow
// bursts of its break and its kick.
class SnowballBall {
public:
    // The content's avatar.ball gives the start radius, the mass and the icosphere frequencies
    // (each icosahedron edge split into this many: 8 and 2 make 642 vertices to draw, 42 to collide).
    // The hull is rebuilt in every frame the ball grows, and its cost climbs steeply with its
    // vertices (42: 24 µs, 92: 64 µs, 162: 108 µs); its faces lie within 6 % of the drawn surface.

    // The layer of the ball's mesh node, "Snowball", named at the first free game layer on first use.
    static int SnowballLayer();

    // A sphere of `radius`: an icosahedron whose edges are split into `frequency` parts, each face
    // into frequency² triangles, pushed out onto the sphere; 10 frequency² + 2 vertices shared
    // between faces, faces wound to be seen from outside. Throws std::invalid_argument for a radius
    // that is not positive and finite or a frequency outside 1..64.
    static std::shared_ptr<Mesh> Icosphere(float radius, int frequency);
    // The shared source meshes the ball copies.
    static std::shared_ptr<Mesh> BallMesh(const std::shared_ptr<const SnowballContent>& content);
    static std::shared_ptr<Mesh> CollisionMesh(const std::shared_ptr<const SnowballContent>& content);

    // The avatar: a stick figure of simple shapes about 1.8 tall, feet at its origin, facing +z, with
    // an Animator whose triggers are "Push", "Fail", "Kick", "Strike" and "NotStrike".
    static TemplateRef AvatarTemplate(const std::shared_ptr<const SnowballContent>& content);
    // Puts the avatar at "Avatars/Stickman2" unless something is already there.
    static void RegisterAvatar(const std::shared_ptr<const SnowballContent>& content);

    // Self-removing snow bursts: the ball breaking apart, and the kick that shoots it.
    static TemplateRef DestroyEffectTemplate(const std::shared_ptr<const SnowballContent>& content);
    static TemplateRef ShootEffectTemplate(const std::shared_ptr<const SnowballContent>& content);

    // Builds the ball at the origin of `parent` (the scene's root when null), registering the avatar
    // first. Its components wake when the outermost construction ends, so a scene builder may still
    // change the ball's fields. Returns the ball's SnowBall, on its root node "SnowBall".
    static SnowBall& Create(const std::shared_ptr<const SnowballContent>& content,
                            Transform* parent = nullptr);
};

} // namespace pelto
