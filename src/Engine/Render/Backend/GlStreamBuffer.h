#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <epoxy/gl.h>

#include <span>

namespace pelto {

// A vertex of geometry made fresh each frame: sprites, particles, trails, interface quads.
struct StreamVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// One vertex buffer refilled for every draw of per-frame geometry, drawn as a triangle list.
class GlStreamBuffer {
public:
    GlStreamBuffer();
    ~GlStreamBuffer();
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

    // Uploads and draws; nothing for an empty list. Returns whether it drew.
    bool Draw(std::span<const StreamVertex> vertices);

private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    size_t capacity_ = 0;
};

} // namespace pelto
