/*
 * Turns a vertex and a fragment source into one linked program and caches the locations of its
 * uniforms. The constructor compiles both stages, links them, reads the locations and binds the
 * two samplers to their texture units; the destructor deletes the program. A failure at any stage
 * throws with the driver's log, after the GL objects made so far have been deleted.
 */
#include "Engine/Render/Backend/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace pelto {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null and is 0 when there is no log. One zeroed
    // char then still makes text.data() a valid empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

GLuint Compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string why = ShaderLog(shader);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("cannot compile the ") +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + why);
    }
    return shader;
}

} // namespace

GlProgram::GlProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Deleting an attached shader only marks it; GL frees it along with the program. Doing so
    // before the link check covers both outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(id_, static_cast<GLsizei>(text.size()), nullptr, text.data());
        // The destructor does not run when a constructor throws, so the program is deleted here,
        // after its log has been read.
        glDeleteProgram(id_);
        throw std::runtime_error(std::string("cannot link a shader program: ") + text.data());
    }
    model = glGetUniformLocation(id_, "uModel");
    viewProjection = glGetUniformLocation(id_, "uViewProjection");
    normalMatrix = glGetUniformLocation(id_, "uNormalMatrix");
    mainST = glGetUniformLocation(id_, "uMainST");
    color = glGetUniformLocation(id_, "uColor");
    lightDirection = glGetUniformLocation(id_, "uLightDirection");
    lightColor = glGetUniformLocation(id_, "uLightColor");
    ambient = glGetUniformLocation(id_, "uAmbient");
    emission = glGetUniformLocation(id_, "uEmission");
    cameraPosition = glGetUniformLocation(id_, "uCameraPosition");
    hasNormals = glGetUniformLocation(id_, "uHasNormals");
    texLerp = glGetUniformLocation(id_, "uTexLerp");
    bones = glGetUniformLocation(id_, "uBones");
    offsets = glGetUniformLocation(id_, "uOffsets");
    cutOut = glGetUniformLocation(id_, "uCutOut");
    // Texture units are fixed per sampler name.
    glUseProgram(id_);
    // glUniform1i writes to the program in use, hence the glUseProgram before it. Afterwards no
    // program is in use, so a caller must select one before drawing.
    glUniform1i(glGetUniformLocation(id_, "uMainTex"), 0);
    glUniform1i(glGetUniformLocation(id_, "uSubTex"), 1);
    glUseProgram(0);
}

GlProgram::~GlProgram() {
    glDeleteProgram(id_);
}

} // namespace pelto
