#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Mesh;

// Collects simple solids painted with vertex colours into one mesh: the runner's props, weapons and
// scenery are a few of these each, drawn with one white material. Every solid's faces look away from
// its own centre (a dome made `inside` looks in). `rotation` and `offset` place what is added next.
class RunnerMeshes {
public:
    Quaternion rotation = Quaternion::Identity();
    Vector3 offset;

    // A box of `size` around `centre`, flat shaded.
    void Box(Vector3 centre, Vector3 size, Color color);
    // A round rod along +Y from `base`, `height` long, with its caps.
    void Cylinder(Vector3 base, float radius, float height, int sides, Color color);
    // The same, tapering to `topRadius` (0 for a cone).
    void Frustum(Vector3 base, float radius, float topRadius, float height, int sides, Color color);
    // An ellipsoid of the radii around `centre`, smooth shaded; `inside` turns its faces in.
    void Sphere(Vector3 centre, Vector3 radii, int rings, int segments, Color color, bool inside = false);
    // A dome's colours run from `bottom` at its lowest ring to `top` at its pole.
    void SkyDome(Vector3 centre, float radius, int rings, int segments, Color bottom, Color top);
    // A flat rectangle facing up, `size` across x and z; uv 0..1 across and 0..`uvLength` along.
    void Quad(Vector3 centre, Vector2 size, Color color, float uvLength = 1);

    bool empty() const { return vertices_.empty(); }
    // Makes the mesh with its normals recalculated; the builder is left empty.
    std::shared_ptr<Mesh> Build(const std::string& name);

private:
    int Add(Vector3 local, Color color, Vector2 uv = {});
    // Winds a, b, c to look away from `inside` (towards it when `flip`).
    void Face(int a, int b, int c, Vector3 inside, bool flip = false);
    Vector3 Place(Vector3 local) const;

    std::vector<Vector3> vertices_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<int> triangles_;
};

} // namespace pelto
