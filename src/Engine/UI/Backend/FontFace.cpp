/*
 * Loads a TrueType file and answers glyph and line queries through stb_truetype. Open hands out a
 * face only once stbtt_InitFont has accepted the bytes, so the other methods use `info` without
 * checking it. They take sizes in font units and multiply them by one em-to-pixels scale, so line
 * metrics and glyph pictures of the same pixel size fit together.
 */
#include "Engine/UI/Backend/FontFace.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>

namespace pelto {

struct FontFace::Impl {
    std::vector<unsigned char> data;
    // Points into `data` once initialised, so `data` must not be resized or replaced while the
    // face lives.
    stbtt_fontinfo info{};
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because unique_ptr needs the complete Impl to destroy it.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the font file \"" + path.string() + "\"";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // In one read: a large face (several megabytes for one with Japanese) taken a character at a
    // time costs the start more than the rest of opening it.
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1; the data then stays empty and Open ends in the "not a TrueType
    // font" error.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        impl->data.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(impl->data.data()), size);
        // After a short read, keeps just the bytes that arrived, not the zero padding behind them.
        impl->data.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    const int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        error = "\"" + path.string() + "\" is not a TrueType font";
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

bool FontFace::HasGlyph(char32_t codepoint) const {
    // Index 0 is the font's own missing-character glyph.
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

void FontFace::LineMetrics(int pixelSize, float& ascent, float& descent, float& lineGap) const {
    // With 2048 units to the em and 32 pixels the scale is 1/64, so an ascent of 1900 units
    // becomes 29.6875 pixels.
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixelSize));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    ascent = static_cast<float>(a) * scale;
    descent = static_cast<float>(d) * scale;
    lineGap = static_cast<float>(g) * scale;
}

FontFace::Bitmap FontFace::Rasterize(char32_t codepoint, int pixelSize) const {
    const stbtt_fontinfo* info = &impl_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixelSize));
    const int glyph = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    Bitmap out;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
    out.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    // The box has y growing downwards from the baseline: y0 = -12 means the glyph rises 12 pixels,
    // so top is 12.
    out.top = -y0;
    // A space has no picture but still moves the pen, so its advance is returned.
    if (out.width <= 0 || out.height <= 0 || stbtt_IsGlyphEmpty(info, glyph)) {
        out.width = out.height = 0;
        return out;
    }
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    stbtt_MakeGlyphBitmap(info, out.coverage.data(), out.width, out.height, out.width, scale, scale, glyph);
    return out;
}

} // namespace pelto
