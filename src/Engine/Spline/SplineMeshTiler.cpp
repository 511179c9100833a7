/*
 * Turns a spline into a strip mesh by sampling the curve at evenly spaced parameters and laying
 * one row of vertices across each sample. CreateMesh checks its inputs first, builds vertices,
 * texture coordinates and triangles in local vectors, and only then refills the mesh, so a throw
 * from a check or a sample leaves the old surface whole. The finished mesh goes to the collider
 * last, when one is wanted.
 */
#include "Engine/Spline/SplineMeshTiler.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/MeshCollider.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace pelto {

void SplineMeshTiler::CreateMesh() {
    const Spline* source = spline ? spline.Get() : GetComponent<Spline>();
    if (!source) {
        throw std::logic_error("mesh tiler on \"" + name() + "\" has no spline");
    }
    if (source->pointCount() < 2) {
        throw std::logic_error("mesh tiler on \"" + name() + "\": its spline needs two points or more");
    }
    if (!(std::isfinite(width) && width > 0) || !(std::isfinite(rowSpacing) && rowSpacing > 0)) {
        throw std::invalid_argument("mesh tiler needs a positive width and row spacing");
    }
    if (columns < 1) {
        throw std::invalid_argument("mesh tiler needs at least one column");
    }

    const float length = source->Length();
    // One row more than there are gaps: a length of 10.2 at spacing 0.5 gives 21 gaps and 22 rows,
    // about 0.486 apart.
    const double wanted = std::ceil(static_cast<double>(length) / rowSpacing) + 1;
    // Written as a negated less-than so that a NaN or infinite length is refused too, before the
    // cast to int below.
    if (!(wanted * (columns + 1) < 4.0e6)) {
        throw std::invalid_argument("mesh tiler: too many vertices for this spline and row spacing");
    }
    // A curve of zero length wants one row; two keep the division by rows - 1 valid.
    const int rows = std::max(2, static_cast<int>(wanted));
    const int across = columns + 1;

    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    vertices.reserve(static_cast<size_t>(rows * across));
    uv.reserve(vertices.capacity());
    triangles.reserve(static_cast<size_t>(6 * (rows - 1) * columns));

    // A spline on another object is carried into this object's space.
    const Transform* from = &source->transform();
    const Transform* to = &transform();
    const bool carry = from != to;

    for (int i = 0; i < rows; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rows - 1);
        const SplineSample s = source->GetSampleAt(t);
        const float v = length * t / width * uvTiling.y;
        for (int j = 0; j < across; ++j) {
            const float f = static_cast<float>(j) / static_cast<float>(columns);
            const float x = (f - 0.5f) * width;
            const Vector3 p = s.location + s.rotation * Vector3(x, 0, 0);
            vertices.push_back(carry ? to->InverseTransformPoint(from->TransformPoint(p)) : p);
            uv.emplace_back(f * uvTiling.x, v);
            // The last row and the last column start no quad. With one column the first quad is 0,
            // 2, 1 and 1, 2, 3.
            if (i + 1 < rows && j < columns) {
                // Same winding as the snow field: (a, next row, next column) faces up.
                const int a = j + across * i;
                triangles.insert(triangles.end(), {a, a + across, a + 1, a + 1, a + across, a + across + 1});
            }
        }
    }

    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>(gameObject().name + " surface");
    }
    mesh_->Clear();
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetTriangles(std::move(triangles));
    mesh_->SetUV(std::move(uv));
    mesh_->RecalculateNormals();

    if (generateCollider) {
        MeshCollider* collider = GetComponent<MeshCollider>();
        if (!collider) {
            collider = &gameObject().AddComponent<MeshCollider>();
        }
        collider->SetSharedMesh(mesh_);
    }
}

} // namespace pelto
