/*
 * Draws a frame with OpenGL: the scene's cameras, the interface and overlay on top, then any
 * screen captures. Attach hooks Draw into the engine's render phase and DrawOneCamera into its
 * on-demand call; both start with Gather, which rebuilds scene_, and then run the depth, outline
 * and camera passes from those lists. A picture a camera draws into goes through PrepareTarget
 * before and FinishTarget after, which swap its two GPU copies. The passes share GL state, the
 * target size and scratch vectors such as vertices_, so they run one after another on the
 * context's thread.
 */
#include "Engine/Render/Backend/GlFrameRenderer.h"

#include "Engine/Render/Backend/OutsideView.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Vector4.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Particles/ParticleSystemRenderer.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Backend/ShaderSources.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/SkinnedMeshRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/WorldText.h"
#include "Engine/Storage/Files.h"
#include "Engine/UI/InterfacePainter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace pelto {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Queues from here on are drawn after the opaque ones, back to front.
constexpr int kTranslucentQueue = 2500;

int SubTexId() {
    static const int id = Shader::PropertyToID("_SubTex");
    return id;
}
int TexLerpId() {
    static const int id = Shader::PropertyToID("_TexLerp");
    return id;
}

// Layers outside 0 to 31 match no camera, which also keeps the shift defined. Mask 5 has bits 0
// and 2 set, so layer 2 is drawn and layer 1 is not.
bool OnLayers(int mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

// The kinds drawn mixed with what is behind them and without writing depth; DrawCamera puts them
// in the sorted pass whatever their queue.
bool Blends(ShaderKind kind) {
    return kind == ShaderKind::Transparent || kind == ShaderKind::Particle;
}

void SetMatrix(GLint location, const Matrix4x4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, m.Data());
}

void SetColor(GLint location, Color c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

// The inverse transpose of the upper 3x3, so normals stay at right angles under uneven scale.
std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
    // Scaling x by 2 gives 0.5 in the x column. The result is packed column by column, matching
    // the upload in DrawMesh without a transpose.
    const Matrix4x4 n = model.Inverse().Transpose();
    std::array<float, 9> m3;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            m3[static_cast<size_t>(c * 3 + r)] = n.m[c * 4 + r];
        }
    }
    return m3;
}

void PushQuad(std::vector<StreamVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Rect uv, Color ca,
              Color cb, Color cc, Color cd) {
    // a bottom-left, b bottom-right, c top-right, d top-left.
    const StreamVertex va{a, {uv.xMin(), uv.yMin()}, ca};
    const StreamVertex vb{b, {uv.xMax(), uv.yMin()}, cb};
    const StreamVertex vc{c, {uv.xMax(), uv.yMax()}, cc};
    const StreamVertex vd{d, {uv.xMin(), uv.yMax()}, cd};
    // Two triangles, a-b-c and a-c-d, sharing the diagonal. Seen from the front they run
    // counter-clockwise, while DrawMesh counts clockwise as front, so the sprite, particle and
    // interface passes turn culling off.
    out.insert(out.end(), {va, vb, vc, va, vc, vd});
}

void PushQuad(std::vector<StreamVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Rect uv,
              Color color) {
    PushQuad(out, a, b, c, d, uv, color, color, color, color);
}

// The squared distance from a point to the nearest point of a placed box's world bounds (0 inside).
float NearestSqrDistance(const Matrix4x4& model, const Bounds& box, Vector3 point) {
    // Works with an upright box round the turned one: its half size along a world axis is the sum
    // of the extents weighted by the absolute matrix entries of that axis. That box can be larger
    // than the mesh, so the distance may come out short, which affects the drawing order of opaque
    // meshes and not the picture's depth.
    const Vector3 c = model.MultiplyPoint3x4(box.center);
    const Vector3 e = box.extents;
    float d = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // The world box's half size along this axis.
        const float half = std::abs(model.m[0 * 4 + axis]) * e.x + std::abs(model.m[1 * 4 + axis]) * e.y +
                           std::abs(model.m[2 * 4 + axis]) * e.z;
        const float p = axis == 0 ? point.x - c.x : axis == 1 ? point.y - c.y : point.z - c.z;
        const float beyond = std::max(std::abs(p) - half, 0.0f);
        d += beyond * beyond;
    }
    return d;
}

std::shared_ptr<Texture2D> MakeParticleDot() {
    constexpr int size = 32;
    auto dot = std::make_shared<Texture2D>(size, size);
    dot->name = "particle dot";
    std::vector<Color32> pixels(size * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres run from -0.96875 to 0.96875 across the square. Alpha is full up to
            // radius 0.5 and falls to 0 at radius 1: pixel (24, 16) lies at about 0.53 and gets
            // alpha 238.
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Solid in the middle, soft at the rim, so small flakes read as round.
            const float a = std::clamp((1.0f - r) / 0.5f, 0.0f, 1.0f);
            pixels[static_cast<size_t>(y * size + x)] =
                Color32{255, 255, 255, static_cast<uint8_t>(a * 255.0f)};
        }
    }
    dot->SetPixels32(pixels);
    return dot;
}

} // namespace

std::unique_ptr<FrameRenderer> FrameRenderer::Create(Window& window) {
    return std::make_unique<GlFrameRenderer>(window);
}

// The window's GL context must be current here and again at destruction, as both make GL calls.
// The window is held by reference and has to outlive the renderer.
GlFrameRenderer::GlFrameRenderer(Window& window) : window_(window) {
    const auto dialect =
        epoxy_is_desktop_gl() ? ShaderSources::Dialect::Desktop : ShaderSources::Dialect::Embedded;
    programs_ = std::make_unique<GlProgramSet>(dialect);
    skinned_ = std::make_unique<GlSkinnedDraw>(dialect);

    // A sampler bound to a unit overrides the texture's own filter and wrap settings. Meshes
    // repeat with mipmaps; sprites, particles and the interface clamp, so an edge does not pick up
    // colour from the opposite side; depth pictures use the unfiltered one.
    glGenSamplers(1, &repeatSampler_);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenSamplers(1, &clampSampler_);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // What a mesh without a channel reads: no normal (lit flat instead), uv 0, white.
    glVertexAttrib3f(1, 0, 0, 0);
    glVertexAttrib2f(2, 0, 0);
    glVertexAttrib4f(3, 1, 1, 1, 1);

    particleDot_ = MakeParticleDot();
}

GlFrameRenderer::~GlFrameRenderer() {
    // Comes first because the engine's hook and renderCamera hold a pointer to this renderer.
    Detach();
    // Pictures still only on the GPU are copied out first, so they outlive their renderer.
    for (auto& [key, t] : targets_) {
        DeleteTarget(t);
    }
    glDeleteSamplers(1, &repeatSampler_);
    glDeleteSamplers(1, &clampSampler_);
    glDeleteSamplers(1, &nearestSampler_);
    DeleteDepthScratch();
}

// Leaves any earlier engine first, so a renderer serves one engine at a time. The callbacks
// capture this and the engine is kept by bare pointer, so Detach has to run before either goes
// away.
void GlFrameRenderer::Attach(Engine& engine) {
    Detach();
    engine_ = &engine;
    engine.render().hasRenderer = true;
    engine.render().renderCamera = [this](Camera& camera) { DrawOneCamera(*engine_, camera); };
    hookId_ = engine.AddHook(FramePhase::Render, [this] { Draw(*engine_); });
}

// Does nothing when not attached, so both Attach and the destructor can call it without asking.
void GlFrameRenderer::Detach() {
    if (!engine_) {
        return;
    }
    engine_->RemoveHook(hookId_);
    engine_->render().hasRenderer = false;
    engine_->render().renderCamera = nullptr;
    engine_ = nullptr;
    hookId_ = 0;
}

// Rebuilds scene_ from nothing on each call. The items hold bare pointers to components and
// materials, so they are good until something in the scene is destroyed and must not be carried
// over to the next frame.
void GlFrameRenderer::Gather(Engine& engine) {
    scene_.cameras.clear();
    scene_.light.reset();
    scene_.meshes.clear();
    scene_.sprites.clear();
    scene_.particles.clear();
    ClearWorldDrawables();
    skinned_->Clear();
    // Only what is listed as taking part, in the order a walk of the scenes would meet it.
    for (DrawableRegistry::Entry& e : engine.render().drawables.Ordered()) {
        Behaviour& behaviour = *e.component;
        const SceneObject& object = behaviour.gameObject();
        if (!behaviour.enabled() || !object.activeInHierarchy() || !object.IsAlive()) {
            continue;
        }
        switch (e.kind) {
        case DrawableKind::Mesh: {
            const auto& mr = static_cast<const MeshRenderer&>(behaviour);
            if (!e.companionKnown) {
                e.companion = object.GetComponent<MeshFilter>();
                e.companionKnown = true;
            }
            const auto* filter = static_cast<const MeshFilter*>(e.companion.Get());
            if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles().empty()) {
                continue;
            }
            const Matrix4x4& model = object.transform().localToWorldMatrix();
            // The inverse and the determinant are worked out again when the matrix bytes differ
            // from the last ones seen, so a mesh that stands still pays for them once. A negative
            // determinant, such as from a scale of -1 on one axis, means the placement mirrors.
            if (!e.placementKnown || std::memcmp(e.placement.m, model.m, sizeof model.m) != 0) {
                e.placement = model;
                e.normalMatrix = NormalMatrix(model);
                e.mirrored = model.Determinant() < 0;
                e.placementKnown = true;
            }
            MeshItem item{&mr,
                          filter->sharedMesh,
                          nullptr,
                          model,
                          model.MultiplyPoint3x4(filter->sharedMesh->bounds().center),
                          e.normalMatrix,
                          e.mirrored};
            item.layer = object.layer;
            // Several materials each draw the whole mesh.
            for (const auto& material : mr.sharedMaterials()) {
                if (material) {
                    item.material = material.get();
                    scene_.meshes.push_back(item);
                }
            }
            break;
        }
        case DrawableKind::SkinnedMesh: {
            const auto& smr = static_cast<const SkinnedMeshRenderer&>(behaviour);
            if (!smr.sharedMesh || smr.sharedMesh->triangles().empty()) {
                continue;
            }
            const Matrix4x4& model = object.transform().localToWorldMatrix();
            if (!e.placementKnown || std::memcmp(e.placement.m, model.m, sizeof model.m) != 0) {
                e.placement = model;
                e.normalMatrix = NormalMatrix(model);
                e.mirrored = model.Determinant() < 0;
                e.placementKnown = true;
            }
            // skin is the index under which skinned_ knows this body until the next Gather; a
            // value below 0 marks an item without one. The centre comes from its bounds there, not
            // from the mesh.
            const int skin = skinned_->Add(smr);
            MeshItem item{nullptr, smr.sharedMesh, nullptr, model, {}, e.normalMatrix, e.mirrored, skin};
            item.center = skinned_->bounds(skin).center;
            item.layer = object.layer;
            for (const auto& material : smr.sharedMaterials()) {
                if (material) {
                    item.material = material.get();
                    scene_.meshes.push_back(item);
                }
            }
            break;
        }
        case DrawableKind::Sprite: {
            const auto& sr = static_cast<const SpriteRenderer&>(behaviour);
            if (sr.sprite && sr.sprite->texture) {
                const Matrix4x4& model = object.transform().localToWorldMatrix();
                scene_.sprites.push_back({&sr, model, model.GetPosition()});
            }
            break;
        }
        case DrawableKind::Camera:
            scene_.cameras.push_back(static_cast<Camera*>(&behaviour));
            break;
        case DrawableKind::Light: {
            const auto& light = static_cast<const Light&>(behaviour);
            // The first active directional light in gathering order lights the scene, and further
            // ones are passed over. The direction is stored as pointing to the light, hence the
            // -1.
            if (!scene_.light && light.type == LightType::Directional) {
                scene_.light = LightItem{light.transform().forward() * -1.0f, light.color * light.intensity};
            }
            break;
        }
        case DrawableKind::Trail:
        case DrawableKind::Line:
            GatherRibbon(static_cast<const Renderer&>(behaviour), e.kind);
            break;
        case DrawableKind::WorldText:
            GatherWorldText(static_cast<WorldText&>(behaviour));
            break;
        case DrawableKind::Particles: {
            const auto& ps = static_cast<const ParticleSystem&>(behaviour);
            if (!e.companionKnown) {
                e.companion = object.GetComponent<ParticleSystemRenderer>();
                e.companionKnown = true;
            }
            // Nothing to show draws nothing, for every camera.
            if (ps.particles().empty() && ps.fadingTrails().empty()) {
                continue;
            }
            const auto* psr = static_cast<const ParticleSystemRenderer*>(e.companion.Get());
            const Matrix4x4& model = object.transform().localToWorldMatrix();
            scene_.particles.push_back({&ps, model, model.GetPosition(), psr ? psr->sortingOrder : 0});
            break;
        }
        }
    }
}

// The order matters: pictures before the screen, cameras before the interface, captures before the
// swap, and the sweeps last, when this frame no longer needs the textures and targets they drop.
void GlFrameRenderer::Draw(Engine& engine) {
    stats_ = RenderStats{};
    ++frame_;
    meshes_.BeginFrame();
    const auto sceneStart = Clock::now();
    Gather(engine);

    const int windowWidth = window_.Width();
    const int windowHeight = window_.Height();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowWidth, windowHeight);
    glDepthMask(GL_TRUE);
    // The whole window is blacked first, so parts that no camera covers do not show an old frame.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Cameras drawing into pictures first, so the screen's cameras can show those pictures this frame.
    std::stable_sort(scene_.cameras.begin(), scene_.cameras.end(), [](const Camera* a, const Camera* b) {
        // A camera with a picture goes before one without; among equals the lower depth goes
        // first, and the stable sort keeps gathering order on a tie. With a screen camera of depth
        // -1 and a picture camera of depth 5, the picture camera still draws first.
        const bool aScreen = a->targetTexture == nullptr;
        const bool bScreen = b->targetTexture == nullptr;
        return aScreen != bScreen ? bScreen : a->depth() < b->depth();
    });
    for (const Camera* camera : scene_.cameras) {
        if (const auto& texture = camera->targetTexture) {
            Target& target = PrepareTarget(texture);
            glBindFramebuffer(GL_FRAMEBUFFER, target.fbo[static_cast<size_t>(target.drawing)]);
            targetWidth_ = target.width;
            targetHeight_ = target.height;
            // While it is drawn into, the picture shows its last one (its CPU copy before any).
            const size_t other = static_cast<size_t>(1 - target.drawing);
            // Sampling a texture that is the current render target is undefined in OpenGL, so a
            // material showing this picture is given the other copy. Zero is passed while that
            // copy has not been filled.
            textures_.SetDrawingInto(texture->pixels().get(), target.filled[other] ? target.color[other] : 0);
            DrawDepthTexture(*camera, target.fbo[static_cast<size_t>(target.drawing)], target.width,
                             target.height);
            DrawOutlines(engine, *camera, target.fbo[static_cast<size_t>(target.drawing)], target.width,
                         target.height, false);
            DrawCamera(engine, *camera);
            DrawOutlines(engine, *camera, target.fbo[static_cast<size_t>(target.drawing)], target.width,
                         target.height, true);
            textures_.SetDrawingInto(nullptr, 0);
            FinishTarget(texture, target);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            targetWidth_ = windowWidth;
            targetHeight_ = windowHeight;
            DrawDepthTexture(*camera, 0, windowWidth, windowHeight);
            DrawOutlines(engine, *camera, 0, windowWidth, windowHeight, false);
            DrawCamera(engine, *camera);
            DrawOutlines(engine, *camera, 0, windowWidth, windowHeight, true);
        }
    }
    stats_.sceneSeconds = SecondsSince(sceneStart);

    const auto interfaceStart = Clock::now();
    // The last camera may have left its own picture bound, as when no camera draws to the screen.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetWidth_ = windowWidth;
    targetHeight_ = windowHeight;
    interface_.Clear();
    PaintInterface(engine, interface_);
    const ScreenState& screen = engine.screen();
    DrawInterface(interface_, screen.Width(), screen.Height());
    DrawInterface(engine.render().overlay, screen.Width(), screen.Height());
    stats_.interfaceSeconds = SecondsSince(interfaceStart);

    // Captured before the swap, since the back buffer's contents are undefined after it.
    ServeCaptures(engine);
    stats_.meshUploadBytes = meshes_.TakeUploadedBytes();
    window_.SwapBuffers();

    meshes_.Sweep();
    textures_.Sweep();
    SweepTargets();
}

// Draws one camera at once, without interface, captures or swap. It gathers again, as the scene
// may have changed since the last frame, and leaves frame_ alone, so drawing twice into one
// picture in the same frame goes to the same GPU copy.
void GlFrameRenderer::DrawOneCamera(Engine& engine, Camera& camera) {
    Gather(engine);
    if (const auto& texture = camera.targetTexture) {
        Target& target = PrepareTarget(texture);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo[static_cast<size_t>(target.drawing)]);
        targetWidth_ = target.width;
        targetHeight_ = target.height;
        const size_t other = static_cast<size_t>(1 - target.drawing);
        textures_.SetDrawingInto(texture->pixels().get(), target.filled[other] ? target.color[other] : 0);
        DrawDepthTexture(camera, target.fbo[static_cast<size_t>(target.drawing)], target.width,
                         target.height);
        DrawOutlines(engine, camera, target.fbo[static_cast<size_t>(target.drawing)], target.width,
                     target.height, false);
        DrawCamera(engine, camera);
        DrawOutlines(engine, camera, target.fbo[static_cast<size_t>(target.drawing)], target.width,
                     target.height, true);
        textures_.SetDrawingInto(nullptr, 0);
        // Asked for by name, so the caller reads what was drawn.
        texture->RequestReadback();
        FinishTarget(texture, target);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        targetWidth_ = window_.Width();
        targetHeight_ = window_.Height();
        const int width = targetWidth_, height = targetHeight_;
        DrawDepthTexture(camera, 0, width, height);
        DrawOutlines(engine, camera, 0, width, height, false);
        DrawCamera(engine, camera);
        DrawOutlines(engine, camera, 0, width, height, true);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlFrameRenderer::DrawCamera(Engine& engine, const Camera& camera) {
    Rect r = camera.pixelRect();
    if (!camera.targetTexture) {
        // The screen's size as the engine knows it may lag the window's for a frame; draw in proportion.
        const ScreenState& screen = engine.screen();
        // With an engine screen 540 wide and a surface 1080 wide, sx is 2 and a rect from 0 to 270
        // covers 0 to 540. A screen size of 0 falls back to a scale of 1 instead of dividing by
        // it.
        const float sx =
            screen.Width() > 0 ? static_cast<float>(targetWidth_) / static_cast<float>(screen.Width()) : 1;
        const float sy =
            screen.Height() > 0 ? static_cast<float>(targetHeight_) / static_cast<float>(screen.Height()) : 1;
        r = Rect(r.x * sx, r.y * sy, r.width * sx, r.height * sy);
    }
    // Edges are rounded and the size taken from them, so neighbours meet without a gap: halves of
    // 541 pixels meet at 270.5, which rounds to 271 for both and gives widths 271 and 270.
    const int x0 = static_cast<int>(std::lround(r.xMin()));
    const int y0 = static_cast<int>(std::lround(r.yMin()));
    const int width = static_cast<int>(std::lround(r.xMax())) - x0;
    const int height = static_cast<int>(std::lround(r.yMax())) - y0;
    if (width <= 0 || height <= 0) {
        return;
    }
    glViewport(x0, y0, width, height);
    // glClear takes no notice of the viewport; the scissor keeps it, and the drawing, inside this
    // camera's rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, width, height);
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Transform& node = camera.transform();
    const CameraView view{camera.projectionMatrix() * camera.worldToCameraMatrix(), node.position(),
                          node.right(), node.up()};
    const Matrix4x4& viewProjection = view.viewProjection;
    const Vector3 eye = view.eye;
    const Color ambient = engine.render().ambientLight;

    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a second material on the same mesh is drawn over the first instead of
    // being rejected.
    glDepthFunc(GL_LEQUAL);
    SetBlending(false);

    // Opaque meshes by queue, in scene order within one; the rest wait for the back-to-front pass.
    blended_.clear();
    std::vector<size_t>& opaque = opaque_;
    opaque.clear();
    for (size_t i = 0; i < scene_.meshes.size(); ++i) {
        const MeshItem& item = scene_.meshes[i];
        if (!OnLayers(camera.cullingMask, item.layer)) {
            continue;
        }
        // Skinned bodies are tested at the draw, against their posed box.
        if (item.skin < 0 && OutsideView(viewProjection * item.model, item.mesh->bounds())) {
            continue;
        }
        // A mesh with an opaque shader but a queue of 2500 or more joins the sorted pass too,
        // where it is still drawn unblended and with depth writes.
        if (Blends(item.material->shader) || item.material->renderQueue >= kTranslucentQueue) {
            blended_.push_back({BlendItem::Kind::Mesh, i, item.material->renderQueue, 0,
                                (item.center - eye).SqrMagnitude()});
        } else {
            opaque.push_back(i);
        }
    }
    // Nearest first within a queue, so what lies behind fails the depth test before it is shaded.
    nearness_.resize(scene_.meshes.size());
    for (size_t i : opaque) {
        const MeshItem& item = scene_.meshes[i];
        nearness_[i] = item.skin >= 0 ? (item.center - eye).SqrMagnitude()
                                      : NearestSqrDistance(item.model, item.mesh->bounds(), eye);
    }
    std::stable_sort(opaque.begin(), opaque.end(), [&](size_t a, size_t b) {
        const int qa = scene_.meshes[a].material->renderQueue;
        const int qb = scene_.meshes[b].material->renderQueue;
        return qa != qb ? qa < qb : nearness_[a] < nearness_[b];
    });
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (size_t i : opaque) {
        DrawMesh(scene_.meshes[i], viewProjection, eye, ambient);
    }
    DrawOpaqueRibbons(view, camera.cullingMask);

    for (size_t i = 0; i < scene_.sprites.size(); ++i) {
        const SpriteItem& s = scene_.sprites[i];
        if (!OnLayers(camera.cullingMask, s.renderer->gameObject().layer)) {
            continue;
        }
        const auto material = s.renderer->sharedMaterial();
        blended_.push_back({BlendItem::Kind::Sprite, i, material ? material->renderQueue : 3000, 0,
                            (s.position - eye).SqrMagnitude()});
    }
    for (size_t i = 0; i < scene_.particles.size(); ++i) {
        const ParticleItem& ps = scene_.particles[i];
        if (!OnLayers(camera.cullingMask, ps.system->gameObject().layer)) {
            continue;
        }
        blended_.push_back(
            {BlendItem::Kind::Particles, i, 3000, ps.sortingOrder, (ps.position - eye).SqrMagnitude()});
    }
    QueueWorldBlends(eye, camera.cullingMask);
    // Queue first, then sorting order, then far to near: in queue 3000 a particle system of order
    // 1 draws after a sprite of order 0 even when it lies farther away.
    std::stable_sort(blended_.begin(), blended_.end(), [](const BlendItem& a, const BlendItem& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (a.order != b.order) {
            return a.order < b.order;
        }
        return a.distance > b.distance;
    });
    for (const BlendItem& item : blended_) {
        switch (item.kind) {
        case BlendItem::Kind::Mesh: {
            const MeshItem& mesh = scene_.meshes[item.index];
            const bool blend = Blends(mesh.material->shader);
            // Items of different kinds alternate, so blending, depth writes and culling are set
            // again here and not taken from the item before. Blended surfaces leave depth alone,
            // or they would hide others drawn later behind them.
            SetBlending(blend);
            glDepthMask(blend ? GL_FALSE : GL_TRUE);
            glEnable(GL_CULL_FACE);
            DrawMesh(mesh, viewProjection, eye, ambient);
            break;
        }
        case BlendItem::Kind::Sprite:
            SetBlending(true);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            DrawSprite(scene_.sprites[item.index], viewProjection);
            break;
        case BlendItem::Kind::Particles:
            SetBlending(true);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            DrawParticles(scene_.particles[item.index], view);
            break;
        case BlendItem::Kind::Ribbon:
            DrawRibbon(ribbons_[item.index], view);
            break;
        case BlendItem::Kind::WorldText:
            DrawWorldText(worldTexts_[item.index], viewProjection);
            break;
        }
    }
    // Depth writes go back on and the scissor off, or later clears would leave the old depth and
    // later passes would be cut to this camera's rectangle.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
}

void GlFrameRenderer::DrawMesh(const MeshItem& item, const Matrix4x4& viewProjection, Vector3 cameraPosition,
                               Color ambient) {
    const GlMeshCache::Entry& mesh = meshes_.Prepare(item.mesh, stats_.meshUploads);
    if (mesh.indexCount == 0) {
        return;
    }
    const Material& m = *item.material;
    const bool lit = m.shader == ShaderKind::Lit;
    const GLuint main = textures_.Get(m.mainTexture(), stats_.textureUploads);
    const bool texBlend = m.shader == ShaderKind::TexBlend;
    // Without a second texture the main one is bound to unit 1 as well, so both units hold a
    // texture.
    const GLuint sub = texBlend ? textures_.Get(m.GetTexture(SubTexId()), stats_.textureUploads) : main;
    const unsigned features = lit ? LitFeatures(main, mesh.hasNormals) : UnlitFeatures(main, texBlend);
    const GlProgram* skinnedProgram = nullptr;
    if (item.skin >= 0) {
        // Skinned bodies move about the scene: skip those out of view.
        if (!skinned_->Visible(item.skin, viewProjection)) {
            return;
        }
        skinnedProgram = skinned_->Use(item.skin, lit, features);
    }
    using P = ShaderSources::Program;
    const GlProgram& p = skinnedProgram ? *skinnedProgram : programs_->Get(lit ? P::Lit : P::Unlit, features);
    glUseProgram(p.id());
    SetMatrix(p.model, item.model);
    SetMatrix(p.viewProjection, viewProjection);
    glUniform4f(p.mainST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    SetColor(p.color, m.color());
    BindTextures(main, sub, repeatSampler_);
    if (lit) {
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, item.normal.data());
        glUniform1f(p.hasNormals, mesh.hasNormals ? 1.0f : 0.0f);
        glUniform3f(p.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
        glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
        if (scene_.light) {
            const Vector3 towards = scene_.light->towards;
            const Color c = scene_.light->color;
            glUniform3f(p.lightDirection, towards.x, towards.y, towards.z);
            glUniform3f(p.lightColor, c.r, c.g, c.b);
        } else {
            // Without a light its colour is black, so the direction has no say; it is still given
            // as a unit vector.
            glUniform3f(p.lightDirection, 0, 1, 0);
            glUniform3f(p.lightColor, 0, 0, 0);
        }
        // An emission colour never set is black, not the white an unset colour reads as.
        Color emission = Color::Black();
        // The colour counts with the keyword on and a value stored; one of them alone leaves the
        // mesh without glow.
        if (m.IsKeywordEnabled("_EMISSION") && m.HasProperty(Material::EmissionColorId())) {
            emission = m.GetColor(Material::EmissionColorId());
        }
        glUniform3f(p.emission, emission.r, emission.g, emission.b);
    } else {
        glUniform1f(p.texLerp, m.shader == ShaderKind::TexBlend ? m.GetFloat(TexLerpId()) : 0.0f);
    }
    // Front faces are clockwise on screen; a mirroring placement turns them over.
    glFrontFace(item.mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(mesh.vao);
    stats_.drawCalls += GlMeshCache::Draw(mesh, viewProjection, item.model);
    // Unbound so that later buffer and attribute setup does not alter the cached mesh's vertex
    // array.
    glBindVertexArray(0);
}

// Sets up the unlit program for vertices already in their final space: world for sprites and
// particles, screen pixels for the interface. Hence the identity model matrix and the untouched
// uv; a material's tiling and offset are not applied.
void GlFrameRenderer::UseUnlit(const Matrix4x4& viewProjection, const Material* material,
                               const std::shared_ptr<Texture2D>& ownTexture, Color tint, GLuint sampler) {
    // A picture's own texture (a sprite's) is the main one; the material's serves when it has none.
    const std::shared_ptr<Texture2D> mainTexture = ownTexture ? ownTexture
                                                   : material ? material->mainTexture()
                                                              : nullptr;
    const bool texBlend = material && material->shader == ShaderKind::TexBlend;
    const GLuint main = textures_.Get(mainTexture, stats_.textureUploads);
    const GLuint sub =
        texBlend ? textures_.Get(material->GetTexture(SubTexId()), stats_.textureUploads) : main;
    const GlProgram& p = programs_->Get(ShaderSources::Program::Unlit, UnlitFeatures(main, texBlend));
    glUseProgram(p.id());
    SetMatrix(p.model, Matrix4x4::Identity());
    SetMatrix(p.viewProjection, viewProjection);
    glUniform4f(p.mainST, 1, 1, 0, 0);
    SetColor(p.color, material ? tint * material->color() : tint);
    glUniform1f(p.texLerp, texBlend ? material->GetFloat(TexLerpId()) : 0.0f);
    BindTextures(main, sub, sampler);
}

unsigned GlFrameRenderer::LitFeatures(GLuint main, bool hasNormals) const {
    using S = ShaderSources;
    // Plain white multiplies by one: no need to fetch it on every pixel.
    return (main == textures_.white() ? 0U : S::MainTexture) |
           (hasNormals ? S::VertexNormals : S::FaceNormals);
}

unsigned GlFrameRenderer::UnlitFeatures(GLuint main, bool texBlend) const {
    using S = ShaderSources;
    if (texBlend) {
        return S::MainTexture | S::SubTexture;
    }
    return main == textures_.white() ? 0U : S::MainTexture;
}

void GlFrameRenderer::BindTextures(GLuint main, GLuint sub, GLuint sampler) {
    // A depth picture is sampled unfiltered: OpenGL ES cannot filter depth textures.
    const auto pick = [&](GLuint id) {
        return !depthTextures_.empty() &&
                       std::find(depthTextures_.begin(), depthTextures_.end(), id) != depthTextures_.end()
                   ? nearestSampler_
                   : sampler;
    };
    // Unit 1 first and unit 0 last, so unit 0 stays active for the bare glBindTexture calls in
    // PrepareTarget and FinishTarget. The sampler is chosen per unit, as a depth picture may sit
    // next to a colour one.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sub);
    glBindSampler(1, pick(sub));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, main);
    glBindSampler(0, pick(main));
}

// Alpha has its own factors: coverage 0.5 over 0 gives 0.5, and 0.5 more gives 0.5 + 0.5 * 0.5 =
// 0.75. With the colour factors the first layer would come to 0.25.
void GlFrameRenderer::SetBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        // The picture's alpha builds up as coverage, so a render texture read back stays sensible.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void GlFrameRenderer::DrawSprite(const SpriteItem& item, const Matrix4x4& viewProjection) {
    const SpriteRenderer& renderer = *item.renderer;
    const Sprite& s = *renderer.sprite;
    const float tw = static_cast<float>(s.texture->width());
    const float th = static_cast<float>(s.texture->height());
    // The rect is in texture pixels and the pivot a fraction of it: 100 by 50 pixels at 100 per
    // unit with pivot (0.5, 0.5) spans 1 by 0.5 units from (-0.5, -0.25).
    const float w = s.rect.width / s.pixelsPerUnit;
    const float h = s.rect.height / s.pixelsPerUnit;
    const float x0 = -s.pivot.x * w;
    const float y0 = -s.pivot.y * h;
    const Matrix4x4& m = item.model;
    vertices_.clear();
    // The corners go to world space here. The uv is the rect over the texture's size, so a rect
    // starting at pixel 64 of 256 starts at 0.25.
    PushQuad(vertices_, m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x0 + w, y0, 0}),
             m.MultiplyPoint3x4({x0 + w, y0 + h, 0}), m.MultiplyPoint3x4({x0, y0 + h, 0}),
             Rect(s.rect.x / tw, s.rect.y / th, s.rect.width / tw, s.rect.height / th), Color::White());
    UseUnlit(viewProjection, renderer.sharedMaterial().get(), s.texture, renderer.color, clampSampler_);
    if (stream_.Draw(vertices_)) {
        ++stats_.drawCalls;
    }
}

// A ribbon facing the camera through the points, narrowing and fading with their age.
void GlFrameRenderer::PushRibbon(const std::vector<ParticleTrailPoint>& points, const Vector3* head,
                                 Color color, float width, const ParticleItem& item, const CameraView& view,
                                 float life) {
    // The head, when given, is the live particle's position and becomes the last point. Fewer than
    // two points make no strip.
    const size_t n = points.size() + (head ? 1 : 0);
    if (n < 2) {
        return;
    }
    const bool local = item.system->main.simulationSpace == ParticleSystemSimulationSpace::Local;
    trailAt_.resize(n);
    trailFresh_.resize(n);
    std::vector<Vector3>& at = trailAt_;
    std::vector<float>& fresh = trailFresh_;
    for (size_t i = 0; i < points.size(); ++i) {
        at[i] = local ? item.model.MultiplyPoint3x4(points[i].position) : points[i].position;
        // With a life of 1, a point of age 0.25 keeps 0.75 of the width and of the alpha, and one
        // older than life shrinks to nothing. life must be above 0, which DrawParticles sees to.
        fresh[i] = std::clamp(1.0f - points[i].age / life, 0.0f, 1.0f);
    }
    if (head) {
        at[n - 1] = local ? item.model.MultiplyPoint3x4(*head) : *head;
        fresh[n - 1] = 1;
    }
    Vector3 prevLeft, prevRight;
    Color prevColor;
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction from the neighbour before to the one after, which
        // smooths the bend; the ends have one neighbour and use that.
        const Vector3 along = at[std::min(i + 1, n - 1)] - at[i == 0 ? 0 : i - 1];
        // The cross product is at right angles to both the trail and the line to the eye, which
        // turns the flat side to the camera; half the width goes to each side.
        const Vector3 side = Vector3::Cross(along, view.eye - at[i]).Normalized() * (0.5f * width * fresh[i]);
        const Vector3 left = at[i] - side;
        const Vector3 rightEdge = at[i] + side;
        Color c = color;
        c.a *= fresh[i];
        if (i > 0) {
            // Each quad starts on the edge the last one ended on, so n points give n - 1 quads
            // with no gaps, and the colour runs smoothly from one point to the next.
            PushQuad(vertices_, prevLeft, prevRight, rightEdge, left, Rect(0, 0, 1, 1), prevColor, prevColor,
                     c, c);
        }
        prevLeft = left;
        prevRight = rightEdge;
        prevColor = c;
    }
}

void GlFrameRenderer::DrawParticles(const ParticleItem& item, const CameraView& view) {
    const ParticleSystem& system = *item.system;
    const bool local = system.main.simulationSpace == ParticleSystemSimulationSpace::Local;

    if (system.trails.enabled) {
        // Kept at 1e-4 or more because PushRibbon divides by it.
        const float life = std::max(system.trails.lifetime.Evaluate(0, 1), 1e-4f);
        vertices_.clear();
        for (const Particle& p : system.particles()) {
            PushRibbon(p.trail, &p.position, p.startColor, p.startSize, item, view, life);
        }
        // These trails have no particle to take width and colour from, so the system's own start
        // settings are used.
        const float fadingWidth = system.main.startSize.Evaluate(0, 0.5f);
        for (const auto& trail : system.fadingTrails()) {
            PushRibbon(trail, nullptr, system.main.startColor, fadingWidth, item, view, life);
        }
        UseUnlit(view.viewProjection, nullptr, nullptr, Color::White(), clampSampler_);
        if (stream_.Draw(vertices_)) {
            ++stats_.drawCalls;
        }
    }

    // The dots are drawn after the trails, in a second draw as they use another texture, and so
    // lie on top.
    vertices_.clear();
    for (const Particle& p : system.particles()) {
        const Vector3 c = local ? item.model.MultiplyPoint3x4(p.position) : p.position;
        const float h = 0.5f * p.startSize;
        // Built on the camera's right and up axes, so the quad lies parallel to the picture plane.
        // A size of 0.2 gives h 0.1 and a quad 0.2 across.
        const Vector3 rx = view.right * h;
        const Vector3 uy = view.up * h;
        PushQuad(vertices_, c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, Rect(0, 0, 1, 1),
                 p.startColor);
    }
    UseUnlit(view.viewProjection, nullptr, particleDot_, Color::White(), clampSampler_);
    if (stream_.Draw(vertices_)) {
        ++stats_.drawCalls;
    }
}

void GlFrameRenderer::DrawInterface(const DrawList2D& list, int screenWidth, int screenHeight) {
    if (list.quads.empty() || screenWidth <= 0 || screenHeight <= 0) {
        return;
    }
    glViewport(0, 0, targetWidth_, targetHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SetBlending(true);
    // The list is in the engine's screen pixels from the bottom left, and the matrix stretches it
    // over the target. The scissor knows nothing of the matrix, so clips are scaled by sx and sy:
    // with a 540 wide list on a 1080 wide target, a clip from 10 to 20 becomes 20 to 40.
    const Matrix4x4 pixels =
        Matrix4x4::Ortho(0, static_cast<float>(screenWidth), 0, static_cast<float>(screenHeight), -1, 1);
    const float sx = static_cast<float>(targetWidth_) / static_cast<float>(screenWidth);
    const float sy = static_cast<float>(targetHeight_) / static_cast<float>(screenHeight);

    // Runs of quads with the same texture, material and clip go in one draw, in list order.
    const auto& quads = list.quads;
    for (size_t begin = 0; begin < quads.size();) {
        const Quad2D& first = quads[begin];
        size_t end = begin;
        vertices_.clear();
        // The run stops at the first quad that differs. Gathering equal quads from farther on
        // would save draws but change what covers what.
        while (end < quads.size() && quads[end].texture == first.texture &&
               quads[end].material == first.material && quads[end].clip == first.clip) {
            const Quad2D& q = quads[end];
            const Rect& r = q.rect;
            PushQuad(vertices_, {r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0},
                     {r.xMin(), r.yMax(), 0}, q.uv, q.color);
            ++end;
        }
        // A clip without area means no clipping at all, not that nothing shows.
        const bool clipped = first.clip.width > 0 && first.clip.height > 0;
        bool visible = true;
        if (clipped) {
            const int x0 = static_cast<int>(std::lround(first.clip.xMin() * sx));
            const int y0 = static_cast<int>(std::lround(first.clip.yMin() * sy));
            const int x1 = static_cast<int>(std::lround(first.clip.xMax() * sx));
            const int y1 = static_cast<int>(std::lround(first.clip.yMax() * sy));
            glEnable(GL_SCISSOR_TEST);
            // A negative scissor size is an error in OpenGL, so it is held at 0; a clip that
            // rounds to nothing skips the draw.
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
            visible = x1 > x0 && y1 > y0;
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (visible) {
            UseUnlit(pixels, first.material.get(), first.texture, Color::White(), clampSampler_);
            if (stream_.Draw(vertices_)) {
                ++stats_.drawCalls;
            }
        }
        begin = end;
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// Reads the finished back buffer once and writes the same PNG to each requested path. The queue is
// emptied whether or not the files could be written, so a request is tried once.
void GlFrameRenderer::ServeCaptures(Engine& engine) {
    auto& requests = engine.render().captureRequests;
    if (requests.empty()) {
        return;
    }
    const int w = window_.Width();
    const int h = window_.Height();
    if (w <= 0 || h <= 0) {
        Log::Errorf("the screen is empty: {} screen capture(s) not written", requests.size());
        requests.clear();
        return;
    }
    std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows of four-byte pixels are multiples of 4, so nothing is padded and the buffer is exactly
    // w * h.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // A screenshot is opaque whatever the blending left in the alpha channel.
    for (Color32& p : pixels) {
        p.a = 255;
    }
    Texture2D picture(w, h);
    picture.SetPixels32(pixels);
    const std::vector<uint8_t> png = picture.EncodeToPNG();
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    for (const auto& path : requests) {
        try {
            if (path.has_parent_path()) {
                std::filesystem::create_directories(path.parent_path());
            }
            Files::WriteAllTextAtomic(path, bytes);
        } catch (const std::exception& e) {
            Log::Errorf("cannot write the screen capture '{}': {}", path.string(), e.what());
        }
    }
    requests.clear();
}

// Finds or makes the GPU side of a picture and picks which of its two copies to draw. Draw holds
// the returned reference while DrawDepthTexture may add another entry, so targets_ must be a
// container that keeps references good on insert.
GlFrameRenderer::Target& GlFrameRenderer::PrepareTarget(const std::shared_ptr<RenderTexture>& texture) {
    Target& t = targets_[texture.get()];
    // The key is an address, which a new picture can reuse after an old one died; the expired
    // check catches that, and a change of size likewise forces a rebuild.
    if (t.fbo[0] && (t.texture.expired() || t.width != texture->width() || t.height != texture->height())) {
        DeleteTarget(t);
        t = Target();
    }
    if (!t.fbo[0] && texture->format() == RenderTextureFormat::Depth) {
        MakeDepthTarget(*texture, t);
    } else if (!t.fbo[0]) {
        t.width = texture->width();
        t.height = texture->height();
        // One depth buffer serves both copies, since they are not drawn at the same time.
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              texture->depth() <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, t.width,
                              t.height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(2, t.fbo.data());
        glGenTextures(2, t.color.data());
        GLenum status = GL_FRAMEBUFFER_COMPLETE;
        for (size_t i = 0; i < 2 && status == GL_FRAMEBUFFER_COMPLETE; ++i) {
            glBindTexture(GL_TEXTURE_2D, t.color[i]);
            if (texture->format() == RenderTextureFormat::R8) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                             nullptr);
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             nullptr);
            }
            if (!texture->useMipMap) {
                // Complete without mipmaps, whatever sampler shows it.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            }
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color[i], 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
            status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            // Emptied, so a later call tries again from the start; with no texture recorded,
            // SweepTargets drops the entry.
            DeleteTarget(t);
            t = Target();
            throw std::runtime_error("cannot make a " + std::to_string(texture->width()) + "x" +
                                     std::to_string(texture->height()) +
                                     " render target (framebuffer status " + std::to_string(status) + ")");
        }
    }
    if (t.frame != frame_) {
        // The first camera this frame starts on the picture that is not the newest.
        t.frame = frame_;
        // With front at 0 that is copy 1, and otherwise copy 0. Later cameras of the same frame
        // keep the choice, so their rectangles add to one picture.
        t.drawing = t.front == 0 ? 1 : 0;
    }
    // Both are weak: the target does not keep the picture alive.
    t.texture = texture;
    t.pixels = texture->pixels();
    return t;
}

void GlFrameRenderer::FinishTarget(const std::shared_ptr<RenderTexture>& texture, Target& target) {
    const auto& pixels = texture->pixels();
    // With the pixels gone nothing is published, and front stays as it was.
    if (!pixels || pixels->destroyed()) {
        return;
    }
    const auto drawn = static_cast<size_t>(target.drawing);
    target.front = target.drawing;
    target.filled[drawn] = true;
    // Shown with mipmaps, as an uploaded picture is.
    if (texture->useMipMap && texture->format() != RenderTextureFormat::Depth) {
        glBindTexture(GL_TEXTURE_2D, target.color[drawn]);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    textures_.Alias(pixels, target.color[drawn]);
    // The CPU copy is now behind. It catches up when a read-back was asked for or when the target
    // is deleted, as glReadPixels makes the CPU wait for the GPU.
    target.unread = true;
    ++texture->drawnFrames;
    if (texture->TakeReadback()) {
        ReadBack(*pixels, target, texture.get());
    }
}

// Does nothing before a copy was finished or when the sizes differ, as the picture would then not
// fit the pixels.
void GlFrameRenderer::ReadBack(Texture2D& pixels, Target& target, RenderTexture* texture) {
    if (target.front < 0 || pixels.destroyed() || pixels.width() != target.width ||
        pixels.height() != target.height) {
        return;
    }
    if (target.isDepth) {
        ReadBackDepth(pixels, target, texture);
        return;
    }
    // The read asks for RGBA even from an R8 picture; OpenGL then fills green and blue with 0 and
    // alpha with 1.
    readBack_.resize(static_cast<size_t>(target.width) * static_cast<size_t>(target.height));
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo[static_cast<size_t>(target.front)]);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Bottom row first, as the texture keeps them.
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, readBack_.data());
    pixels.SetPixels32(readBack_);
    target.unread = false;
}

// The order matters: read the last picture out while its framebuffer exists, stop textures_ from
// handing out the id, then delete. The glDelete calls ignore ids of 0, so a half-made target or a
// depth one without a renderbuffer can come through here too.
void GlFrameRenderer::DeleteTarget(Target& t) {
    if (const auto pixels = t.pixels.lock()) {
        if (t.unread && t.fbo[0]) {
            ReadBack(*pixels, t, nullptr);
        }
        textures_.Unalias(pixels.get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, t.fbo.data());
    glDeleteTextures(2, t.color.data());
    glDeleteRenderbuffers(1, &t.depth);
    if (t.isDepth) {
        // OpenGL may give the same id to a new colour texture, which BindTextures would then
        // sample unfiltered if it were still listed.
        for (GLuint id : t.color) {
            std::erase(depthTextures_, id);
        }
    }
    t.fbo = {};
    t.color = {};
    t.depth = 0;
}

// The pixels can outlive their RenderTexture, so DeleteTarget may still copy the last picture out
// for them before the entry goes.
void GlFrameRenderer::SweepTargets() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.texture.expired()) {
            DeleteTarget(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace pelto
