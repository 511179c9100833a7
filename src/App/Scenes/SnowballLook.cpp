/*
 * Turns the content's palette into the stage's look: materials, painted pictures, vertex tints and
 * light. Everything random in it comes from one integer hash on lattice points, blended smoothly,
 * either wrapped so that pictures tile or unwrapped over space for tinting meshes. Pictures take a
 * shade function that maps a pixel to a blend between two colours, and the materials that use them
 * are built as one set, cached per content and indexed by surface. The tints read a mesh's
 * vertices and write back one colour for each, so they must run after the mesh has its shape.
 */
#include "App/Scenes/SnowballLook.h"

#include "App/Scenes/ContentCache.h"
#include "App/Scenes/SnowballContent.h"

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

// Zero hashes to zero, so callers mix a constant into the seed first. The unsigned multiplications
// wrap by definition, which keeps the result the same on every platform.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Feeds each coordinate into the hash of the ones before it, so (1, 2) and (2, 1) differ. Negative
// coordinates are fine: the cast wraps them to distinct unsigned values.
float Lattice(int x, int y, int z, uint32_t seed) {
    uint32_t h = Hash(seed ^ 0x9e3779b9U);
    h = Hash(h ^ static_cast<uint32_t>(x));
    h = Hash(h ^ static_cast<uint32_t>(y));
    h = Hash(h ^ static_cast<uint32_t>(z));
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1; converting
    // all 32 bits could round up to 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1U << 24);
}

// Eases 0 to 1 with zero slope at both ends, so the noise shows no creases where cells meet. For
// example, 0.25 becomes 0.0625 * 2.5 = 0.156.
float Fade(float t) {
    return t * t * (3 - 2 * t);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// C++ remainders take the sign of the dividend: -1 % 4 is -1, which becomes 3 here. The period
// must be positive.
int Wrap(int i, int period) {
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// Value noise on a lattice of `cellsX` by `cellsY` that repeats over the unit square.
float TiledNoise(float u, float v, int cellsX, int cellsY, uint32_t seed) {
    const float x = u * static_cast<float>(cellsX), y = v * static_cast<float>(cellsY);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Fade(x - static_cast<float>(x0)), fy = Fade(y - static_cast<float>(y0));
    // Wrapping the corners makes the last cell blend back into the first. With 4 cells and u =
    // 0.9, x is 3.6, so the corners are columns 3 and 4, and 4 wraps to 0.
    auto at = [&](int i, int j) { return Lattice(Wrap(i, cellsX), Wrap(j, cellsY), 0, seed); };
    return Mix(Mix(at(x0, y0), at(x0 + 1, y0), fx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

// Three octaves, each twice as fine and half as strong.
float TiledOctaves(float u, float v, int cellsX, int cellsY, uint32_t seed) {
    // The weights add up to 1, so the sum stays within [0, 1]. Whole multiples of the cell counts
    // keep the finer octaves tiling too.
    return 0.57f * TiledNoise(u, v, cellsX, cellsY, seed) +
           0.29f * TiledNoise(u, v, cellsX * 2, cellsY * 2, seed + 1) +
           0.14f * TiledNoise(u, v, cellsX * 4, cellsY * 4, seed + 2);
}

// Painted when its pixels are first needed: a run that never draws never shades them.
std::shared_ptr<Texture2D> Picture(const std::string& name, int size, Color dark, Color light,
                                   std::function<float(float, float)> shade) {
    // The lambda owns copies of all it needs, because it can run long after this call has
    // returned.
    return Texture2D::Painted(size, size, name, [size, dark, light, shade = std::move(shade)] {
        std::vector<Color> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Samples at pixel centres: a size of 4 gives 0.125, 0.375, 0.625 and 0.875, never
                // 0 or 1, so opposite edges don't repeat a sample.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                pixels[static_cast<size_t>(y * size + x)] = Color::Lerp(dark, light, shade(u, v));
            }
        }
        return pixels;
    });
}

// Packed snow: streaks along the road (v runs along it), as left by many runs before.
std::shared_ptr<Texture2D> PackedSnowTexture(const SnowballContent::Picture& p) {
    return Picture("PackedSnow", p.size, p.dark, p.light,
                   [p](float u, float v) { return TiledOctaves(u, v, p.cellsX, p.cellsY, p.seed); });
}

// Boards across the lane (u runs across it), each its own shade, with a dark seam between them.
std::shared_ptr<Texture2D> BoardsTexture(const SnowballContent::Palette& palette) {
    const auto& b = palette.boards;
    return Picture("LaneBoards", b.size, b.dark, b.light, [b](float u, float v) {
        const float across = u * static_cast<float>(b.boards);
        const int board = static_cast<int>(across);
        const float within = across - static_cast<float>(board);
        // b.seam is a fraction of a board's width, dark on both of its edges, so the line between
        // two boards is twice that wide. With 8 boards, u = 0.3 gives across 2.4: board 2, 0.4
        // from its nearer edge.
        const float seam = std::min(within, 1 - within) < b.seam ? 0.0f : 1.0f;
        // Four cells across each board but only two along the whole picture draw the grain out
        // lengthwise; the board's number in the seed gives each its own pattern.
        const float grain = TiledNoise(u, v, b.boards * 4, 2, b.grainSeed + static_cast<uint32_t>(board));
        return seam * (b.base + b.shade * Lattice(board, 0, 0, b.shadeSeed) + b.grain * grain);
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

std::vector<std::shared_ptr<Material>> MakeMaterials(const SnowballContent::Palette& palette) {
    using S = SnowballLook::Surface;
    std::vector<std::shared_ptr<Material>> all(static_cast<size_t>(S::Ball) + 1);
    auto set = [&](S s, std::shared_ptr<Material> m) { all[static_cast<size_t>(s)] = std::move(m); };
    auto color = [&](S s) { return palette.surfaces.at(static_cast<size_t>(s)); };

    const SnowballContent::Picture& p = palette.snow;
    // Bank and Ground share this one picture; Snow goes without, since its vertex colours do the
    // shading.
    const auto snow = SnowballLook::NoiseTexture("Snow", p.size, p.cellsX, p.dark, p.light, p.seed);
    set(S::Snow, Lit("Snow", color(S::Snow)));
    set(S::Bank, Lit("Bank", color(S::Bank), snow));
    set(S::Ground, Lit("Ground", color(S::Ground), snow, Vector2(palette.groundScale, palette.groundScale)));
    set(S::Road, Lit("Road", color(S::Road), PackedSnowTexture(palette.packedSnow)));
    set(S::Rock, Lit("Rock", color(S::Rock)));
    set(S::Cliff, Lit("Cliff", color(S::Cliff)));
    set(S::Gravel, Lit("Gravel", color(S::Gravel)));
    set(S::Wood, Lit("Wood", color(S::Wood)));
    set(S::Pine, Lit("Pine", color(S::Pine)));
    // Built by hand because Lit() always picks the opaque shader kind.
    auto ice = std::make_shared<Material>(ShaderKind::Transparent, "Ice");
    ice->SetColorValue(color(S::Ice));
    set(S::Ice, ice);
    set(S::Lane, Lit("Lane", color(S::Lane), BoardsTexture(palette)));
    set(S::FoulLine, Lit("FoulLine", color(S::FoulLine)));
    set(S::Post, Lit("Post", color(S::Post)));
    auto lamp = Lit("Lamp", color(S::Lamp));
    lamp->EnableKeyword("_EMISSION");
    lamp->SetColor(Material::EmissionColorId(), palette.lampGlow);
    set(S::Lamp, lamp);
    set(S::Pin, Lit("Pin", color(S::Pin)));
    set(S::PinStripe, Lit("PinStripe", color(S::PinStripe)));
    set(S::Ball, Lit("Ball", color(S::Ball)));
    return all;
}

} // namespace

// The materials are shared, so a change made through the returned pointer shows on everything
// drawn with that surface.
std::shared_ptr<Material> SnowballLook::Get(const SnowballContent& content, Surface surface) {
    static ContentCache<std::vector<std::shared_ptr<Material>>> cache;
    return cache.Get(content, [&] { return MakeMaterials(content.palette); })
        .at(static_cast<size_t>(surface));
}

std::shared_ptr<Texture2D> SnowballLook::NoiseTexture(const std::string& name, int size, int cells,
                                                      Color dark, Color light, uint32_t seed) {
    // Checked now because painting is put off until later, where zero cells would divide by zero
    // in Wrap.
    if (size < 1 || cells < 1) {
        throw std::invalid_argument("a noise picture needs a size and a cell count of at least 1");
    }
    return Picture(name, size, dark, light,
                   [cells, seed](float u, float v) { return TiledOctaves(u, v, cells, cells, seed); });
}

float SnowballLook::Noise(Vector3 p, float frequency, uint32_t seed) {
    const Vector3 q = p * frequency;
    // Floors rather than truncates, so cells stay even across zero: -0.3 lies in cell -1 at 0.7,
    // not in cell 0 at -0.3.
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

void SnowballLook::TintSnowField(const SnowballContent& content, Mesh& field, int rowLength,
                                 float crestHeight) {
    const auto& tint = content.palette.snowField;
    const std::vector<Vector3>& v = field.vertices();
    // The order matters: the first test keeps a zero or negative row length away from the
    // remainder and the cast.
    if (rowLength < 2 || v.empty() || v.size() % static_cast<size_t>(rowLength) != 0) {
        throw std::invalid_argument("a snow field's vertices fill whole rows of at least two");
    }
    const size_t across = static_cast<size_t>(rowLength);
    const size_t rows = v.size() / across;
    const Color hollow = tint.hollow, crest = tint.crest;
    // Keeps the division below finite when the crest height is zero or negative.
    const float top = std::max(crestHeight, 1e-4f);
    auto middle = [&](size_t row) { return (v[row * across] + v[row * across + across - 1]) / 2; };
    std::vector<Color> colors(v.size());
    for (size_t i = 0; i < rows; ++i) {
        // The row's frame from its two road-level ends and its neighbours along the road.
        const Vector3 mid = middle(i);
        const Vector3 right = (v[i * across + across - 1] - v[i * across]).Normalized();
        // Heads towards the next row; the last row looks back at the one before, and a single row
        // falls back to the world's forward.
        Vector3 forward =
            rows > 1 ? (i + 1 < rows ? middle(i + 1) - mid : mid - middle(i - 1)) : Vector3::Forward();
        forward = forward.Normalized();
        // Forward (0, 0, 1) crossed with right (1, 0, 0) gives (0, 1, 0). Rows must therefore run
        // left to right as they advance; reversed, up would point down and raised snow would be
        // painted as hollow.
        Vector3 up = Vector3::Cross(forward, right).Normalized();
        // A unit vector has squared length 1, so less than half means the cross product collapsed,
        // as when forward and right are parallel.
        if (up.SqrMagnitude() < 0.5f) {
            up = Vector3::Up();
        }
        for (size_t j = 0; j < across; ++j) {
            const Vector3 p = v[i * across + j];
            // Height is measured along the row's own up, so slopes and banked turns don't count as
            // crests. With a crest of 0.5, a vertex 0.125 above the road gives 0.25.
            const float height = std::clamp(Vector3::Dot(p - mid, up) / top, 0.0f, 1.0f);
            const float mottle =
                tint.mottleBase + tint.mottle * Noise(p, tint.mottleFrequency, tint.mottleSeed);
            Color c = Color::Lerp(hollow, crest, Fade(height)) * mottle;
            c.a = 1;
            colors[i * across + j] = c;
        }
    }
    field.SetColors(std::move(colors));
}

void SnowballLook::TintBall(const SnowballContent& content, Mesh& ball) {
    const auto& tint = content.palette.ballTint;
    const std::vector<Vector3>& v = ball.vertices();
    std::vector<Color> colors(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // Only the direction from the mesh's origin counts, so the pattern doesn't depend on the
        // ball's radius.
        const Vector3 d = v[i].Normalized();
        const float blotch = Noise(d, tint.frequency, tint.seed);
        // Contrast and offset cut the noise to a narrower band: with 2 and 0.5, a blotch of 0.25
        // or less is fully grey and 0.75 or more fully white.
        Color c =
            Color::Lerp(tint.grey, tint.white, std::clamp(blotch * tint.contrast - tint.offset, 0.0f, 1.0f));
        c.a = 1;
        colors[i] = c;
    }
    ball.SetColors(std::move(colors));
}

// Each call creates another light object, so call it once per scene.
void SnowballLook::AddSunAndSky(const SnowballContent& content) {
    const SnowballContent::Palette& palette = content.palette;
    SceneObject& sun = SceneObject::Create("Directional Light");
    // From behind the camera's left shoulder and well above: the faces the player sees are lit.
    const Vector3 r = palette.sunRotation;
    sun.transform().SetRotation(Quaternion::Euler(r.x, r.y, r.z));
    Light& light = sun.AddComponent<Light>();
    light.color = palette.sunColor;
    light.intensity = palette.sunIntensity;
    RenderSettings::SetAmbientLight(palette.ambient);
}

} // namespace pelto
