#pragma once

// Engine-internal bridge to GLM. Game-facing headers use our own types only.

#include "Engine/Math/Color.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace pelto {

inline glm::vec2 ToGlm(Vector2 v) {
    return {v.x, v.y};
}
inline glm::vec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec4 ToGlm(Vector4 v) {
    return {v.x, v.y, v.z, v.w};
}
// glm::quat takes w first in its constructor.
inline glm::quat ToGlm(Quaternion q) {
    return {q.w, q.x, q.y, q.z};
}
inline glm::vec4 ToGlm(Color c) {
    return {c.r, c.g, c.b, c.a};
}
// Both column-major, so the floats copy straight across.
inline glm::mat4 ToGlm(const Matrix4x4& m) {
    glm::mat4 g;
    std::memcpy(&g[0][0], m.m, sizeof m.m);
    return g;
}

inline Vector2 FromGlm(glm::vec2 v) {
    return {v.x, v.y};
}
inline Vector3 FromGlm(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vector4 FromGlm(glm::vec4 v) {
    return {v.x, v.y, v.z, v.w};
}
inline Quaternion FromGlm(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Color ColorFromGlm(glm::vec4 c) {
    return {c.x, c.y, c.z, c.w};
}
inline Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 m;
    std::memcpy(m.m, &g[0][0], sizeof m.m);
    return m;
}

} // namespace pelto
