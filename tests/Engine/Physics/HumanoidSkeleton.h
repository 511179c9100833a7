#pragma once

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

#include <string>

namespace pelto::test {

// A standing figure of plain bone nodes, laid out as the game's figures are: soles at the node's y,
// about 1.7 high, facing +z, its right side (".R") at +x, arms and legs hanging along -y.
inline SceneObject& HumanoidSkeleton(const std::string& name, Vector3 position) {
    SceneObject& figure = SceneObject::Create(name);
    figure.transform().SetPosition(position);
    const auto bone = [](const char* boneName, SceneObject& parent, Vector3 local) -> SceneObject& {
        SceneObject& o = SceneObject::Create(boneName, &parent.transform());
        o.transform().SetLocalPosition(local);
        return o;
    };
    SceneObject& hips = bone("Hips", figure, Vector3(0, 0.95f, 0));
    SceneObject& spine = bone("Spine", hips, Vector3(0, 0.10f, 0));
    bone("Head", spine, Vector3(0, 0.45f, 0));
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? ".L" : ".R";
        SceneObject& upperArm = bone(("UpperArm" + s).c_str(), spine, Vector3(0.19f * side, 0.36f, 0));
        SceneObject& lowerArm = bone(("LowerArm" + s).c_str(), upperArm, Vector3(0, -0.28f, 0));
        bone(("Hand" + s).c_str(), lowerArm, Vector3(0, -0.25f, 0));
        SceneObject& upperLeg = bone(("UpperLeg" + s).c_str(), hips, Vector3(0.1f * side, -0.05f, 0));
        SceneObject& lowerLeg = bone(("LowerLeg" + s).c_str(), upperLeg, Vector3(0, -0.42f, 0));
        bone(("Foot" + s).c_str(), lowerLeg, Vector3(0, -0.42f, 0));
    }
    return figure;
}

} // namespace pelto::test
