#include "Engine/Render/Backend/ShaderSources.h"

#include <stdexcept>

namespace pelto {

namespace {

std::string Header(ShaderSources::Dialect dialect) {
    return dialect == ShaderSources::Dialect::Desktop ? "#version 330 core\n"
                                                      : "#version 300 es\nprecision highp float;\n";
}

// Attribute slots match the vertex buffers of meshes and of streamed quads.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uMainST;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * uMainST.xy + uMainST.zw;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// As kVertex, each vertex first carried by its bones: the weights sum to 1, unused slots weigh 0.
constexpr const char* kSkinnedVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in ivec4 aBoneIndices;
layout(location = 5) in vec4 aBoneWeights;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uMainST;
uniform mat4 uBones[MAX_BONES];

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;

void main() {
    mat4 skin = uBones[aBoneIndices.x] * aBoneWeights.x + uBones[aBoneIndices.y] * aBoneWeights.y +
                uBones[aBoneIndices.z] * aBoneWeights.z + uBones[aBoneIndices.w] * aBoneWeights.w;
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
    vUV = aUV * uMainST.xy + uMainST.zw;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Lambert with a soft wrap: light reaches a little past the terminator, so rounded snow keeps its
// shape on the shadow side instead of going flat grey.
constexpr const char* kLit = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uLightDirection; // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform vec3 uCameraPosition;
uniform float uHasNormals;

out vec4 fragColor;

const float kWrap = 0.35;

// No normals given: each face lit flat, from the slope of the surface on screen.
vec3 FaceNormal() {
    vec3 n = normalize(cross(dFdx(vWorldPosition), dFdy(vWorldPosition)));
    return dot(n, uCameraPosition - vWorldPosition) < 0.0 ? -n : n;
}

void main() {
    vec3 n;
#if defined(VERTEX_NORMALS) && defined(FACE_NORMALS)
    if (uHasNormals > 0.5) {
        n = normalize(vNormal);
    } else {
        n = FaceNormal();
    }
#elif defined(VERTEX_NORMALS)
    n = normalize(vNormal);
#else
    n = FaceNormal();
#endif
    float diffuse = max((dot(n, uLightDirection) + kWrap) / (1.0 + kWrap), 0.0);
#ifdef MAIN_TEXTURE
    vec4 base = uColor * texture(uMainTex, vUV) * vColor;
#else
    vec4 base = uColor * vColor;
#endif
    vec3 rgb = base.rgb * (uAmbient + uLightColor * diffuse) + uEmission;
    fragColor = vec4(rgb, base.a);
}
)";

// Unlit, transparent, particles and the interface: main texture blended towards the sub texture
// (a plain draw binds the same texture to both, or lerps by 0).
constexpr const char* kUnlit = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;

uniform sampler2D uMainTex;
uniform sampler2D uSubTex;
uniform float uTexLerp;
uniform vec4 uColor;

out vec4 fragColor;

void main() {
#if defined(MAIN_TEXTURE) && defined(SUB_TEXTURE)
    vec4 texel = mix(texture(uMainTex, vUV), texture(uSubTex, vUV), clamp(uTexLerp, 0.0, 1.0));
    fragColor = uColor * texel * vColor;
#elif defined(MAIN_TEXTURE)
    fragColor = uColor * texture(uMainTex, vUV) * vColor;
#else
    fragColor = uColor * vColor;
#endif
}
)";

constexpr const char* kFlat = R"(
uniform vec4 uColor;

out vec4 fragColor;

void main() {
    fragColor = uColor;
}
)";

// Seven taps along uOffsets (a step in uv), weighted as a small Gaussian; the mask is in red.
constexpr const char* kBlur = R"(
in vec2 vUV;

uniform sampler2D uMainTex;
uniform vec2 uOffsets;

out vec4 fragColor;

void main() {
    float sum = texture(uMainTex, vUV).r * 0.4;
    sum += (texture(uMainTex, vUV + uOffsets).r + texture(uMainTex, vUV - uOffsets).r) * 0.15;
    sum += (texture(uMainTex, vUV + 2.0 * uOffsets).r + texture(uMainTex, vUV - 2.0 * uOffsets).r) * 0.1;
    sum += (texture(uMainTex, vUV + 3.0 * uOffsets).r + texture(uMainTex, vUV - 3.0 * uOffsets).r) * 0.05;
    fragColor = vec4(sum, sum, sum, 1.0);
}
)";

// The blurred mask (main) gives the halo's strength, doubled so its edge reads at full colour; the
// sharp mask (sub) cuts it back over the objects themselves by uCutOut.
constexpr const char* kHalo = R"(
in vec2 vUV;

uniform sampler2D uMainTex;
uniform sampler2D uSubTex;
uniform vec4 uColor;
uniform float uCutOut;

out vec4 fragColor;

void main() {
    float glow = clamp(texture(uMainTex, vUV).r * 2.0, 0.0, 1.0);
    float inside = texture(uSubTex, vUV).r;
    fragColor = vec4(uColor.rgb, uColor.a * glow * clamp(1.0 - inside * uCutOut, 0.0, 1.0));
}
)";

// Depth in [0, 1] as a 24-bit whole number, high byte in red: the value survives an 8-bit target.
constexpr const char* kDepthPack = R"(
in vec2 vUV;

uniform sampler2D uMainTex;

out vec4 fragColor;

void main() {
    // Near 2^24 adding a half rounds up to 2^24 itself, one past the largest value.
    float v = min(floor(clamp(texture(uMainTex, vUV).r, 0.0, 1.0) * 16777215.0 + 0.5), 16777215.0);
    float high = floor(v / 65536.0);
    v -= high * 65536.0;
    float mid = floor(v / 256.0);
    float low = v - mid * 256.0;
    fragColor = vec4(high, mid, low, 255.0) / 255.0;
}
)";

} // namespace

std::string ShaderSources::Vertex(Program program, Dialect dialect) {
    if (program == Program::SkinnedLit || program == Program::SkinnedUnlit ||
        program == Program::SkinnedFlat) {
        return Header(dialect) + "#define MAX_BONES " + std::to_string(MaxBones) + "\n" + kSkinnedVertex;
    }
    return Header(dialect) + kVertex;
}

std::string ShaderSources::Fragment(Program program, Dialect dialect, unsigned features) {
    switch (program) {
    case Program::Flat:
    case Program::SkinnedFlat:
        return Header(dialect) + kFlat;
    case Program::Blur:
        return Header(dialect) + kBlur;
    case Program::Halo:
        return Header(dialect) + kHalo;
    case Program::DepthPack:
        return Header(dialect) + kDepthPack;
    default:
        break;
    }
    const bool lit = program == Program::Lit || program == Program::SkinnedLit;
    if (lit && (features & (VertexNormals | FaceNormals)) == 0) {
        throw std::invalid_argument("a lit fragment program needs vertex normals, face normals or both");
    }
    std::string defines;
    if (features & MainTexture) {
        defines += "#define MAIN_TEXTURE\n";
    }
    // Blending towards the sub texture only means something next to a main one.
    if ((features & SubTexture) && (features & MainTexture)) {
        defines += "#define SUB_TEXTURE\n";
    }
    if (features & VertexNormals) {
        defines += "#define VERTEX_NORMALS\n";
    }
    if (features & FaceNormals) {
        defines += "#define FACE_NORMALS\n";
    }
    return Header(dialect) + defines + (lit ? kLit : kUnlit);
}

} // namespace pelto
