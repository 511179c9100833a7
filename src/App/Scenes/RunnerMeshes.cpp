/*
 * Collects simple coloured shapes into shared vertex, colour, UV and triangle lists and hands them
 * over as one Mesh. Each shape adds its corners through Add, which applies the current rotation
 * and offset, and then joins them through Face, which works out the winding from a point inside
 * the shape. Shapes pile up until Build, which moves the lists into the mesh and leaves the
 * builder empty for the next one.
 */
#include "App/Scenes/RunnerMeshes.h"

#include "Engine/Render/Mesh.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace pelto {

namespace {

constexpr float Tau = 2 * std::numbers::pi_v<float>;

} // namespace

// Rotates about the local origin first and shifts afterwards, so the offset itself is not rotated.
// The result is stored in the vertex, so changing rotation or offset later affects only the shapes
// added after that.
Vector3 RunnerMeshes::Place(Vector3 local) const {
    return rotation * local + offset;
}

// Appends to all three lists together, which keeps them the same length and lets one index serve
// for position, colour and UV. Equal corners are not merged: callers share a corner by reusing its
// index and get a hard edge by adding it again.
int RunnerMeshes::Add(Vector3 local, Color color, Vector2 uv) {
    vertices_.push_back(Place(local));
    colors_.push_back(color);
    uv_.push_back(uv);
    return static_cast<int>(vertices_.size()) - 1;
}

// Lets callers list corners in either order. The triangle's normal is compared with the direction
// from `inside` to its middle, and two corners are swapped when the side is wrong; `flip` reverses
// the choice for shapes seen from within. For corners (0,0,0), (1,0,0), (0,0,1) the normal is
// (0,-1,0); with the inside point below, the dot product is negative, so the order becomes a, c,
// b. `inside` is in local space and must go through Place, as the stored corners already have.
void RunnerMeshes::Face(int a, int b, int c, Vector3 inside, bool flip) {
    const Vector3 pa = vertices_[static_cast<size_t>(a)];
    const Vector3 pb = vertices_[static_cast<size_t>(b)];
    const Vector3 pc = vertices_[static_cast<size_t>(c)];
    const Vector3 normal = Vector3::Cross(pb - pa, pc - pa);
    const Vector3 away = (pa + pb + pc) * (1.0f / 3.0f) - Place(inside);
    const bool outward = Vector3::Dot(normal, away) >= 0;
    if (outward != flip) {
        triangles_.insert(triangles_.end(), {a, b, c});
    } else {
        triangles_.insert(triangles_.end(), {a, c, b});
    }
}

void RunnerMeshes::Box(Vector3 centre, Vector3 size, Color color) {
    const Vector3 h = size * 0.5f;
    // Each face: its normal axis and sign; four corners of its own so the shading stays flat.
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // The other two axes, taken cyclically. For the top face, axis 1 and sign 1, u is z
            // and v is x, so the first corner is (-1, 1, -1); with a size of (2, 4, 6) it lies at
            // the centre plus (-1, 2, -3).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            int idx[4];
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                float p[3];
                p[axis] = static_cast<float>(sign);
                p[u] = corners[k][0];
                p[v] = corners[k][1];
                const Vector3 local(centre.x + p[0] * h.x, centre.y + p[1] * h.y, centre.z + p[2] * h.z);
                idx[k] = Add(local, color, Vector2((corners[k][0] + 1) * 0.5f, (corners[k][1] + 1) * 0.5f));
            }
            Face(idx[0], idx[1], idx[2], centre);
            Face(idx[0], idx[2], idx[3], centre);
        }
    }
}

void RunnerMeshes::Cylinder(Vector3 base, float radius, float height, int sides, Color color) {
    Frustum(base, radius, radius, height, sides, color);
}

// `base` is the middle of the bottom and the shape grows upward in local space. Neighbouring side
// faces share their ring corners, so the wall is shaded round. With 8 sides it adds 34 vertices:
// 16 for the wall and 9 for each cap.
void RunnerMeshes::Frustum(Vector3 base, float radius, float topRadius, float height, int sides,
                           Color color) {
    const Vector3 centre = base + Vector3(0, height * 0.5f, 0);
    std::vector<int> low, high;
    for (int i = 0; i < sides; ++i) {
        const float a = Tau * static_cast<float>(i) / static_cast<float>(sides);
        const Vector3 dir(std::cos(a), 0, std::sin(a));
        low.push_back(Add(base + dir * radius, color));
        high.push_back(Add(base + dir * topRadius + Vector3(0, height, 0), color));
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
        Face(low[si], low[sj], high[sj], centre);
        // With a top radius of 0 the upper ring shrinks to one point, so this second triangle
        // would have no area. The upper cap is left out for the same reason, which makes the shape
        // a cone.
        if (topRadius > 0) {
            Face(low[si], high[sj], high[si], centre);
        }
    }
    // Caps with their own corners, so their shading stays flat.
    const int bottom = Add(base, color);
    std::vector<int> lowCap, highCap;
    for (int i = 0; i < sides; ++i) {
        const float a = Tau * static_cast<float>(i) / static_cast<float>(sides);
        const Vector3 dir(std::cos(a), 0, std::sin(a));
        lowCap.push_back(Add(base + dir * radius, color));
        if (topRadius > 0) {
            highCap.push_back(Add(base + dir * topRadius + Vector3(0, height, 0), color));
        }
    }
    const int top = topRadius > 0 ? Add(base + Vector3(0, height, 0), color) : -1;
    for (int i = 0; i < sides; ++i) {
        const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>((i + 1) % sides);
        Face(bottom, lowCap[si], lowCap[sj], centre);
        if (top >= 0) {
            Face(top, highCap[si], highCap[sj], centre);
        }
    }
}

// Lays out a grid of rings from the top pole to the bottom one and joins it into triangles;
// unequal radii give an ellipsoid. Both counts are divided by and must be above zero. With
// `inside` set the faces are turned toward the centre.
void RunnerMeshes::Sphere(Vector3 centre, Vector3 radii, int rings, int segments, Color color, bool inside) {
    std::vector<int> grid;
    for (int r = 0; r <= rings; ++r) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
        // Runs one step past the last segment, so the first column is repeated in the same place
        // with u = 1 instead of 0. Without it the last strip would squeeze the whole texture
        // backwards into one segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = Tau * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 dir(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
            grid.push_back(Add(centre + Vector3::Scale(dir, radii), color,
                               Vector2(static_cast<float>(s) / static_cast<float>(segments),
                                       1 - static_cast<float>(r) / static_cast<float>(rings))));
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = grid[static_cast<size_t>(r * row + s)];
            const int b = grid[static_cast<size_t>(r * row + s + 1)];
            const int c = grid[static_cast<size_t>((r + 1) * row + s + 1)];
            const int d = grid[static_cast<size_t>((r + 1) * row + s)];
            // At the poles a whole row falls on one point, so one triangle of each cell there has
            // no area and is skipped: this one in the first ring, the other in the last. Four
            // rings of 8 segments give 48 triangles instead of 64.
            if (r > 0) {
                Face(a, b, c, centre, inside);
            }
            if (r < rings - 1) {
                Face(a, c, d, centre, inside);
            }
        }
    }
}

void RunnerMeshes::SkyDome(Vector3 centre, float radius, int rings, int segments, Color bottom, Color top) {
    // Marks where the dome's own vertices begin, so the recolouring below leaves shapes added
    // earlier alone.
    const size_t first = vertices_.size();
    Sphere(centre, Vector3(radius, radius, radius), rings, segments, top, true);
    for (size_t i = first; i < vertices_.size(); ++i) {
        // Height above the centre, 0 at the horizon: the lower half keeps the horizon's colour.
        const float h = std::max(0.0f, (vertices_[i].y - Place(centre).y) / radius);
        // An exponent below 1 makes the colour change quickest near the horizon: halfway up, 0.5
        // to the power 0.6 is about 0.66, so the sky is already two thirds of the way to the top
        // colour.
        const float t = std::pow(h, 0.6f);
        colors_[i] = Color(bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                           bottom.b + (top.b - bottom.b) * t, 1);
    }
}

// A flat rectangle in the local xz plane, with size.y running along z. The v coordinate goes up to
// `uvLength`, so a repeating texture shows 5 times along z when it is 5. The point one unit below
// stands in for an inside, which makes the face look up.
void RunnerMeshes::Quad(Vector3 centre, Vector2 size, Color color, float uvLength) {
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    const int a = Add(centre + Vector3(-hx, 0, -hz), color, Vector2(0, 0));
    const int b = Add(centre + Vector3(hx, 0, -hz), color, Vector2(1, 0));
    const int c = Add(centre + Vector3(hx, 0, hz), color, Vector2(1, uvLength));
    const int d = Add(centre + Vector3(-hx, 0, hz), color, Vector2(0, uvLength));
    const Vector3 below = centre - Vector3(0, 1, 0);
    Face(a, b, c, below);
    Face(a, c, d, below);
}

std::shared_ptr<Mesh> RunnerMeshes::Build(const std::string& name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(vertices_));
    mesh->SetColors(std::move(colors_));
    mesh->SetUV(std::move(uv_));
    mesh->SetTriangles(std::move(triangles_));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    // A moved-from vector is valid but its content is not specified, so clearing is what
    // guarantees an empty builder and indices that start at 0 again. Rotation and offset are not
    // reset and carry over to the next mesh.
    vertices_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    return mesh;
}

} // namespace pelto
