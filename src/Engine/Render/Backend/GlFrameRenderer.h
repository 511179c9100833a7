#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Color32.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Particles/Particle.h"
#include "Engine/Render/Backend/GlMeshCache.h"
#include "Engine/Render/Backend/GlProgram.h"
#include "Engine/Render/Backend/GlProgramSet.h"
#include "Engine/Render/Backend/GlSkinnedDraw.h"
#include "Engine/Render/Backend/GlStreamBuffer.h"
#include "Engine/Render/Backend/GlTextureCache.h"
#include "Engine/Render/DrawList2D.h"
#include "Engine/Render/DrawableRegistry.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/RibbonPoint.h"

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pelto {

class Camera;
struct CameraOutline;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;
class Renderer;
class SpriteRenderer;
class WorldText;

// The OpenGL 3.3 core renderer, using only what OpenGL ES 3.0 also has.
class GlFrameRenderer final : public FrameRenderer {
public:
    explicit GlFrameRenderer(Window& window);
    ~GlFrameRenderer() override;

    void Attach(Engine& engine) override;
    void Detach() override;
    void Draw(Engine& engine) override;
    const RenderStats& LastFrame() const override { return stats_; }

private:
    // What a frame draws, with the world placements taken once for all cameras.
    struct MeshItem {
        const MeshRenderer* renderer;
        std::shared_ptr<const Mesh> mesh;
        const Material* material;
        Matrix4x4 model;
        Vector3 center; // world centre of the bounds, for back-to-front order
        // The inverse transpose of the model's upper 3x3 (columns), for lit materials.
        std::array<float, 9> normal;
        bool mirrored; // the placement turns faces over
        int skin = -1; // a skinned renderer's slot in skinned_
        int layer = 0; // its object's, for the cameras' culling masks
    };
    struct SpriteItem {
        const SpriteRenderer* renderer;
        Matrix4x4 model;
        Vector3 position;
    };
    struct ParticleItem {
        const ParticleSystem* system;
        Matrix4x4 model;
        Vector3 position;
        int sortingOrder;
    };
    struct LightItem {
        Vector3 towards; // from the surfaces to the light
        Color color;     // times the intensity
    };
    struct SceneLists {
        std::vector<Camera*> cameras;
        std::optional<LightItem> light;
        std::vector<MeshItem> meshes;
        std::vector<SpriteItem> sprites;
        std::vector<ParticleItem> particles;
    };
    struct CameraView {
        Matrix4x4 viewProjection;
        Vector3 eye, right, up;
    };
    // What is drawn blended, sorted per camera.
    struct BlendItem {
        enum class Kind { Mesh, Sprite, Particles, Ribbon, WorldText } kind;
        size_t index;
        int queue;
        int order;
        float distance;
    };
    struct Target {
        std::weak_ptr<RenderTexture> texture;
        // The CPU copy, which may outlive its render texture in a material.
        std::weak_ptr<Texture2D> pixels;
        // Two pictures in turn, so that what draws into the target can still show the last one (as a
        // picture that shows itself does). Each a texture, sampled where the picture is shown.
        std::array<GLuint, 2> fbo{};
        std::array<GLuint, 2> color{};
        std::array<bool, 2> filled{};
        GLuint depth = 0;
        int width = 0;
        int height = 0;
        int front = -1;  // the newest finished picture
        int drawing = 0; // drawn into this frame (every camera of the target draws into the same one)
        uint64_t frame = 0;
        // Drawn since the CPU copy was last filled.
        bool unread = false;
        // A depth picture: `color` holds depth textures, and there is no `depth` buffer.
        bool isDepth = false;
    };
    struct Viewport {
        int x, y, width, height;
    };

    void Gather(Engine& engine);
    void DrawCamera(Engine& engine, const Camera& camera);
    // Camera::Render: one camera now, between frames.
    void DrawOneCamera(Engine& engine, Camera& camera);
    void DrawMesh(const MeshItem& item, const Matrix4x4& viewProjection, Vector3 cameraPosition,
                  Color ambient);
    void DrawSprite(const SpriteItem& item, const Matrix4x4& viewProjection);
    void DrawParticles(const ParticleItem& item, const CameraView& view);
    void PushRibbon(const std::vector<ParticleTrailPoint>& points, const Vector3* head, Color color,
                    float width, const ParticleItem& item, const CameraView& view, float life);
    void DrawInterface(const DrawList2D& list, int screenWidth, int screenHeight);
    void ServeCaptures(Engine& engine);
    void UseUnlit(const Matrix4x4& viewProjection, const Material* material,
                  const std::shared_ptr<Texture2D>& ownTexture, Color tint, GLuint sampler);
    void BindTextures(GLuint main, GLuint sub, GLuint sampler);
    // The fragment features (ShaderSources::Feature) a draw needs, given the main texture bound.
    unsigned LitFeatures(GLuint main, bool hasNormals) const;
    unsigned UnlitFeatures(GLuint main, bool texBlend) const;
    void SetBlending(bool on);
    Target& PrepareTarget(const std::shared_ptr<RenderTexture>& texture);
    void FinishTarget(const std::shared_ptr<RenderTexture>& texture, Target& target);
    // `texture`, when known, also gets a depth picture's exact values.
    void ReadBack(Texture2D& pixels, Target& target, RenderTexture* texture);
    void DeleteTarget(Target& target);
    void SweepTargets();

    // Trails, lines and labels in the world (GlRibbonDraw.cpp).
    struct RibbonItem {
        const Material* material; // null: unlit, alpha blended
        size_t first;             // in ribbonPoints_
        size_t count;
        Vector3 center;
        int layer; // its object's, for the cameras' culling masks
    };
    struct WorldTextItem {
        WorldText* text;
        Matrix4x4 model;
        Vector3 position;
        int layer;
    };
    void ClearWorldDrawables();
    void GatherRibbon(const Renderer& renderer, DrawableKind kind);
    void GatherWorldText(WorldText& text);
    // Only those on the camera's culling mask, as with the meshes.
    void DrawOpaqueRibbons(const CameraView& view, int cullingMask);
    // Adds the blended trails, lines and labels to this camera's back-to-front list.
    void QueueWorldBlends(Vector3 eye, int cullingMask);
    void DrawRibbon(const RibbonItem& item, const CameraView& view);
    void DrawWorldText(const WorldTextItem& item, const Matrix4x4& viewProjection);

    // Halos over a camera's picture (GlOutlineDraw.cpp), for `framebuffer` of that size: the masks and
    // blurs before the camera draws (so its picture is not broken off for them), laid over after.
    void DrawOutlines(Engine& engine, const Camera& camera, GLuint framebuffer, int width, int height,
                      bool compose);
    void DrawOutline(const CameraOutline& outline, int width, int height);
    void ComposeHalos(Viewport picture, GLuint framebuffer, int width, int height);
    struct PendingHalo {
        const CameraOutline* outline;
        Rect halo; // in normalised device coordinates of the picture
        Rect uv;   // of the mask camera's part of its textures
        GLuint blurred;
        GLuint mask;
    };
    std::vector<PendingHalo> halos_;
    // What a halo's mask and blur were last drawn from: while all of it stays the same (a still
    // picture), the blurred mask is laid over again without drawing it anew.
    struct HaloSource {
        std::weak_ptr<const Mesh> mesh;
        uint64_t version;
        Matrix4x4 model;
    };
    struct HaloMemo {
        std::weak_ptr<RenderTexture> mask, blurred[2];
        Matrix4x4 viewProjection;
        Rect maskRect;
        float spread = 0;
        int width = 0, height = 0;
        std::vector<HaloSource> sources;
        PendingHalo drawn{};
    };
    std::unordered_map<const CameraOutline*, HaloMemo> haloMemos_;
    // Whether the halo drawn last from `memo` still holds for these inputs.
    bool SameHalo(const HaloMemo& memo, const CameraOutline& outline, const Matrix4x4& viewProjection,
                  int width, int height) const;

    // A camera's depth texture (GlDepthDraw.cpp): its opaque meshes' depth, drawn before its picture,
    // after which `framebuffer` of that size is bound again.
    void DrawDepthTexture(const Camera& camera, GLuint framebuffer, int width, int height);
    void MakeDepthTarget(const RenderTexture& texture, Target& target);
    void ReadBackDepth(Texture2D& pixels, Target& target, RenderTexture* texture);
    void DeleteDepthScratch();
    std::unique_ptr<GlProgram> depthPack_;
    // Where a depth picture is packed into colour to be read back (OpenGL ES reads no depth).
    GLuint depthScratchFbo_ = 0;
    GLuint depthScratchColor_ = 0;
    int depthScratchWidth_ = 0;
    int depthScratchHeight_ = 0;
    std::vector<GLuint> depthTextures_;
    GLuint nearestSampler_ = 0;
    void DrawMask(const Camera& maskCamera, const Matrix4x4& viewProjection);
    // One mesh in flat white (skinned ones posed), for the outline's mask and the depth texture.
    void DrawFlat(const MeshItem& item, const GlMeshCache::Entry& mesh, const Matrix4x4& viewProjection);
    void DrawScreenPass(const GlProgram& program, Rect uv);
    std::unique_ptr<GlProgram> flat_;
    std::unique_ptr<GlProgram> blur_;
    std::unique_ptr<GlProgram> halo_;

    Window& window_;
    Engine* engine_ = nullptr;
    int hookId_ = 0;
    std::unique_ptr<GlProgramSet> programs_;
    GlMeshCache meshes_;
    std::unique_ptr<GlSkinnedDraw> skinned_;
    GlTextureCache textures_;
    GlStreamBuffer stream_;
    GLuint repeatSampler_ = 0;
    GLuint clampSampler_ = 0;
    std::shared_ptr<Texture2D> particleDot_;
    std::unordered_map<const RenderTexture*, Target> targets_;
    SceneLists scene_;
    std::vector<BlendItem> blended_;
    std::vector<size_t> opaque_;
    // Per scene mesh: how near its box comes to the camera being drawn (squared).
    std::vector<float> nearness_;
    std::vector<StreamVertex> vertices_;
    // A trail's points in the world and how fresh each is, kept between trails and frames.
    std::vector<Vector3> trailAt_;
    std::vector<float> trailFresh_;
    std::vector<Color32> readBack_;
    std::vector<RibbonItem> ribbons_;
    std::vector<RibbonPoint> ribbonPoints_;
    std::vector<WorldTextItem> worldTexts_;
    DrawList2D interface_;
    RenderStats stats_;
    uint64_t frame_ = 0;
    // The framebuffer being drawn into, in pixels.
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

} // namespace pelto
