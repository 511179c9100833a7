#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

// One TrueType font file, read whole into memory, answering metrics and rasterising glyphs.
class FontFace {
public:
    // A glyph's picture: rows from the top, `left` and `top` place its top-left corner from the pen on
    // the baseline (top is above the baseline when positive).
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        float advance = 0;
        std::vector<uint8_t> coverage;
    };

    // Null with `error` saying why when the file cannot be read or is not a font.
    static std::unique_ptr<FontFace> Open(const std::filesystem::path& path, std::string& error);
    ~FontFace();

    bool HasGlyph(char32_t codepoint) const;
    // Ascent (positive), descent (negative) and line gap for an em size in pixels.
    void LineMetrics(int pixelSize, float& ascent, float& descent, float& lineGap) const;
    Bitmap Rasterize(char32_t codepoint, int pixelSize) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pelto
