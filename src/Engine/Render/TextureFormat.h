#pragma once

namespace pelto {

// How a texture's pixels are meant: with or without an alpha channel. Pictures are held as RGBA8
// either way; a format without alpha keeps every pixel opaque.
enum class TextureFormat {
    RGBA32 = 0,
    RGB24 = 1,
};

} // namespace pelto
