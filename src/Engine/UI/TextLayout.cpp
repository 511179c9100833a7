/*
 * Turns styled UTF-8 runs into positioned glyph pictures in three passes. The runs are first
 * flattened into one item per character, so that a line can cross run boundaries. The items are
 * then split into lines, each an index range with its measurements, and finally the whole block is
 * aligned and every line's glyphs are emitted from the top down.
 */
#include "Engine/UI/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pelto {

namespace {

// The next character of UTF-8 text; a broken sequence reads as U+FFFD and moves one byte on.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
        ++i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte would lie past the end, so the sequence is cut short.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that did not fit is read again as the
            // start of its own character.
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Japanese and other wide scripts may break between any two characters.
bool BreaksAnywhere(char32_t cp) {
    return cp >= 0x2E80;
}

struct Item {
    char32_t cp;
    // Null for '\n', which is left out of every line's range and so is never measured or drawn.
    const Font::Glyph* glyph;
    Color color;
    int pixelSize;
};

struct Line {
    size_t begin;
    size_t end;
    float width;
    float ascent;
    float height;
};

} // namespace

void TextLayout::Place(Font& face, const std::vector<TextRun>& runs, Rect area, const Settings& settings,
                       std::vector<Glyph>& out) {
    out.clear();
    const float scale = settings.scale;
    // Never below one pixel, however small the scale; size 14 at scale 1.5 gives 21.
    auto pixels = [&](int size) { return std::max(1, static_cast<int>(std::lround(size * scale))); };
    std::vector<Item> items;
    for (const TextRun& run : runs) {
        const int px = pixels(run.size);
        for (size_t i = 0; i < run.text.size();) {
            const char32_t cp = NextCodepoint(run.text, i);
            // The pointers are held while later characters are fetched, so GetGlyph must not move
            // glyphs it has already returned.
            const Font::Glyph* g = cp == '\n' ? nullptr : &face.GetGlyph(cp, px, run.bold);
            items.push_back({cp, g, run.color, px});
        }
    }

    // Break into lines: at '\n', and where the next character would leave the rectangle, after the
    // last space (dropped) or before a character that may start a line.
    const float maxWidth = area.width;
    std::vector<Line> lines;
    const int basePx = pixels(settings.fontSize);
    size_t begin = 0;
    // An index equal to the size still makes a line, so empty text has one line and a trailing
    // '\n' adds an empty one. The default `next` of size + 1 ends the loop.
    while (begin <= items.size()) {
        float x = 0;
        size_t breakAt = 0;
        bool breakDropsSpace = false;
        size_t i = begin;
        size_t end = items.size();
        size_t next = items.size() + 1;
        for (; i < items.size(); ++i) {
            const Item& it = items[i];
            if (it.cp == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            const float advance = it.glyph->advance;
            // Requiring i > begin puts at least one character on each line, so the loop advances
            // even in a very narrow area. Spaces may overhang the edge instead of starting a line.
            if (settings.wrap && x + advance > maxWidth + 0.5f && i > begin && it.cp != ' ') {
                if (breakAt > begin) {
                    // For "ab cd" with advances of 10 and a width of 35, 'c' would reach 40.
                    // breakAt is 3, so the line ends at 2 without the space and the next begins at
                    // 3.
                    end = breakDropsSpace ? breakAt - 1 : breakAt;
                    next = breakAt;
                } else {
                    end = i;
                    next = i;
                }
                break;
            }
            if (it.cp == ' ') {
                breakAt = i + 1;
                breakDropsSpace = true;
            } else if (BreaksAnywhere(it.cp) && i > begin) {
                breakAt = i;
                breakDropsSpace = false;
            }
            x += advance;
        }
        Line line{begin, end, 0, 0, 0};
        size_t trimmed = end;
        // Trailing spaces do not count towards the width, or they would shift centred and
        // right-aligned lines.
        while (trimmed > begin && items[trimmed - 1].cp == ' ') {
            --trimmed;
        }
        for (size_t k = begin; k < trimmed; ++k) {
            line.width += items[k].glyph->advance;
        }
        int linePx = 0;
        for (size_t k = begin; k < end; ++k) {
            // The largest character sets the height of the whole line.
            linePx = std::max(linePx, items[k].pixelSize);
        }
        if (linePx == 0) {
            linePx = basePx;
        }
        line.ascent = face.Ascent(linePx);
        line.height = face.LineHeight(linePx) * settings.lineSpacing;
        lines.push_back(line);
        begin = next;
    }

    float blockHeight = 0;
    for (const Line& l : lines) {
        blockHeight += l.height;
    }
    const int a = static_cast<int>(settings.alignment);
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, giving column 2
    // and row 1.
    const int column = a % 3;
    const int row = a / 3;
    float top = area.yMax();
    if (row == 1) {
        // With y up, a block 40 high in an area from 0 to 100 starts at 70 and ends at 30.
        top = area.y + (area.height + blockHeight) * 0.5f;
    } else if (row == 2) {
        top = area.y + blockHeight;
    }
    for (const Line& l : lines) {
        // Only the baseline is rounded to a whole pixel; `top` keeps its fraction, so rounding
        // does not add up over the lines.
        const float baseline = std::round(top - l.ascent);
        float pen = area.x;
        if (column == 1) {
            pen = area.x + (area.width - l.width) * 0.5f;
        } else if (column == 2) {
            pen = area.xMax() - l.width;
        }
        pen = std::round(pen);
        for (size_t k = l.begin; k < l.end; ++k) {
            const Item& it = items[k];
            const Font::Glyph& g = *it.glyph;
            // Glyphs without a picture emit nothing but still advance the pen.
            if (g.atlasRect.width > 0) {
                out.push_back(
                    {Rect(pen + g.offset.x, baseline + g.offset.y, g.atlasRect.width, g.atlasRect.height),
                     g.atlasRect, it.color});
            }
            pen += g.advance;
        }
        top -= l.height;
    }
}

} // namespace pelto
