#pragma once

#include "Engine/Core/HideFlags.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Render/Texture2D.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace pelto {

// Which program the renderer draws a material with.
enum class ShaderKind {
    Lit,         // lit by the directional light and ambient; colour x main texture, plus emission
    Unlit,       // colour x main texture, no lighting
    Transparent, // unlit, alpha blended, drawn after the opaque ones, back to front
    TexBlend,    // unlit, "_MainTex" blended to "_SubTex" by "_TexLerp" (0 main, 1 sub), times colour
    Particle     // unlit, alpha blended, vertex colours (particles and trails)
};

// How a surface is drawn (hold it in a std::shared_ptr; renderers share materials unless they ask
// for their own copy). Properties are named as shaders name them: `color` is "_Color",
// `mainTexture` is "_MainTex" with its scale and offset; emission needs the "_EMISSION" keyword
// and reads "_EmissionColor". Any other named colour, float or texture can be set and read back.
class Material {
public:
    explicit Material(ShaderKind kind = ShaderKind::Lit, std::string materialName = "");

    std::string name;
    ShaderKind shader;
    // Lower queues are drawn first; Transparent and Particle materials default to 3000, others 2000.
    int renderQueue;
    HideFlags hideFlags = HideFlags::None;

    // "_Color"
    Color color() const { return GetColor(ColorId()); }
    void SetColorValue(Color c) { SetColor(ColorId(), c); }
    // "_MainTex", its scale and offset ("_MainTex_ST").
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(MainTexId()); }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(MainTexId(), std::move(texture)); }
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // Unset colours read as white, floats as 0, textures as null.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const;
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const;
    void SetColor(int id, Color c);
    void SetColor(std::string_view name, Color c);
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(int id, float v);
    void SetFloat(std::string_view name, float v);
    std::shared_ptr<Texture2D> GetTexture(int id) const;
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
    void SetTexture(int id, std::shared_ptr<Texture2D> texture);
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture);

    // A colour property to write in place (animation curves drive its channels); made white when unset.
    Color& ColorProperty(int id) { return colors_.try_emplace(id, Color::White()).first->second; }

    // Moves on every change, for renderers that cache what they upload.
    uint64_t version() const { return version_; }

    static int ColorId();
    static int MainTexId();
    static int EmissionColorId();

private:
    std::set<std::string, std::less<>> keywords_;
    std::map<int, Color> colors_;
    std::map<int, float> floats_;
    std::map<int, std::shared_ptr<Texture2D>> textures_;
    uint64_t version_ = 0;
};

} // namespace pelto
