// A camera's depth texture: its opaque meshes drawn depth only into a depth picture of its own, and
// that picture packed into colour when the CPU asks for its values.
#include "Engine/Render/Backend/GlFrameRenderer.h"
#include "Engine/Render/Backend/OutsideView.h"
#include "Engine/Render/Backend/ShaderSources.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

// Queues from here on are drawn blended, after the opaque ones: they leave no depth.
constexpr int kTranslucentQueue = 2500;

// Layers outside 0 to 31 are on no mask, which also keeps the shift defined. With mask 5 (bits 0
// and 2) layer 2 passes and layer 1 does not.
bool OnLayers(int mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

// The same split DrawCamera makes between its opaque and blended lists, so what is left out here
// is what gets drawn in the sorted pass there.
bool Opaque(const Material& m) {
    return m.shader != ShaderKind::Transparent && m.shader != ShaderKind::Particle &&
           m.renderQueue < kTranslucentQueue;
}

std::unique_ptr<GlProgram> MakeProgram(ShaderSources::Program program) {
    const auto dialect =
        epoxy_is_desktop_gl() ? ShaderSources::Dialect::Desktop : ShaderSources::Dialect::Embedded;
    return std::make_unique<GlProgram>(ShaderSources::Vertex(program, dialect),
                                       ShaderSources::Fragment(program, dialect));
}

} // namespace

// Makes two depth textures with a framebuffer each, so one can be shown while the other is drawn.
// Called by PrepareTarget on an empty Target; on failure the target is emptied again before the
// throw, and the next call starts afresh.
void GlFrameRenderer::MakeDepthTarget(const RenderTexture& texture, Target& t) {
    t.width = texture.width();
    t.height = texture.height();
    t.isDepth = true;
    glGenFramebuffers(2, t.fbo.data());
    glGenTextures(2, t.color.data());
    GLenum status = GL_FRAMEBUFFER_COMPLETE;
    for (size_t i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, t.color[i]);
        // The internal format and the upload type have to agree even though no data is given, as
        // OpenGL ES accepts only certain pairs. A depth of 16 bits or fewer gets 16, anything more
        // gets 24.
        glTexImage2D(GL_TEXTURE_2D, 0, texture.depth() <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                     t.width, t.height, 0, GL_DEPTH_COMPONENT,
                     texture.depth() <= 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // A material shows the depth as grey.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, 0);
        // BindTextures finds the texture in this list and samples it unfiltered; DeleteTarget
        // takes it out again.
        depthTextures_.push_back(t.color[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.color[i], 0);
        const GLenum none = GL_NONE;
        // With no colour attachment the draw and read buffers must be none, or desktop OpenGL
        // calls the framebuffer incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        // Keeps the first failure, so a good second framebuffer cannot hide it.
        if (status == GL_FRAMEBUFFER_COMPLETE) {
            status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        DeleteTarget(t);
        t = Target();
        throw std::runtime_error("cannot make a " + std::to_string(texture.width()) + "x" +
                                 std::to_string(texture.height()) + " depth target (framebuffer status " +
                                 std::to_string(status) + ")");
    }
}

// Runs before the camera's own picture, so its materials can sample this frame's depth. Switches
// the framebuffer and target size to the depth picture and puts both back at the end; the viewport
// is left changed, and DrawCamera sets its own.
void GlFrameRenderer::DrawDepthTexture(const Camera& camera, GLuint framebuffer, int width, int height) {
    if (camera.depthTextureMode != DepthTextureMode::Depth) {
        return;
    }
    const std::shared_ptr<RenderTexture> texture = camera.depthTexture();
    if (!texture) {
        return;
    }
    Target& target = PrepareTarget(texture);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo[static_cast<size_t>(target.drawing)]);
    targetWidth_ = target.width;
    targetHeight_ = target.height;
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask and the scissor, so both are opened before the clear.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    SetBlending(false);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const MeshItem* last = nullptr;
    for (const MeshItem& item : scene_.meshes) {
        if (!OnLayers(camera.cullingMask, item.layer) || !Opaque(*item.material)) {
            continue;
        }
        // A mesh with several materials leaves one depth.
        if (last && last->mesh == item.mesh && last->skin == item.skin &&
            std::memcmp(last->model.m, item.model.m, sizeof item.model.m) == 0) {
            continue;
        }
        // Set before the visibility tests, so further materials of a mesh out of view are dropped
        // by the comparison above instead of being tested again.
        last = &item;
        // A skinned body is tested by its own posed box, since the mesh's bounds describe the
        // unposed shape.
        if (item.skin >= 0) {
            if (!skinned_->Visible(item.skin, viewProjection)) {
                continue;
            }
        } else if (OutsideView(viewProjection * item.model, item.mesh->bounds())) {
            continue;
        }
        const GlMeshCache::Entry& mesh = meshes_.Prepare(item.mesh, stats_.meshUploads);
        if (mesh.indexCount == 0) {
            continue;
        }
        // The faces the camera's own picture keeps.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        DrawFlat(item, mesh, viewProjection);
    }
    glDisable(GL_CULL_FACE);
    // Makes the picture the newest one and, if its values were asked for, ends in ReadBackDepth.
    FinishTarget(texture, target);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    targetWidth_ = width;
    targetHeight_ = height;
}

// OpenGL ES cannot read a depth buffer back with glReadPixels, so a shader pass packs the depth
// into the RGB bytes of a colour picture, which is read and unpacked. With no texture given, as
// from DeleteTarget, the grey picture is still stored but the float values are dropped.
void GlFrameRenderer::ReadBackDepth(Texture2D& pixels, Target& target, RenderTexture* texture) {
    const int w = target.width;
    const int h = target.height;
    if (!depthPack_) {
        depthPack_ = MakeProgram(ShaderSources::Program::DepthPack);
    }
    // The scratch picture is kept between calls and made anew when the size changes.
    if (depthScratchWidth_ != w || depthScratchHeight_ != h) {
        DeleteDepthScratch();
        glGenTextures(1, &depthScratchColor_);
        glBindTexture(GL_TEXTURE_2D, depthScratchColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &depthScratchFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, depthScratchFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, depthScratchColor_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            DeleteDepthScratch();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            throw std::runtime_error("cannot make a picture to read a depth texture back into");
        }
        depthScratchWidth_ = w;
        depthScratchHeight_ = h;
    }
    // Whatever framebuffer was bound stays bound after.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glBindFramebuffer(GL_FRAMEBUFFER, depthScratchFbo_);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlending(false);
    glUseProgram(depthPack_->id());
    const GLuint depth = target.color[static_cast<size_t>(target.front)];
    BindTextures(depth, depth, nearestSampler_);
    DrawScreenPass(*depthPack_, Rect(0, 0, 1, 1));
    readBack_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readBack_.data());

    std::vector<float> values(readBack_.size());
    for (size_t i = 0; i < readBack_.size(); ++i) {
        Color32& p = readBack_[i];
        // Red holds the high byte of 24 bits: bytes 64, 0, 0 give 4194304, and over 16777215 that
        // is about 0.25, shown as grey 64. Three bytes of 255 give exactly 1.
        const uint32_t v = (static_cast<uint32_t>(p.r) << 16) | (static_cast<uint32_t>(p.g) << 8) | p.b;
        values[i] = static_cast<float>(v) / 16777215.0f;
        const auto grey = static_cast<uint8_t>(std::lround(values[i] * 255.0f));
        p = Color32{grey, grey, grey, 255};
    }
    pixels.SetPixels32(readBack_);
    if (texture) {
        texture->depthValues = std::move(values);
    }
    target.unread = false;

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    }
    glDepthMask(depthMask);
}

// Ids and sizes go back to zero, so a second call does nothing and the next read-back builds the
// picture again.
void GlFrameRenderer::DeleteDepthScratch() {
    if (depthScratchFbo_) {
        glDeleteFramebuffers(1, &depthScratchFbo_);
    }
    if (depthScratchColor_) {
        glDeleteTextures(1, &depthScratchColor_);
    }
    depthScratchFbo_ = 0;
    depthScratchColor_ = 0;
    depthScratchWidth_ = 0;
    depthScratchHeight_ = 0;
}

} // namespace pelto
