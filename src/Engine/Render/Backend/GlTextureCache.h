#pragma once

#include "Engine/Render/Texture2D.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace pelto {

// A GL texture for each Texture2D drawn, uploaded again when the texture's version moves. Entries
// hold the textures weakly; Sweep frees the GL textures of those that are gone.
class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL name to sample; plain white for null or a destroyed texture.
    GLuint Get(const std::shared_ptr<Texture2D>& texture, int& uploads);
    GLuint white() const { return white_; }
    // Draws `texture` from `id` (a render target's picture, kept on the GPU) instead of uploading its
    // pixels, until Unalias or the texture goes.
    void Alias(const std::shared_ptr<Texture2D>& texture, GLuint id);
    void Unalias(const Texture2D* texture);
    // While a target is drawn into, its own picture shows `instead` (its last picture), or its pixels
    // when that is 0.
    void SetDrawingInto(const Texture2D* texture, GLuint instead) {
        drawingInto_ = texture;
        drawingInstead_ = instead;
    }
    void Sweep();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture2D> texture;
        GLuint id = 0;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        bool uploaded = false;
    };

    struct AliasEntry {
        std::weak_ptr<Texture2D> texture;
        GLuint id = 0;
    };

    std::unordered_map<const Texture2D*, Entry> entries_;
    std::unordered_map<const Texture2D*, AliasEntry> aliases_;
    const Texture2D* drawingInto_ = nullptr;
    GLuint drawingInstead_ = 0;
    GLuint white_ = 0;
};

} // namespace pelto
