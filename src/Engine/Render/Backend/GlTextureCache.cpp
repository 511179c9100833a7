#include "Engine/Render/Backend/GlTextureCache.h"

#include "Engine/Math/Color32.h"

#include <vector>

namespace pelto {

GlTextureCache::GlTextureCache() {
    const Color32 white{255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter reads mipmaps, so without this limit a texture with one level
    // could count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [key, e] : entries_) {
        glDeleteTextures(1, &e.id);
    }
    glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::Get(const std::shared_ptr<Texture2D>& texture, int& uploads) {
    if (!texture || texture->destroyed()) {
        return white_;
    }
    if (texture.get() == drawingInto_) {
        if (drawingInstead_) {
            return drawingInstead_;
        }
    } else if (!aliases_.empty()) {
        auto a = aliases_.find(texture.get());
        if (a != aliases_.end() && !a->second.texture.expired()) {
            return a->second.id;
        }
    }
    Entry& e = entries_[texture.get()];
    if (e.uploaded && e.texture.expired()) {
        // A new texture at the address of one that is gone.
        glDeleteTextures(1, &e.id);
        e = Entry();
    }
    if (!e.uploaded || e.version != texture->version()) {
        if (!e.id) {
            glGenTextures(1, &e.id);
        }
        e.texture = texture;
        // Rows bottom first, as GL wants them.
        const std::vector<Color32> pixels = texture->GetPixels32();
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // An unchanged size keeps the GL storage and replaces its contents; a first upload or a
        // resize allocates it anew.
        if (e.width == texture->width() && e.height == texture->height() && e.uploaded) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.data());
        }
        glGenerateMipmap(GL_TEXTURE_2D);
        e.width = texture->width();
        e.height = texture->height();
        e.version = texture->version();
        e.uploaded = true;
        ++uploads;
    }
    return e.id;
}

void GlTextureCache::Alias(const std::shared_ptr<Texture2D>& texture, GLuint id) {
    aliases_[texture.get()] = {texture, id};
}

void GlTextureCache::Unalias(const Texture2D* texture) {
    aliases_.erase(texture);
}

void GlTextureCache::Sweep() {
    // Dropping an alias leaves its GL name alone, as that name was handed in by the caller.
    std::erase_if(aliases_, [](const auto& a) { return a.second.texture.expired(); });
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace pelto
