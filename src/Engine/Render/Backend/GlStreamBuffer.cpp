/*
 * Uploads a list of vertices and draws it as triangles at once. The constructor records the layout
 * of StreamVertex in a vertex array object, and Draw then only refills the buffer behind it.
 */
#include "Engine/Render/Backend/GlStreamBuffer.h"

#include <cstddef>
#include <cstdint>

namespace pelto {

namespace {

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer.
const void* At(size_t offset) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

} // namespace

GlStreamBuffer::GlStreamBuffer() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // Must be bound before the attribute calls below, since each of them captures the current
    // array buffer.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = sizeof(StreamVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(StreamVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(StreamVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, At(offsetof(StreamVertex, color)));
    glBindVertexArray(0);
}

GlStreamBuffer::~GlStreamBuffer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

bool GlStreamBuffer::Draw(std::span<const StreamVertex> vertices) {
    if (vertices.empty()) {
        return false;
    }
    const size_t bytes = vertices.size_bytes();
    glBindVertexArray(vao_);
    // The vertex array object does not restore this binding, and the uploads below go to whichever
    // buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > capacity_) {
        // Doubling leaves room for growth: 1000 bytes set the capacity to 2000, which a later 1500
        // still fits. It never shrinks.
        capacity_ = bytes * 2;
    }
    // A fresh store each time: the driver need not wait for the last draw that read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    return true;
}

} // namespace pelto
