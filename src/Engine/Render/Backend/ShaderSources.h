#pragma once

#include <string>

namespace pelto {

// Every GLSL program of the renderer, kept in one place. The bodies are written once in the common
// subset of desktop GLSL 3.30 and GLSL ES 3.00, and only the header differs, so the same text runs on
// a phone's OpenGL ES 3.0.
class ShaderSources {
public:
    enum class Dialect { Desktop, Embedded };
    // The skinned ones bend each vertex by up to four of MaxBones bone matrices ("uBones") first.
    // Flat ones draw uColor alone (a halo's mask); Blur and Halo are the halo's screen passes;
    // DepthPack spreads a depth texture's value over red, green and blue, 8 bits each, to read it back.
    enum class Program { Lit, Unlit, SkinnedLit, SkinnedUnlit, Flat, SkinnedFlat, Blur, Halo, DepthPack };
    static constexpr int MaxBones = 32;
    // What a fragment program reads. A software rasteriser pays for every texture fetch and every
    // derivative on every pixel, even one whose result goes unused, so a draw takes the variant
    // without what it does not use (a texture left out reads as white).
    enum Feature : unsigned {
        MainTexture = 1,   // samples uMainTex
        SubTexture = 2,    // unlit: blends towards uSubTex by uTexLerp
        VertexNormals = 4, // lit: the mesh's own normals
        FaceNormals = 8,   // lit: each face flat, from the slope on screen (both: uHasNormals chooses)
    };
    static constexpr unsigned AllFeatures = MainTexture | SubTexture | VertexNormals | FaceNormals;

    static std::string Vertex(Program program, Dialect dialect);
    static std::string Fragment(Program program, Dialect dialect, unsigned features = AllFeatures);
};

} // namespace pelto
