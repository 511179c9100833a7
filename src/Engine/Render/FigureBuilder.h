#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SkinnedMeshRenderer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// Builds a fighter under a node: a skeleton of bone nodes and one smooth skinned body over them
// (rounded torso, big round head with eyes, arms with fists, legs with shoes), coloured by region
// through vertex colours, so one material serves the whole body and a look is a few colours.
//
// The figure's node stands on the floor (y = 0 at the soles) and faces +Z; its right side (".R")
// is at +X. Bones, parent first:
//   Hips [figure] at 0.95 of the standard 1.7 height; Spine [Hips], the chest up to about 1.45;
//   Head [Spine]; UpperArm / LowerArm / Hand .L and .R [Spine, then each other]; UpperLeg / LowerLeg /
//   Foot .L and .R [Hips, then each other].
// At rest every bone has no rotation; arms and legs hang along -Y. The body is on a child "Body"
// (no offset), its SkinnedMeshRenderer taking the bones in BoneNames() order with Hips as root.
// Weights blend across shoulders, elbows, wrists, hips, knees and the waist, so joints bend smoothly.
class FigureBuilder {
public:
    struct Figure {
        Ref<Transform> figure;
        Ref<SkinnedMeshRenderer> renderer;
        std::map<std::string, Ref<Transform>, std::less<>> bones;

        // Null when there is no bone of that name (or it is gone).
        Transform* bone(std::string_view name) const;
    };

    // Overall height from the soles to the top of the head; everything scales with it.
    float height = 1.7f;
    // How stocky: widths of the torso, limbs and feet (1 the standard build); the shoulders and hips
    // move out with it.
    float bulk = 1;
    // The head's size against the standard one.
    float headSize = 1;

    Color skinColor{0.96f, 0.76f, 0.62f, 1};
    Color shirtColor{0.2f, 0.45f, 0.85f, 1};
    Color trousersColor{0.22f, 0.22f, 0.3f, 1};
    Color shoesColor{0.15f, 0.1f, 0.08f, 1};
    Color eyeColor{0.08f, 0.08f, 0.1f, 1};

    // What the body is drawn with; null gives each figure a fresh lit white material (vertex colours
    // do the rest).
    std::shared_ptr<Material> material;
    // The body mesh to use instead of building one: made by BuildMesh() of a builder with the same
    // height, bulk and head size (figures of one look can share it).
    std::shared_ptr<Mesh> mesh;

    // Throws std::invalid_argument unless height, bulk and head size are finite and above 0.
    Figure Build(Transform& figure) const;
    // The body alone: vertices in the figure's space at rest, bone weights and bind poses for the
    // bones in BoneNames() order.
    std::shared_ptr<Mesh> BuildMesh() const;

    // The bone names, in the order the renderer takes the bones (parents before children).
    static const std::vector<std::string>& BoneNames();

private:
    struct Rest {
        std::string parent; // empty for the figure itself
        Vector3 position;   // in the figure's space
    };
    // Where each bone stands at rest, in BoneNames() order.
    std::vector<Rest> RestPose() const;
    void Check() const;
};

} // namespace pelto
