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
struct SnowballContent;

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

    // One material per surface, shared by every renderer that draws it, in the content's palette
    // (the lamp glows palette.lampGlow at rest; the "Strike" flash swings to palette.lampFlash).
    static std::shared_ptr<Material> Get(const SnowballContent& content, Surface surface);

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
    static void TintSnowField(const SnowballContent& content, Mesh& field, int rowLength, float crestHeight);
    // Paints the ball's source mesh with faint blotches that roll and stretch with it.
    static void TintBall(const SnowballContent& content, Mesh& ball);

    // The sun of the scene being built ("Directional Light") and the engine's ambient light; the sky
    // is the stage camera's background, palette.sky.
    static void AddSunAndSky(const SnowballContent& content);
};

} // namespace pelto
