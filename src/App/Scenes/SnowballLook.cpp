#include "App/Scenes/SnowballLook.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/Texture2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace pelto {

namespace {

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Lattice(int x, int y, int z, uint32_t seed) {
    uint32_t h = Hash(seed ^ 0x9e3779b9U);
    h = Hash(h ^ static_cast<uint32_t>(x));
    h = Hash(h ^ static_cast<uint32_t>(y));
    h = Hash(h ^ static_cast<uint32_t>(z));
    return static_cast<float>(h >> 8) / static_cast<float>(1U << 24);
}

float Fade(float t) {
    return t * t * (3 - 2 * t);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

int Wrap(int i, int period) {
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// Value noise on a lattice of `cellsX` by `cellsY` that repeats over the unit square.
float TiledNoise(float u, float v, int cellsX, int cellsY, uint32_t seed) {
    const float x = u * static_cast<float>(cellsX), y = v * static_cast<float>(cellsY);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Fade(x - static_cast<float>(x0)), fy = Fade(y - static_cast<float>(y0));
    auto at = [&](int i, int j) { return Lattice(Wrap(i, cellsX), Wrap(j, cellsY), 0, seed); };
    return Mix(Mix(at(x0, y0), at(x0 + 1, y0), fx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

// Three octaves, each twice as fine and half as strong.
float TiledOctaves(float u, float v, int cellsX, int cellsY, uint32_t seed) {
    return 0.57f * TiledNoise(u, v, cellsX, cellsY, seed) +
           0.29f * TiledNoise(u, v, cellsX * 2, cellsY * 2, seed + 1) +
           0.14f * TiledNoise(u, v, cellsX * 4, cellsY * 4, seed + 2);
}

std::shared_ptr<Texture2D> Picture(const std::string& name, int size, Color dark, Color light,
                                   const std::function<float(float, float)>& shade) {
    auto texture = std::make_shared<Texture2D>(size, size);
    texture->name = name;
    std::vector<Color> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            pixels[static_cast<size_t>(y * size + x)] = Color::Lerp(dark, light, shade(u, v));
        }
    }
    texture->SetPixels(pixels);
    return texture;
}

// Packed snow: streaks along the road (v runs along it), as left by many runs before.
std::shared_ptr<Texture2D> PackedSnowTexture() {
    return Picture("PackedSnow", 128, Color(0.78f, 0.84f, 0.93f), Color(1, 1, 1),
                   [](float u, float v) { return TiledOctaves(u, v, 16, 2, 11); });
}

// Boards across the lane (u runs across it), each its own shade, with a dark seam between them.
std::shared_ptr<Texture2D> BoardsTexture() {
    constexpr int kBoards = 8;
    return Picture(
        "LaneBoards", 128, Color(0.72f, 0.58f, 0.4f), Color(1, 0.95f, 0.85f), [](float u, float v) {
            const float across = u * kBoards;
            const int board = static_cast<int>(across);
            const float within = across - static_cast<float>(board);
            const float seam = std::min(within, 1 - within) < 0.06f ? 0.0f : 1.0f;
            const float grain = TiledNoise(u, v, kBoards * 4, 2, 23 + static_cast<uint32_t>(board));
            return seam * (0.55f + 0.25f * Lattice(board, 0, 0, 29) + 0.2f * grain);
        });
}

std::shared_ptr<Material> Lit(const char* name, Color color, std::shared_ptr<Texture2D> texture = nullptr,
                              Vector2 scale = Vector2(1, 1)) {
    auto m = std::make_shared<Material>(ShaderKind::Lit, name);
    m->SetColorValue(color);
    if (texture) {
        m->SetMainTexture(std::move(texture));
        m->mainTextureScale = scale;
    }
    return m;
}

std::vector<std::shared_ptr<Material>> MakeMaterials() {
    using S = SnowballLook::Surface;
    std::vector<std::shared_ptr<Material>> all(static_cast<size_t>(S::Ball) + 1);
    auto set = [&](S s, std::shared_ptr<Material> m) { all[static_cast<size_t>(s)] = std::move(m); };

    const auto snow =
        SnowballLook::NoiseTexture("Snow", 128, 8, Color(0.84f, 0.89f, 0.97f), Color(1, 1, 1), 3);
    set(S::Snow, Lit("Snow", Color(0.97f, 0.98f, 1.0f)));
    set(S::Bank, Lit("Bank", Color(0.96f, 0.97f, 1.0f), snow));
    set(S::Ground, Lit("Ground", Color(0.92f, 0.95f, 1.0f), snow, Vector2(0.35f, 0.35f)));
    set(S::Road, Lit("Road", Color(0.7f, 0.78f, 0.88f), PackedSnowTexture()));
    set(S::Rock, Lit("Rock", Color(0.46f, 0.45f, 0.44f)));
    set(S::Cliff, Lit("Cliff", Color(0.52f, 0.54f, 0.6f)));
    set(S::Gravel, Lit("Gravel", Color(0.5f, 0.42f, 0.35f)));
    set(S::Wood, Lit("Wood", Color(0.46f, 0.31f, 0.19f)));
    set(S::Pine, Lit("Pine", Color(0.13f, 0.35f, 0.23f)));
    auto ice = std::make_shared<Material>(ShaderKind::Transparent, "Ice");
    ice->SetColorValue(Color(0.7f, 0.88f, 0.98f, 0.72f));
    set(S::Ice, ice);
    set(S::Lane, Lit("Lane", Color(0.95f, 0.82f, 0.6f), BoardsTexture()));
    set(S::FoulLine, Lit("FoulLine", Color(0.85f, 0.15f, 0.15f)));
    set(S::Post, Lit("Post", Color(0.22f, 0.22f, 0.27f)));
    auto lamp = Lit("Lamp", Color(1.0f, 0.94f, 0.72f));
    lamp->EnableKeyword("_EMISSION");
    lamp->SetColor(Material::EmissionColorId(), SnowballLook::LampGlow);
    set(S::Lamp, lamp);
    set(S::Pin, Lit("Pin", Color(0.97f, 0.96f, 0.93f)));
    set(S::PinStripe, Lit("PinStripe", Color(0.84f, 0.1f, 0.12f)));
    set(S::Ball, Lit("Ball", Color(0.99f, 0.995f, 1.0f)));
    return all;
}

} // namespace

const std::shared_ptr<Material>& SnowballLook::Get(Surface surface) {
    static const std::vector<std::shared_ptr<Material>> all = MakeMaterials();
    return all.at(static_cast<size_t>(surface));
}

std::shared_ptr<Texture2D> SnowballLook::NoiseTexture(const std::string& name, int size, int cells,
                                                      Color dark, Color light, uint32_t seed) {
    if (size < 1 || cells < 1) {
        throw std::invalid_argument("a noise picture needs a size and a cell count of at least 1");
    }
    return Picture(name, size, dark, light,
                   [cells, seed](float u, float v) { return TiledOctaves(u, v, cells, cells, seed); });
}

float SnowballLook::Noise(Vector3 p, float frequency, uint32_t seed) {
    const Vector3 q = p * frequency;
    const int x0 = static_cast<int>(std::floor(q.x)), y0 = static_cast<int>(std::floor(q.y)),
              z0 = static_cast<int>(std::floor(q.z));
    const float fx = Fade(q.x - static_cast<float>(x0)), fy = Fade(q.y - static_cast<float>(y0)),
                fz = Fade(q.z - static_cast<float>(z0));
    auto plane = [&](int z) {
        return Mix(Mix(Lattice(x0, y0, z, seed), Lattice(x0 + 1, y0, z, seed), fx),
                   Mix(Lattice(x0, y0 + 1, z, seed), Lattice(x0 + 1, y0 + 1, z, seed), fx), fy);
    };
    return Mix(plane(z0), plane(z0 + 1), fz);
}

void SnowballLook::TintSnowField(Mesh& field, int rowLength, float crestHeight) {
    const std::vector<Vector3>& v = field.vertices();
    if (rowLength < 2 || v.empty() || v.size() % static_cast<size_t>(rowLength) != 0) {
        throw std::invalid_argument("a snow field's vertices fill whole rows of at least two");
    }
    const size_t across = static_cast<size_t>(rowLength);
    const size_t rows = v.size() / across;
    const Color hollow(0.76f, 0.85f, 0.98f), crest(1, 1, 1);
    const float top = std::max(crestHeight, 1e-4f);
    auto middle = [&](size_t row) { return (v[row * across] + v[row * across + across - 1]) / 2; };
    std::vector<Color> colors(v.size());
    for (size_t i = 0; i < rows; ++i) {
        // The row's frame from its two road-level ends and its neighbours along the road.
        const Vector3 mid = middle(i);
        const Vector3 right = (v[i * across + across - 1] - v[i * across]).Normalized();
        Vector3 forward =
            rows > 1 ? (i + 1 < rows ? middle(i + 1) - mid : mid - middle(i - 1)) : Vector3::Forward();
        forward = forward.Normalized();
        Vector3 up = Vector3::Cross(forward, right).Normalized();
        if (up.SqrMagnitude() < 0.5f) {
            up = Vector3::Up();
        }
        for (size_t j = 0; j < across; ++j) {
            const Vector3 p = v[i * across + j];
            const float height = std::clamp(Vector3::Dot(p - mid, up) / top, 0.0f, 1.0f);
            const float mottle = 0.95f + 0.05f * Noise(p, 0.6f, 5);
            Color c = Color::Lerp(hollow, crest, Fade(height)) * mottle;
            c.a = 1;
            colors[i * across + j] = c;
        }
    }
    field.SetColors(std::move(colors));
}

void SnowballLook::TintBall(Mesh& ball) {
    const std::vector<Vector3>& v = ball.vertices();
    std::vector<Color> colors(v.size());
    const Color grey(0.83f, 0.88f, 0.96f), white(1, 1, 1);
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3 d = v[i].Normalized();
        const float blotch = Noise(d, 2.4f, 17);
        Color c = Color::Lerp(grey, white, std::clamp(blotch * 1.6f - 0.2f, 0.0f, 1.0f));
        c.a = 1;
        colors[i] = c;
    }
    ball.SetColors(std::move(colors));
}

void SnowballLook::AddSunAndSky() {
    SceneObject& sun = SceneObject::Create("Directional Light");
    // From behind the camera's left shoulder and well above: the faces the player sees are lit.
    sun.transform().SetRotation(Quaternion::Euler(48, 25, 0));
    Light& light = sun.AddComponent<Light>();
    light.color = SunColor;
    light.intensity = SunIntensity;
    RenderSettings::SetAmbientLight(Ambient);
}

} // namespace pelto
