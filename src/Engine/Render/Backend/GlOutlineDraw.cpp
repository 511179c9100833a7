// Halos around the objects on chosen layers: a flat mask, two blur passes, the halo laid over.
#include "Engine/Core/Engine.h"
#include "Engine/Render/Backend/GlFrameRenderer.h"
#include "Engine/Render/Backend/OutsideView.h"
#include "Engine/Render/Backend/ShaderSources.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CameraOutline.h"
#include "Engine/Render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pelto {

namespace {

// The range is checked before the shift, since shifting by 32 or more, or by a negative amount, is
// undefined. A mask of 5 takes in layers 0 and 2.
bool OnLayers(int mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

void SetMatrix(GLint location, const Matrix4x4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, m.Data());
}

// The part of `pixels` that `ndc` (normalised device coordinates of it) covers, in whole pixels,
// rounded outwards.
struct PixelBox {
    int x, y, width, height;
};

PixelBox Within(Rect pixels, Rect ndc) {
    const auto x0 = static_cast<int>(std::floor(pixels.x + (ndc.xMin() + 1) * 0.5f * pixels.width));
    const auto y0 = static_cast<int>(std::floor(pixels.y + (ndc.yMin() + 1) * 0.5f * pixels.height));
    const auto x1 = static_cast<int>(std::ceil(pixels.x + (ndc.xMax() + 1) * 0.5f * pixels.width));
    const auto y1 = static_cast<int>(std::ceil(pixels.y + (ndc.yMax() + 1) * 0.5f * pixels.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Asks the current context which shader dialect it takes, so a context must be current.
std::unique_ptr<GlProgram> MakeProgram(ShaderSources::Program program) {
    const auto dialect =
        epoxy_is_desktop_gl() ? ShaderSources::Dialect::Desktop : ShaderSources::Dialect::Embedded;
    return std::make_unique<GlProgram>(ShaderSources::Vertex(program, dialect),
                                       ShaderSources::Fragment(program, dialect));
}

} // namespace

// Runs twice per camera: first with compose false, which fills halos_ with finished blurs, then
// with compose true, which lays them over the picture and empties the list.
void GlFrameRenderer::DrawOutlines(Engine& engine, const Camera& camera, GLuint framebuffer, int width,
                                   int height, bool compose) {
    if (camera.outlines.empty()) {
        return;
    }
    // The camera's own viewport, as DrawCamera placed it.
    Rect r = camera.pixelRect();
    // Without a target texture the rectangle is in screen pixels, which may differ from the
    // framebuffer's. With a screen 800 wide and a framebuffer 1600 wide, an x of 400 becomes 800.
    if (!camera.targetTexture) {
        const ScreenState& screen = engine.screen();
        const float sx =
            screen.Width() > 0 ? static_cast<float>(width) / static_cast<float>(screen.Width()) : 1;
        const float sy =
            screen.Height() > 0 ? static_cast<float>(height) / static_cast<float>(screen.Height()) : 1;
        r = Rect(r.x * sx, r.y * sy, r.width * sx, r.height * sy);
    }
    // Edges are rounded, not sizes, so viewports sharing an edge meet exactly: 0 to 100.5 and
    // 100.5 to 201 become 0 to 101 and 101 to 201.
    const int x0 = static_cast<int>(std::lround(r.xMin()));
    const int y0 = static_cast<int>(std::lround(r.yMin()));
    const Viewport picture{x0, y0, static_cast<int>(std::lround(r.xMax())) - x0,
                           static_cast<int>(std::lround(r.yMax())) - y0};
    if (picture.width <= 0 || picture.height <= 0) {
        return;
    }
    if (!compose) {
        halos_.clear();
        // Memos are keyed by the outline's address and would otherwise pile up. This also drops
        // blank ones, whose weak pointers were never set, such as those left by posed bodies.
        std::erase_if(haloMemos_, [](const auto& entry) { return entry.second.blurred[1].expired(); });
        for (const auto& outline : camera.outlines) {
            if (outline) {
                DrawOutline(*outline, width, height);
            }
        }
    } else {
        ComposeHalos(picture, framebuffer, width, height);
    }
    // The mask and blur passes bind their own framebuffers and sizes, so the caller's are put back
    // before it goes on drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    targetWidth_ = width;
    targetHeight_ = height;
}

// Finds the part of the picture the outlined meshes cover, then either reuses the remembered halo
// or draws the mask and blurs it twice. What it adds to halos_ is laid over later by ComposeHalos.
// An outline lacking its mask camera, that camera's texture or either blur texture is skipped.
void GlFrameRenderer::DrawOutline(const CameraOutline& outline, int width, int height) {
    const Camera* maskCamera = outline.maskCamera.Get();
    if (!maskCamera || !maskCamera->targetTexture || !outline.blurred[0] || !outline.blurred[1]) {
        return;
    }
    // Where the outlined meshes show, in normalised device coordinates; nothing on the layers, or
    // nothing of them in view, runs no pass at all, which keeps an idle halo free.
    const Matrix4x4 viewProjection = maskCamera->projectionMatrix() * maskCamera->worldToCameraMatrix();
    // The box starts inside out and beyond the visible -1 to 1, so the corners found below pull it
    // into shape.
    float x0 = 2, y0 = 2, x1 = -2, y1 = -2;
    bool any = false;
    bool skinnedInView = false;
    for (const MeshItem& item : scene_.meshes) {
        if (!OnLayers(maskCamera->cullingMask, item.layer)) {
            continue;
        }
        const Bounds box = item.skin >= 0 ? skinned_->bounds(item.skin) : item.mesh->bounds();
        // A skinned mesh's box is taken with the view and projection alone, while another mesh's
        // box still needs its model placement.
        const Matrix4x4 toClip = item.skin >= 0 ? viewProjection : viewProjection * item.model;
        // Wholly out of view (behind the eye too) adds nothing, rather than the whole picture.
        if (OutsideView(toClip, box)) {
            continue;
        }
        any = true;
        skinnedInView = skinnedInView || item.skin >= 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 e = box.extents;
            // The three bits of the corner number pick the signs: corner 5 is +x, -y, +z.
            const Vector3 p = box.center + Vector3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                                   corner & 4 ? e.z : -e.z);
            const Vector4 clip = toClip * Vector4(p.x, p.y, p.z, 1);
            // Dividing by a w near zero or negative would throw the corner far off or mirror it to
            // the wrong side.
            if (clip.w <= 1e-4f) {
                // Behind the eye: take the whole picture.
                x0 = y0 = -1;
                x1 = y1 = 1;
                continue;
            }
            x0 = std::min(x0, clip.x / clip.w);
            x1 = std::max(x1, clip.x / clip.w);
            y0 = std::min(y0, clip.y / clip.w);
            y1 = std::max(y1, clip.y / clip.w);
        }
    }
    if (!any) {
        return;
    }
    // The halo reaches three blur steps each way per pass, and the mask must be clear one reach
    // beyond that for the first pass to read.
    const float reachX = 2 * (3 * outline.spread + 2) / static_cast<float>(width);
    const float reachY = 2 * (3 * outline.spread + 2) / static_cast<float>(height);
    const Rect halo = Rect::MinMaxRect(std::max(x0 - reachX, -1.0f), std::max(y0 - reachY, -1.0f),
                                       std::min(x1 + reachX, 1.0f), std::min(y1 + reachY, 1.0f));
    const Rect wide = Rect::MinMaxRect(std::max(x0 - 2 * reachX, -1.0f), std::max(y0 - 2 * reachY, -1.0f),
                                       std::min(x1 + 2 * reachX, 1.0f), std::min(y1 + 2 * reachY, 1.0f));
    if (halo.width <= 0 || halo.height <= 0) {
        return;
    }
    const std::shared_ptr<RenderTexture>& maskTexture = maskCamera->targetTexture;
    // A first visit makes a blank memo here, which SameHalo turns down because it has no sources.
    HaloMemo& memo = haloMemos_[&outline];
    // A posed body may move under the same placement: it is drawn each frame.
    if (!skinnedInView && SameHalo(memo, outline, viewProjection, width, height)) {
        halos_.push_back(memo.drawn);
        halos_.back().outline = &outline;
        return;
    }
    // Blanked before drawing, so that a frame with a posed body doesn't leave an older halo to be
    // matched later, when the textures hold something else.
    memo = HaloMemo();
    if (!blur_) {
        // Made on first use: most scenes draw no halo.
        blur_ = MakeProgram(ShaderSources::Program::Blur);
        halo_ = MakeProgram(ShaderSources::Program::Halo);
    }
    Target& mask = PrepareTarget(maskTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, mask.fbo[static_cast<size_t>(mask.drawing)]);
    targetWidth_ = mask.width;
    targetHeight_ = mask.height;
    const Rect maskRect = maskCamera->rect();
    const PixelBox maskView = Within(maskCamera->pixelRect(), wide);
    // The scissor bounds glClear as well as drawing, so DrawMask clears and fills just the wide
    // region.
    glEnable(GL_SCISSOR_TEST);
    glScissor(maskView.x, maskView.y, maskView.width, maskView.height);
    DrawMask(*maskCamera, viewProjection);
    FinishTarget(maskTexture, mask);

    // Down the picture, then across; the step is in the picture's pixels whatever the mask's size.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlending(false);
    glUseProgram(blur_->id());
    // Offsets are in texture coordinates: a spread of 3 in a picture 600 high steps 0.005 down the
    // texture.
    const float steps[2][2] = {{0, outline.spread / static_cast<float>(height)},
                               {outline.spread / static_cast<float>(width), 0}};
    // Read after FinishTarget, since front names the newest finished picture.
    GLuint source = mask.color[static_cast<size_t>(mask.front)];
    for (size_t pass = 0; pass < 2; ++pass) {
        const std::shared_ptr<RenderTexture>& into = outline.blurred[pass];
        Target& t = PrepareTarget(into);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo[static_cast<size_t>(t.drawing)]);
        targetWidth_ = t.width;
        targetHeight_ = t.height;
        glViewport(0, 0, t.width, t.height);
        // The first pass over all the second reads, the second over the halo.
        const PixelBox region = Within(maskCamera->pixelRect(), pass == 0 ? wide : halo);
        glScissor(region.x, region.y, region.width, region.height);
        glUniform2f(blur_->offsets, steps[pass][0], steps[pass][1]);
        BindTextures(source, source, clampSampler_);
        DrawScreenPass(*blur_, Rect(0, 0, 1, 1));
        FinishTarget(into, t);
        // Each pass feeds the next: the mask goes into the first blur texture, and that one into
        // the second, which the halo shows.
        source = t.color[static_cast<size_t>(t.front)];
    }

    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    halos_.push_back({&outline, halo, maskRect, source, mask.color[static_cast<size_t>(mask.front)]});

    if (!skinnedInView) {
        memo.mask = maskTexture;
        memo.blurred[0] = outline.blurred[0];
        memo.blurred[1] = outline.blurred[1];
        memo.viewProjection = viewProjection;
        memo.maskRect = maskCamera->pixelRect();
        memo.spread = outline.spread;
        memo.width = width;
        memo.height = height;
        memo.drawn = halos_.back();
        // Meshes on the layers but out of view are recorded too, because one of them moving into
        // view must also cause a redraw.
        for (const MeshItem& item : scene_.meshes) {
            if (OnLayers(maskCamera->cullingMask, item.layer)) {
                memo.sources.push_back({item.mesh, item.mesh->version(), item.model});
            }
        }
    }
}

// Compares all that went into the mask and blurs. The outline's colour and cutOut are left out,
// since ComposeHalos reads them afresh and a change to them shows without a redraw. DrawOutline
// has checked the camera and textures, which are used here without a test.
bool GlFrameRenderer::SameHalo(const HaloMemo& memo, const CameraOutline& outline,
                               const Matrix4x4& viewProjection, int width, int height) const {
    const Camera& maskCamera = *outline.maskCamera.Get();
    const std::shared_ptr<RenderTexture>& maskTexture = maskCamera.targetTexture;
    if (memo.sources.empty() || memo.mask.lock() != maskTexture ||
        memo.blurred[0].lock() != outline.blurred[0] || memo.blurred[1].lock() != outline.blurred[1] ||
        memo.spread != outline.spread || memo.width != width || memo.height != height ||
        memo.maskRect != maskCamera.pixelRect() ||
        std::memcmp(memo.viewProjection.m, viewProjection.m, sizeof viewProjection.m) != 0) {
        return false;
    }
    // A picture asked for on the CPU is drawn, so that it is copied back.
    for (const auto* texture : {maskTexture.get(), outline.blurred[0].get(), outline.blurred[1].get()}) {
        if (texture->readable || texture->readbackRequested()) {
            return false;
        }
    }
    // Walks the scene and the recorded list in step, so a mesh added, removed or moved in the
    // order counts as a change. With A and B recorded, a scene of A alone ends with next at 1
    // against 2 and fails.
    size_t next = 0;
    for (const MeshItem& item : scene_.meshes) {
        if (!OnLayers(maskCamera.cullingMask, item.layer)) {
            continue;
        }
        if (next >= memo.sources.size()) {
            return false;
        }
        const HaloSource& was = memo.sources[next++];
        if (was.mesh.lock() != item.mesh || was.version != item.mesh->version() ||
            std::memcmp(was.model.m, item.model.m, sizeof item.model.m) != 0) {
            return false;
        }
    }
    return next == memo.sources.size();
}

void GlFrameRenderer::ComposeHalos(Viewport picture, GLuint framebuffer, int width, int height) {
    if (halos_.empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    targetWidth_ = width;
    targetHeight_ = height;
    glViewport(picture.x, picture.y, picture.width, picture.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    SetBlending(true);
    glUseProgram(halo_->id());
    // The quad fills the camera's viewport, and the scissor keeps the blending to the halo's own
    // box.
    for (const PendingHalo& h : halos_) {
        const CameraOutline& outline = *h.outline;
        const PixelBox shown =
            Within(Rect(static_cast<float>(picture.x), static_cast<float>(picture.y),
                        static_cast<float>(picture.width), static_cast<float>(picture.height)),
                   h.halo);
        glScissor(shown.x, shown.y, shown.width, shown.height);
        glUniform4f(halo_->color, outline.color.r, outline.color.g, outline.color.b, outline.color.a);
        glUniform1f(halo_->cutOut, outline.cutOut);
        BindTextures(h.blurred, h.mask, clampSampler_);
        DrawScreenPass(*halo_, h.uv);
    }
    // The entries hold plain pointers to outlines, so they aren't kept beyond this pass.
    halos_.clear();
    glDisable(GL_SCISSOR_TEST);
    SetBlending(false);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// Draws the meshes on the mask camera's layers in white over black, inside the scissor its caller
// set.
void GlFrameRenderer::DrawMask(const Camera& maskCamera, const Matrix4x4& viewProjection) {
    const Rect r = maskCamera.pixelRect();
    const int x0 = static_cast<int>(std::lround(r.xMin()));
    const int y0 = static_cast<int>(std::lround(r.yMin()));
    glViewport(x0, y0, static_cast<int>(std::lround(r.xMax())) - x0,
               static_cast<int>(std::lround(r.yMax())) - y0);
    glClearColor(0, 0, 0, 1);
    // glClear leaves the depth buffer alone while depth writes are off, so they are turned on
    // first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both faces: the mask is a silhouette.
    glDisable(GL_CULL_FACE);
    SetBlending(false);
    const MeshItem* last = nullptr;
    for (const MeshItem& item : scene_.meshes) {
        if (!OnLayers(maskCamera.cullingMask, item.layer)) {
            continue;
        }
        // A mesh with several materials is one silhouette.
        if (last && last->mesh == item.mesh && last->skin == item.skin &&
            std::memcmp(last->model.m, item.model.m, sizeof item.model.m) == 0) {
            continue;
        }
        last = &item;
        const GlMeshCache::Entry& mesh = meshes_.Prepare(item.mesh, stats_.meshUploads);
        if (mesh.indexCount == 0) {
            continue;
        }
        if (item.skin >= 0 && !skinned_->Visible(item.skin, viewProjection)) {
            continue;
        }
        DrawFlat(item, mesh, viewProjection);
    }
}

void GlFrameRenderer::DrawFlat(const MeshItem& item, const GlMeshCache::Entry& mesh,
                               const Matrix4x4& viewProjection) {
    // No glUseProgram follows when UseFlat gives a program, so it must leave that program current.
    // On null, the mesh is drawn with the plain flat program, made on first use.
    const GlProgram* program = item.skin >= 0 ? skinned_->UseFlat(item.skin) : nullptr;
    if (!program) {
        if (!flat_) {
            flat_ = MakeProgram(ShaderSources::Program::Flat);
        }
        program = flat_.get();
        glUseProgram(program->id());
    }
    SetMatrix(program->model, item.model);
    SetMatrix(program->viewProjection, viewProjection);
    glUniform4f(program->color, 1, 1, 1, 1);
    glBindVertexArray(mesh.vao);
    // Draws the whole index range and doesn't look at the runs, so one call is counted.
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

// A quad over the whole viewport, reading `uv` of the textures bound.
void GlFrameRenderer::DrawScreenPass(const GlProgram& program, Rect uv) {
    // The corners are given in clip space already, from -1 to 1, so both matrices are the
    // identity.
    const Matrix4x4 identity = Matrix4x4::Identity();
    SetMatrix(program.model, identity);
    SetMatrix(program.viewProjection, identity);
    glUniform4f(program.mainST, 1, 1, 0, 0);
    const StreamVertex a{{-1, -1, 0}, {uv.xMin(), uv.yMin()}, Color::White()};
    const StreamVertex b{{1, -1, 0}, {uv.xMax(), uv.yMin()}, Color::White()};
    const StreamVertex c{{1, 1, 0}, {uv.xMax(), uv.yMax()}, Color::White()};
    const StreamVertex d{{-1, 1, 0}, {uv.xMin(), uv.yMax()}, Color::White()};
    // Two triangles share the diagonal from a to c, both counter-clockwise; assign reuses the
    // memory the vector already holds.
    vertices_.assign({a, b, c, a, c, d});
    if (stream_.Draw(vertices_)) {
        ++stats_.drawCalls;
    }
}

} // namespace pelto
