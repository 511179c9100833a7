#pragma once

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Render/Texture2D.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace pelto {

class FontFace;

// A typeface for labels: font files tried in order for each character (a Latin face, then one with
// Japanese glyphs), an optional bold face, and one atlas texture holding every glyph drawn so far as
// white pixels whose alpha is the coverage. The atlas grows (into a new, larger texture) when full.
// Hold it in a std::shared_ptr.
class Font {
public:
    // Where a glyph sits in the atlas and how to place it, in pixels. `offset` is the bottom-left of the
    // glyph's picture from the pen on the baseline (y up); an empty `atlasRect` has no picture (a space).
    struct Glyph {
        Rect atlasRect;
        Vector2 offset;
        float advance = 0;
        // False when no face has the character (it is drawn as nothing).
        bool found = false;
    };

    // Opens the first face and the bold one; each fallback opens when a character is first missing
    // from the faces before it. A file that cannot be read logs one line when it is opened (an
    // error for the first face, a warning for a fallback). A font whose first face failed draws nothing.
    static std::shared_ptr<Font> Load(std::string name, const std::vector<std::filesystem::path>& faces,
                                      const std::filesystem::path& boldFace = {});
    // "DejaVu Sans" with VL Gothic for what it lacks, opened once per process.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    bool valid() const;

    // Rasterised into the atlas on first use, for an em size of `pixelSize` (at least 1).
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize, bool bold);
    // Which face draws the character: 0 the first, 1 the next, ...; -1 none.
    int FaceIndexOf(char32_t codepoint) const;
    // Line metrics of the first face for an em size, in pixels: ascent above the baseline (positive),
    // descent below it (negative) and the distance between baselines.
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;
    float LineHeight(int pixelSize) const;

    // The atlas with every glyph made so far; take it after the GetGlyph calls of a drawing, since
    // growing replaces the texture.
    std::shared_ptr<Texture2D> atlas();

private:
    Font();
    bool Place(int width, int height, int& x, int& y);
    void Grow();

    std::string name_;
    // Opened so far; the fallbacks not yet needed wait in `fallbacks_`, the next one last.
    mutable std::vector<std::unique_ptr<FontFace>> faces_;
    mutable std::vector<std::filesystem::path> fallbacks_;
    std::unique_ptr<FontFace> bold_;
    std::map<std::tuple<char32_t, int, bool>, Glyph> glyphs_;
    // Coverage, rows from the bottom, mirrored into the texture when read.
    std::vector<uint8_t> coverage_;
    int atlasWidth_ = 256;
    int atlasHeight_ = 256;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    std::shared_ptr<Texture2D> texture_;
    bool dirty_ = true;
};

} // namespace pelto
