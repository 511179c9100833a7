#include "Game/Snowball/Road.h"

#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/SystemRandom.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/ColliderShape.h"
#include "Engine/Physics/ConvexHull.h"
#include "Engine/Physics/ShapeMath.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Spline/Spline.h"
#include "Engine/Spline/SplineMeshTiler.h"
#include "Lib/Extensions/TransformExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>

namespace pelto {

namespace {

const Spline& SplineOf(const Road& road) {
    const Spline* spline = road.roadSpline.Get();
    if (!spline) {
        throw std::logic_error("road \"" + road.gameObject().name + "\" has no spline");
    }
    return *spline;
}

// The field's two triangles per grid quad, rows [quadFirst, quadEnd) in order, as vertex indices of a
// grid `xSize` vertices wide.
template <class Put>
void ForEachGridTriangle(int xSize, int quadFirst, int quadEnd, Put&& put) {
    for (int i = quadFirst; i < quadEnd; ++i) {
        for (int j = 0; j < xSize - 1; ++j) {
            const int a = j + xSize * i;
            put(a, a + xSize, a + 1);
            put(a + 1, a + xSize, a + xSize + 1);
        }
    }
}

} // namespace

void Road::Initialize(int snowSizeX, int snowDensity, float minHeight, float upperHeight) {
    if (snowSizeX < 1 || snowDensity < 1) {
        throw std::invalid_argument("a snow field needs a width and a density of at least 1");
    }
    const Spline& spline = SplineOf(*this);
    maxHeight = upperHeight;
    if (SplineMeshTiler* tiler = roadMeshTiling.Get()) {
        tiler->CreateMesh();
        if (auto* surface = tiler->GetComponent<MeshFilter>()) {
            surface->sharedMesh = tiler->mesh();
        }
    }

    const float length = spline.Length();
    xSize = snowSizeX * snowDensity + 1;
    zSize = snowDensity * static_cast<int>(length) + 1;
    const size_t count = static_cast<size_t>(xSize) * static_cast<size_t>(zSize);
    vertices.assign(count, Vector3());
    usedArray.assign(count, false);
    std::vector<int> triangles;
    triangles.reserve(6 * static_cast<size_t>(xSize - 1) * static_cast<size_t>(zSize - 1));

    for (int i = 0; i < zSize; ++i) {
        // A field shorter than one unit has a single row, at the start.
        const float t =
            zSize > 1 ? std::min(1.0f, static_cast<float>(i) / static_cast<float>(zSize - 1)) : 0.0f;
        const SplineSample s = spline.GetSampleAt(t);
        const Quaternion q = s.rotation;
        // The end rows draw from a generator seeded alike in every segment, so the last row of one
        // segment and the first of the next lie on each other and the snow has no seam.
        const bool seeded = i == 0 || i == zSize - 1;
        std::optional<SystemRandom> rows;
        if (seeded) {
            rows.emplace(0);
        }
        for (int j = 0; j < xSize; ++j) {
            const bool edge = j == 0 || j == xSize - 1;
            float dx = 0, h = -0.1f, dz = 0;
            if (seeded) {
                if (edge) {
                    dz = 0.2f * static_cast<float>(rows->NextDouble()) - 0.1f;
                } else {
                    const float r1 = static_cast<float>(rows->NextDouble());
                    const float r2 = static_cast<float>(rows->NextDouble());
                    const float r3 = static_cast<float>(rows->NextDouble());
                    h = (maxHeight - minHeight) * r1 + minHeight;
                    dx = 0.2f * r2 - 0.1f;
                    dz = 0.2f * r3 - 0.1f;
                }
            } else if (edge) {
                dz = Random::Range(-0.1f, 0.1f);
            } else {
                h = Random::Range(minHeight, maxHeight);
                dx = Random::Range(-0.1f, 0.1f);
                dz = Random::Range(-0.1f, 0.1f);
            }
            const float x = static_cast<float>(j) / static_cast<float>(snowDensity) -
                            static_cast<float>(snowSizeX) * 0.5f + dx;
            const int index = j + xSize * i;
            vertices[static_cast<size_t>(index)] = s.location + q * Vector3(x, h, dz);
            usedArray[static_cast<size_t>(index)] = edge;
        }
    }
    ForEachGridTriangle(xSize, 0, zSize - 1, [&](int a, int b, int c) {
        triangles.insert(triangles.end(), {a, b, c});
    });

    // The field's own trigger volumes press their snow before the mesh is made: the same result as
    // pressing the finished mesh, with one upload instead of one per volume.
    TransformExtensions::FindAllChildrensComponent<Collider>(transform(),
                                                             [this](Collider& c) { PressTrigger(c); });

    mesh = std::make_shared<Mesh>(gameObject().name + " snow");
    mesh->SetVertices(vertices);
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    normals_ = mesh->normals();
    // The normals above come from the whole grid; only then do the pressed triangles leave the picture.
    if (zSize > 1) {
        SnowTriangles(0, zSize - 1, shown_);
        mesh->SetTriangles(0, shown_);
    }
    if (MeshFilter* filter = snowMeshFilter.Get()) {
        filter->sharedMesh = mesh;
    }
}

RoadSample Road::GetSampleWorld(float t) const {
    const SplineSample s = SplineOf(*this).GetSampleAt(t);
    const Transform& node = transform();
    const Quaternion rotation = node.rotation();
    return RoadSample{node.position() + rotation * s.location, rotation * s.rotation, rotation * s.up};
}

Vector3 Road::CenterPosition() const {
    return GetSampleWorld(0.5f).position;
}

float Road::Length() const {
    return SplineOf(*this).Length();
}

Vector3 Road::PressVector(Vector3 localUp) const {
    // No snow is higher than maxHeight, so this puts a pressed vertex at least 0.1 below the road.
    return localUp * -(maxHeight + 0.1f);
}

void Road::MoveBall(float currentLerp, float radius, const Collider& snowBallCollider,
                    const std::function<void(Vector3)>& collisionAction) {
    if (!mesh) {
        return;
    }
    const Transform& node = transform();
    const Vector3 origin = node.position();
    const Quaternion rotation = node.rotation();
    const Vector3 local = Quaternion::Inverse(rotation) * (snowBallCollider.transform().position() - origin);

    const float length = Length();
    const float rows = static_cast<float>(zSize);
    const float reach = radius / length * rows;
    const int first = std::clamp(Mathf::RoundToInt(rows * currentLerp - reach), 0, zSize);
    const int end = std::clamp(Mathf::RoundToInt(rows * currentLerp + reach), 0, zSize);
    if (first >= end) {
        return;
    }

    const Vector3 press = PressVector(SplineOf(*this).GetSampleAt(currentLerp).up);
    const float radiusSquared = radius * radius;

    // Most vertices near the ball lie outside its hull, and they are asked again every frame. One
    // that lies clearly outside cannot come back from the collider as its own closest point: the
    // margin is far more than the rounding of the collider's round trip into its frame and back
    // (a few units in the last place of the world coordinates, which lie within `radius` of the
    // ball). Every other vertex takes the collider's own test, so the answers stay the same.
    const ColliderShape shape = snowBallCollider.Shape();
    const ConvexHull* hull = shape.kind == ColliderShape::Kind::ConvexHull ? shape.hull : nullptr;
    const Transform& ballNode = snowBallCollider.transform();
    const Vector3 ballOrigin = ballNode.position();
    const Quaternion ballRotation = ballNode.rotation();
    const Quaternion ballInverse = Quaternion::Inverse(ballRotation);
    const float extent = std::max({std::abs(ballOrigin.x), std::abs(ballOrigin.y), std::abs(ballOrigin.z)});
    const float margin = 1e-3f + 1e-5f * (2 * extent + radius);

    int changedFirst = end, changedEnd = first;
    for (int i = first; i < end; ++i) {
        for (int j = 1; j < xSize; ++j) {
            const size_t index = static_cast<size_t>(j + xSize * i);
            // The cheap distance test first: most vertices of the window lie outside the ball.
            if (usedArray[index] || !((vertices[index] - local).SqrMagnitude() < radiusSquared)) {
                continue;
            }
            const Vector3 world = origin + rotation * vertices[index];
            if (hull && hull->FarOutside(ballInverse * (world - ballOrigin) - shape.center, margin)) {
                continue;
            }
            // The collider's own ClosestPoint, with the pose and the shape taken once.
            if (ShapeMath::ClosestPointInWorld(shape, ballOrigin, ballRotation, ballInverse, world) ==
                world) {
                collisionAction(world);
                vertices[index] += press;
                usedArray[index] = true;
                changedFirst = std::min(changedFirst, i);
                changedEnd = std::max(changedEnd, i + 1);
            }
        }
    }
    if (changedFirst < changedEnd) {
        UploadSnow(changedFirst, changedEnd);
    }
}

void Road::Collision(const Collider& collider) {
    if (!mesh) {
        return;
    }
    if (const auto [first, end] = PressTrigger(collider); first < end) {
        UploadSnow(first, end);
    }
}

std::pair<int, int> Road::PressTrigger(const Collider& collider) {
    if (!collider.enabled() || !collider.isTrigger() || vertices.empty()) {
        return {0, 0};
    }
    const Spline& spline = SplineOf(*this);
    const Transform& node = transform();
    const Vector3 origin = node.position();
    const Quaternion rotation = node.rotation();
    const Vector3 local = Quaternion::Inverse(rotation) * (collider.transform().position() - origin);

    // Walk along the road while the samples come nearer; the last one before they recede is taken.
    float best = std::numeric_limits<float>::infinity();
    Vector3 up = Vector3::Up();
    for (int i = 0; i < zSize; ++i) {
        const SplineSample s = spline.GetSampleAt(static_cast<float>(i) / static_cast<float>(zSize));
        const float d = (s.location - local).SqrMagnitude();
        if (d > best) {
            break;
        }
        best = d;
        up = s.up;
    }
    const Vector3 press = PressVector(up);

    // Nothing outside the volume's box can be inside it; the margin covers the equality tolerance.
    Bounds box = collider.bounds();
    box.Expand(0.001f);
    // The box as the segment sees it, a little larger (by far more than the rounding of carrying a
    // vertex into the world): a vertex outside it cannot land inside the box, so it is not carried.
    const Quaternion inverse = Quaternion::Inverse(rotation);
    const Vector3 lo = box.Min(), hi = box.Max();
    Bounds seen(inverse * (lo - origin), Vector3());
    float extent = 0;
    for (int k = 0; k < 8; ++k) {
        const Vector3 corner(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
        seen.Encapsulate(inverse * (corner - origin));
        extent = std::max({extent, std::abs(corner.x), std::abs(corner.y), std::abs(corner.z)});
    }
    extent = std::max({extent, std::abs(origin.x), std::abs(origin.y), std::abs(origin.z)});
    seen.Expand(2 * (1e-3f + 1e-5f * 2 * extent));
    const bool cull = std::isfinite(extent) && std::isfinite(seen.extents.x) &&
                      std::isfinite(seen.extents.y) && std::isfinite(seen.extents.z);

    // The volume stands still while its snow is pressed: its pose and shape are taken once.
    const ColliderShape shape = collider.Shape();
    const Transform& volume = collider.transform();
    const Vector3 volumeOrigin = volume.position();
    const Quaternion volumeRotation = volume.rotation();
    const Quaternion volumeInverse = Quaternion::Inverse(volumeRotation);
    int changedFirst = zSize, changedEnd = 0;
    for (int i = 0; i < zSize; ++i) {
        for (int j = 1; j < xSize; ++j) {
            const size_t index = static_cast<size_t>(j + xSize * i);
            if (usedArray[index] || (cull && !seen.Contains(vertices[index]))) {
                continue;
            }
            const Vector3 world = origin + rotation * vertices[index];
            if (!box.Contains(world) || ShapeMath::ClosestPointInWorld(shape, volumeOrigin, volumeRotation,
                                                                       volumeInverse, world) != world) {
                continue;
            }
            vertices[index] += press;
            usedArray[index] = true;
            changedFirst = std::min(changedFirst, i);
            changedEnd = std::max(changedEnd, i + 1);
        }
    }
    return {changedFirst, changedEnd};
}

void Road::UploadSnow(int firstRow, int endRow) {
    // The normals of the rows around the moved ones, summed over their triangles in the mesh's own
    // order, come out exactly as Mesh::RecalculateNormals would make them, at a fraction of the cost.
    const int quadRows = zSize - 1;
    const int quadFirst = std::max(0, firstRow - 2);
    const int quadEnd = std::min(quadRows, endRow + 1);
    const int rowFirst = std::max(0, firstRow - 1);
    const int rowEnd = std::min(zSize, endRow + 1);
    if (quadFirst < quadEnd) {
        const size_t stride = static_cast<size_t>(xSize);
        const size_t base = static_cast<size_t>(quadFirst) * stride;
        sums_.assign(static_cast<size_t>(quadEnd - quadFirst + 1) * stride, Vector3());
        // The grid's own triangles, not the mesh's: those under the road are collapsed there, yet
        // the snow beside them still leans on them.
        ForEachGridTriangle(xSize, quadFirst, quadEnd, [&](int ia, int ib, int ic) {
            const auto a = static_cast<size_t>(ia), b = static_cast<size_t>(ib), c = static_cast<size_t>(ic);
            const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            Vector3& sa = sums_[a - base];
            Vector3& sb = sums_[b - base];
            Vector3& sc = sums_[c - base];
            sa = sa + face;
            sb = sb + face;
            sc = sc + face;
        });
        for (size_t index = static_cast<size_t>(rowFirst) * stride;
             index < static_cast<size_t>(rowEnd) * stride; ++index) {
            const Vector3 n = sums_[index - base];
            const float length = n.Magnitude();
            normals_[index] = length > 0.0f ? n / length : Vector3();
        }
    }
    // Only the moved rows and the normals around them go to the mesh; the rest is already there.
    const std::span<const Vector3> all(vertices);
    const size_t stride = static_cast<size_t>(xSize);
    mesh->SetVertices(firstRow * xSize, all.subspan(static_cast<size_t>(firstRow) * stride,
                                                    static_cast<size_t>(endRow - firstRow) * stride));
    const std::span<const Vector3> normals(normals_);
    mesh->SetNormals(rowFirst * xSize, normals.subspan(static_cast<size_t>(rowFirst) * stride,
                                                       static_cast<size_t>(rowEnd - rowFirst) * stride));

    // The quads touching a moved row may have sunk wholly under the road; only what differs is sent.
    const int shownFirst = std::max(0, firstRow - 1);
    const int shownEnd = std::min(quadRows, endRow);
    if (shownFirst >= shownEnd) {
        return;
    }
    SnowTriangles(shownFirst, shownEnd, shown_);
    const size_t offset = static_cast<size_t>(shownFirst) * 6 * static_cast<size_t>(xSize - 1);
    const std::vector<int>& current = mesh->triangles();
    size_t lo = 0, hi = shown_.size();
    while (lo < hi && shown_[lo] == current[offset + lo]) {
        ++lo;
    }
    while (hi > lo && shown_[hi - 1] == current[offset + hi - 1]) {
        --hi;
    }
    if (lo < hi) {
        mesh->SetTriangles(static_cast<int>(offset + lo), std::span<const int>(shown_).subspan(lo, hi - lo));
    }
}

bool Road::Pressed(int index) const {
    // A side column is never pressed: it stays put at the road's edge.
    const int j = index % xSize;
    return j != 0 && j != xSize - 1 && usedArray[static_cast<size_t>(index)];
}

void Road::SnowTriangles(int quadFirst, int quadEnd, std::vector<int>& out) const {
    out.clear();
    out.reserve(6 * static_cast<size_t>(xSize - 1) * static_cast<size_t>(std::max(0, quadEnd - quadFirst)));
    ForEachGridTriangle(xSize, quadFirst, quadEnd, [&](int a, int b, int c) {
        if (Pressed(a) && Pressed(b) && Pressed(c)) {
            out.insert(out.end(), {a, a, a});
        } else {
            out.insert(out.end(), {a, b, c});
        }
    });
}

} // namespace pelto
