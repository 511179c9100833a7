#pragma once

#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/Backend/GlMeshCache.h"
#include "Engine/Render/Backend/GlProgram.h"
#include "Engine/Render/Backend/GlStreamBuffer.h"
#include "Engine/Render/Backend/GlTextureCache.h"
#include "Engine/Render/DrawList2D.h"
#include "Engine/Render/FrameRenderer.h"

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace pelto {

class Camera;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;
class SpriteRenderer;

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
    struct MeshItem {
        const MeshRenderer* renderer;
        std::shared_ptr<const Mesh> mesh;
        const Material* material;
        Matrix4x4 model;
        Vector3 center; // world centre of the bounds, for back-to-front order
    };
    struct SceneLists {
        std::vector<Camera*> cameras;
        const Light* light = nullptr;
        std::vector<MeshItem> meshes;
        std::vector<const SpriteRenderer*> sprites;
        std::vector<const ParticleSystem*> particles;
    };
    // What is drawn blended, sorted per camera.
    struct BlendItem {
        enum class Kind { Mesh, Sprite, Particles } kind;
        size_t index;
        int queue;
        int order;
        float distance;
    };
    struct Target {
        std::weak_ptr<RenderTexture> texture;
        GLuint fbo = 0;
        GLuint color = 0;
        GLuint depth = 0;
        int width = 0;
        int height = 0;
    };
    struct Viewport {
        int x, y, width, height;
    };

    void Gather(Engine& engine);
    void DrawCamera(Engine& engine, const Camera& camera);
    void DrawMesh(const MeshItem& item, const Matrix4x4& viewProjection, Vector3 cameraPosition,
                  Color ambient);
    void DrawSprite(const SpriteRenderer& sprite, const Matrix4x4& viewProjection);
    void DrawParticles(const ParticleSystem& system, const Camera& camera, const Matrix4x4& viewProjection);
    void DrawInterface(const DrawList2D& list, int screenWidth, int screenHeight);
    void ServeCaptures(Engine& engine);
    void UseUnlit(const Matrix4x4& viewProjection, const Material* material,
                  const std::shared_ptr<Texture2D>& ownTexture, Color tint, GLuint sampler);
    void BindTextures(GLuint main, GLuint sub, GLuint sampler);
    void SetBlending(bool on);
    Target& PrepareTarget(const std::shared_ptr<RenderTexture>& texture);
    void ReadBack(const std::shared_ptr<RenderTexture>& texture, const Target& target);
    void SweepTargets();

    Window& window_;
    Engine* engine_ = nullptr;
    int hookId_ = 0;
    std::unique_ptr<GlProgram> lit_;
    std::unique_ptr<GlProgram> unlit_;
    GlMeshCache meshes_;
    GlTextureCache textures_;
    GlStreamBuffer stream_;
    GLuint repeatSampler_ = 0;
    GLuint clampSampler_ = 0;
    std::shared_ptr<Texture2D> particleDot_;
    std::unordered_map<const RenderTexture*, Target> targets_;
    SceneLists scene_;
    std::vector<BlendItem> blended_;
    std::vector<StreamVertex> vertices_;
    DrawList2D interface_;
    RenderStats stats_;
    // The framebuffer being drawn into, in pixels.
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

} // namespace pelto
