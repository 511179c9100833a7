#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pelto {

class Material;
class Mesh;
class Texture2D;

// How the snowball stage looks: the shared materials of its surfaces, the pictures on them, the tints
// painted into the snow and the ball, the sun and the sky. Everything here is cosmetic and drawn
// from fixed hashes, never from the engine's random source, so a run plays the same with or without
// it.
class SnowballLook {
public:
    enum class Surface {
        Snow,   // the snow field: its vertex tint does the shading
        Bank,   // the banks along the road
        Ground, // the slopes below the ridge and the hills
        Road,   // the packed snow under the field, seen where the ball has pressed it bare
        Rock,
        Cliff,
        Gravel,
        Wood,
        Pine,
        Ice, // see-through
        Lane,
        FoulLine,
        Post,
        Lamp, // glows through "_EMISSION"; the lights' animation drives its emission colour
        Pin,
        PinStripe,
        Ball,
    };

    // One material per surface, shared by every renderer that draws it.
    static const std::shared_ptr<Material>& Get(Surface surface);

    // The lamps' resting glow; the "Strike" flash swings around it.
    static constexpr Color LampGlow{0.55f, 0.45f, 0.2f, 1};
    static constexpr Color LampFlash{1.6f, 1.25f, 0.5f, 1};
    static constexpr Color Sky{0.56f, 0.74f, 0.93f, 1};
    static constexpr Color Ambient{0.42f, 0.47f, 0.58f, 1};
    static constexpr Color SunColor{1.0f, 0.96f, 0.88f, 1};
    static constexpr float SunIntensity = 0.72f;

    // A square picture of smooth noise that tiles seamlessly: `cells` blobs across at its coarsest,
    // with two finer octaves; each pixel lies between `dark` and `light`. Throws
    // std::invalid_argument for a size or a cell count below 1.
    static std::shared_ptr<Texture2D> NoiseTexture(const std::string& name, int size, int cells, Color dark,
                                                   Color light, uint32_t seed);
    // Smooth noise in [0, 1] over space, about one blob per `1 / frequency` units; the same on every run.
    static float Noise(Vector3 p, float frequency, uint32_t seed);

    // Paints a snow field (rows of `rowLength` vertices, the first and last of each row on the road
    // at both edges): hollows bluer than crests as high as `crestHeight`, with a faint mottling.
    // Throws std::invalid_argument unless the vertices fill whole rows.
    static void TintSnowField(Mesh& field, int rowLength, float crestHeight);
    // Paints the ball's source mesh with faint blotches that roll and stretch with it.
    static void TintBall(Mesh& ball);

    // The sun of the scene being built ("Directional Light") and the engine's ambient light; the sky
    // is the stage camera's background, `Sky`.
    static void AddSunAndSky();
};

} // namespace pelto
