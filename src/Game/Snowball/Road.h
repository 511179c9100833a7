#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"
#include "Game/Snowball/RoadSample.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pelto {

class Collider;
class Mesh;
class MeshFilter;
class Spline;
class SplineMeshTiler;

// One segment of the snowball course: a spline for the centre line, a tiler that lays the road
// surface along it, and a field of snow vertices over the road that the ball ploughs. Each snow
// vertex the ball reaches is reported once and pressed below the road; trigger volumes in the
// segment press the snow under them when the field is built, so those patches stay bare.
class Road : public Behaviour {
public:
    Ref<Spline> roadSpline;
    Ref<SplineMeshTiler> roadMeshTiling;
    Ref<MeshFilter> snowMeshFilter;
    std::shared_ptr<Mesh> mesh;
    // Local to the segment; vertex (row i, column j) at j + xSize * i, rows along the road.
    std::vector<Vector3> vertices;
    // Set for a vertex that is never pressed or reported again: a side column, or already pressed.
    std::vector<bool> usedArray;
    int xSize = 0;
    int zSize = 0;
    float maxHeight = 0;

    // Builds the road surface and the snow field once, right after the course creates the segment.
    void Initialize(int snowSizeX, int snowDensity, float minHeight, float maxHeight);

    RoadSample GetSampleWorld(float t) const;
    Vector3 CenterPosition() const;
    float Length() const;

    // Presses the snow inside the ball's collision shape, reporting each vertex (its world position
    // before pressing) to collisionAction. currentLerp is the ball's parameter on this segment.
    void MoveBall(float currentLerp, float radius, const Collider& snowBallCollider,
                  const std::function<void(Vector3)>& collisionAction);
    // Presses the snow inside one trigger volume; other colliders leave the field as it is.
    void Collision(const Collider& collider);

private:
    Vector3 PressVector(Vector3 localUp) const;
    // Presses the snow inside a trigger volume; the rows changed, [first, end), empty if none.
    std::pair<int, int> PressTrigger(const Collider& collider);
    // Hands the changed rows [firstRow, endRow) to the mesh, with the normals around them.
    void UploadSnow(int firstRow, int endRow);
    // The triangles of the quad rows [quadFirst, quadEnd) into `out`, each as the grid lays it out
    // unless its three corners are all pressed: that one sits under the road, where it can never be
    // seen, and collapses onto its first corner so that it costs the renderer no pixels.
    void SnowTriangles(int quadFirst, int quadEnd, std::vector<int>& out) const;
    bool Pressed(int index) const;

    // The snow's normals, kept here so that a frame that moves a few rows recomputes only theirs.
    std::vector<Vector3> normals_;
    std::vector<Vector3> sums_;
    std::vector<int> shown_;
};

} // namespace pelto
