/*
 * Turns characters into rectangles of a shared coverage atlas, rasterising each combination of
 * character, size and weight once. GetGlyph looks in the glyph map, picks a face, rasterises, then
 * has Place reserve room, which calls Grow when the shelves run out. That work touches only the
 * CPU copy and marks it dirty; atlas() uploads it in one go when the texture is next asked for.
 * Glyph rectangles are in atlas pixels, so they stay right when the atlas grows, but texture
 * coordinates must be worked out from the size current at drawing.
 */
#include "Engine/UI/Font.h"

#include "Engine/Core/Log.h"
#include "Engine/Math/Color32.h"
#include "Engine/UI/Backend/FontFace.h"

#include <algorithm>
#include <mutex>

namespace pelto {

namespace {

// Largest side of the atlas in pixels; half of it also caps the em size in GetGlyph.
constexpr int kMaxAtlas = 4096;

} // namespace

// Constructor and destructor are defined here because the header only forward-declares FontFace,
// and unique_ptr needs the complete type to delete one.
Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(std::string name, const std::vector<std::filesystem::path>& faces,
                                 const std::filesystem::path& boldFace) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    if (!faces.empty()) {
        std::string error;
        std::unique_ptr<FontFace> face = FontFace::Open(faces[0], error);
        if (!face) {
            Log::Errorf("font \"{}\": {}; its labels draw nothing", font->name_, error);
            // Leaves before the fallbacks are queued and the bold face is opened, so the font
            // stays invalid as a whole.
            return font;
        }
        font->faces_.push_back(std::move(face));
        // The fallbacks open when a character is first missing from the faces before them: a large
        // one (Japanese) costs the start a read of megabytes that most runs never need.
        font->fallbacks_.assign(faces.rbegin(), faces.rend() - 1);
    }
    if (!boldFace.empty() && !font->faces_.empty()) {
        std::string error;
        font->bold_ = FontFace::Open(boldFace, error);
        if (!font->bold_) {
            Log::Warningf("font \"{}\": {}; bold text is drawn regular", font->name_, error);
        }
    }
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    // call_once makes threads that race for the first use wait for one load and then share its
    // result.
    std::call_once(once, [] {
        font = Load("DejaVu Sans",
                    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                     "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"},
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    });
    return font;
}

bool Font::valid() const {
    return !faces_.empty();
}

// Searches the open faces first, then opens waiting fallbacks until one has the character. Though
// const, it can therefore read files and lengthen faces_. The result indexes faces_, where a
// fallback that failed to open takes no place.
int Font::FaceIndexOf(char32_t codepoint) const {
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i]->HasGlyph(codepoint)) {
            return static_cast<int>(i);
        }
    }
    while (!fallbacks_.empty()) {
        // The path leaves the queue before it is opened, so a bad file is tried and logged once,
        // not for every missing character.
        const std::filesystem::path path = std::move(fallbacks_.back());
        fallbacks_.pop_back();
        std::string error;
        std::unique_ptr<FontFace> face = FontFace::Open(path, error);
        if (!face) {
            Log::Warningf("font \"{}\": {}; characters only it has draw nothing", name_, error);
            continue;
        }
        faces_.push_back(std::move(face));
        if (faces_.back()->HasGlyph(codepoint)) {
            return static_cast<int>(faces_.size() - 1);
        }
    }
    // By now every fallback has been opened or dropped; later misses cost only the HasGlyph
    // checks.
    return -1;
}

float Font::Ascent(int pixelSize) const {
    float a = 0, d = 0, g = 0;
    if (valid()) {
        faces_[0]->LineMetrics(std::max(pixelSize, 1), a, d, g);
    }
    return a;
}

float Font::Descent(int pixelSize) const {
    float a = 0, d = 0, g = 0;
    if (valid()) {
        faces_[0]->LineMetrics(std::max(pixelSize, 1), a, d, g);
    }
    return d;
}

// The descent is negative, so subtracting it adds its depth: ascent 12, descent -3 and gap 1 give
// 16. An invalid font gives 0.
float Font::LineHeight(int pixelSize) const {
    float a = 0, d = 0, g = 0;
    if (valid()) {
        faces_[0]->LineMetrics(std::max(pixelSize, 1), a, d, g);
    }
    return a - d + g;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize, bool bold) {
    // Clamped before the key is made, so sizes 0 and 1 share one entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxAtlas / 2);
    const auto key = std::make_tuple(codepoint, pixelSize, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second;
    }
    // The entry is stored before a face is looked for, so a character nobody has is remembered as
    // not found and not searched again. Map nodes do not move, so the returned reference outlasts
    // later insertions.
    Glyph& glyph = glyphs_[key];
    const FontFace* face = nullptr;
    // A character the bold face lacks falls through to the regular faces.
    if (bold && bold_ && bold_->HasGlyph(codepoint)) {
        face = bold_.get();
    } else if (const int i = FaceIndexOf(codepoint); i >= 0) {
        face = faces_[static_cast<size_t>(i)].get();
    }
    if (!face) {
        return glyph;
    }
    glyph.found = true;
    const FontFace::Bitmap bitmap = face->Rasterize(codepoint, pixelSize);
    glyph.advance = bitmap.advance;
    // The bitmap's top is measured up from the baseline, so taking off the height gives the bottom
    // edge: top 10 and height 13 give -3, three pixels below the line.
    glyph.offset = Vector2(static_cast<float>(bitmap.left), static_cast<float>(bitmap.top - bitmap.height));
    int x = 0, y = 0;
    // With no picture or no room the glyph keeps its advance and an empty rectangle, so the text
    // after it still stands in the right place.
    if (bitmap.width == 0 || !Place(bitmap.width, bitmap.height, x, y)) {
        return glyph;
    }
    // The bitmap's rows run from the top; the atlas's from the bottom.
    for (int row = 0; row < bitmap.height; ++row) {
        // With height 3 and y 5, source row 0 lands in atlas row 7 and row 2 in row 5.
        const uint8_t* src = &bitmap.coverage[static_cast<size_t>(row) * static_cast<size_t>(bitmap.width)];
        const size_t dst =
            static_cast<size_t>(y + bitmap.height - 1 - row) * static_cast<size_t>(atlasWidth_) +
            static_cast<size_t>(x);
        std::copy(src, src + bitmap.width, coverage_.begin() + static_cast<std::ptrdiff_t>(dst));
    }
    glyph.atlasRect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(bitmap.width),
                           static_cast<float>(bitmap.height));
    dirty_ = true;
    return glyph;
}

// Shelf packing with a pixel of space around each glyph, so sampling never bleeds into a neighbour.
bool Font::Place(int width, int height, int& x, int& y) {
    if (coverage_.empty()) {
        coverage_.assign(static_cast<size_t>(atlasWidth_) * static_cast<size_t>(atlasHeight_), 0);
    }
    while (true) {
        // Starts a new shelf above the tallest glyph of this one when the glyph and its gap would
        // pass the right edge: in a 256-wide atlas, x 250 and width 6 need 257.
        if (shelfX_ + width + 1 > atlasWidth_) {
            shelfY_ += shelfHeight_ + 1;
            shelfX_ = 1;
            shelfHeight_ = 0;
        }
        // An empty shelf starts at 1 and needs a gap after the glyph, hence two spare pixels.
        const bool fitsWidth = width + 2 <= atlasWidth_;
        if (fitsWidth && shelfY_ + height + 1 <= atlasHeight_) {
            break;
        }
        if (atlasWidth_ >= kMaxAtlas && atlasHeight_ >= kMaxAtlas) {
            Log::Warningf("font \"{}\": the glyph atlas is full; new characters draw nothing", name_);
            return false;
        }
        // Goes round again after growing, since the glyph may now fit on the current shelf or may
        // need yet another doubling.
        Grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

void Font::Grow() {
    // Doubles the width only when it is the shorter side, else the height: 256x256 becomes
    // 256x512, then 512x512.
    const int width = atlasWidth_ < atlasHeight_ ? std::min(atlasWidth_ * 2, kMaxAtlas) : atlasWidth_;
    const int height = width == atlasWidth_ ? std::min(atlasHeight_ * 2, kMaxAtlas) : atlasHeight_;
    std::vector<uint8_t> grown(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Copied row by row because the row length may change; every pixel keeps its x and y, which
    // keeps the stored glyph rectangles valid.
    for (int row = 0; row < atlasHeight_; ++row) {
        std::copy_n(coverage_.begin() + static_cast<std::ptrdiff_t>(row) * atlasWidth_, atlasWidth_,
                    grown.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    coverage_ = std::move(grown);
    atlasWidth_ = width;
    atlasHeight_ = height;
    dirty_ = true;
}

std::shared_ptr<Texture2D> Font::atlas() {
    if (!dirty_ && texture_) {
        return texture_;
    }
    // Asked for before any glyph was placed, the atlas is a blank texture of the starting size.
    if (coverage_.empty()) {
        coverage_.assign(static_cast<size_t>(atlasWidth_) * static_cast<size_t>(atlasHeight_), 0);
    }
    if (!texture_ || texture_->width() != atlasWidth_ || texture_->height() != atlasHeight_) {
        // A new texture: quads made earlier keep the old one, which still holds their glyphs.
        texture_ = std::make_shared<Texture2D>(atlasWidth_, atlasHeight_);
        texture_->name = name_ + " atlas";
    }
    // The whole atlas is uploaded again, however few glyphs were added, so one call after a batch
    // of glyphs is cheapest.
    std::vector<Color32> pixels(coverage_.size());
    for (size_t i = 0; i < coverage_.size(); ++i) {
        pixels[i] = Color32(255, 255, 255, coverage_[i]);
    }
    texture_->SetPixels32(pixels);
    dirty_ = false;
    return texture_;
}

} // namespace pelto
