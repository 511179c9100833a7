#pragma once

#include <epoxy/gl.h>

#include <string>

namespace pelto {

// One linked GL program and the locations of the uniforms the renderer sets (-1 when the program
// does not use one, which GL then ignores).
class GlProgram {
public:
    // Throws std::runtime_error with the compiler's or linker's log.
    GlProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return id_; }

    GLint model = -1;
    GLint viewProjection = -1;
    GLint normalMatrix = -1;
    GLint mainST = -1;
    GLint color = -1;
    GLint lightDirection = -1;
    GLint lightColor = -1;
    GLint ambient = -1;
    GLint emission = -1;
    GLint cameraPosition = -1;
    GLint hasNormals = -1;
    GLint texLerp = -1;
    GLint bones = -1;
    GLint offsets = -1;
    GLint cutOut = -1;

private:
    GLuint id_ = 0;
};

} // namespace pelto
