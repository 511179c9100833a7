#include "App/Scenes/RunnerIcons.h"

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace pelto {

namespace {

// Shapes as signed distances in the picture's own units (-1..1 across, y up): negative inside. Each
// also knows a box it lies in, so painting it visits only the pixels near that box: the distance
// never falls below how far a point lies outside the box, so the skipped pixels are those it would
// not have touched.
struct Shape {
    std::function<float(Vector2)> distance;
    Vector2 low, high;

    float operator()(Vector2 p) const { return distance(p); }
};

float Length(Vector2 p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}

Vector2 Rotate(Vector2 p, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return Vector2(c * p.x - s * p.y, s * p.x + c * p.y);
}

Shape Circle(Vector2 c, float r) {
    return {[c, r](Vector2 p) { return Length(Vector2(p.x - c.x, p.y - c.y)) - r; },
            Vector2(c.x - r, c.y - r), Vector2(c.x + r, c.y + r)};
}

// The distance from p to the segment from a to b, thickened by r.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa(p.x - a.x, p.y - a.y), ba(b.x - a.x, b.y - a.y);
    const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
    return Length(Vector2(pa.x - ba.x * h, pa.y - ba.y * h)) - r;
}

// A segment from a to b, thickened by r.
Shape Capsule(Vector2 a, Vector2 b, float r) {
    return {[a, b, r](Vector2 p) { return SegmentDistance(p, a, b, r); },
            Vector2(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r),
            Vector2(std::max(a.x, b.x) + r, std::max(a.y, b.y) + r)};
}

// A box of half size `half` about `c`, turned by `degrees`, its corners rounded by `r`.
Shape Box(Vector2 c, Vector2 half, float degrees, float r = 0) {
    // Turned any way, the box stays within its half diagonal of its centre.
    const float reach = Length(half);
    return {[c, half, degrees, r](Vector2 p) {
                const Vector2 q = Rotate(Vector2(p.x - c.x, p.y - c.y), -degrees);
                const float dx = std::abs(q.x) - half.x + r, dy = std::abs(q.y) - half.y + r;
                const float outside = Length(Vector2(std::max(dx, 0.0f), std::max(dy, 0.0f)));
                return outside + std::min(std::max(dx, dy), 0.0f) - r;
            },
            Vector2(c.x - reach, c.y - reach), Vector2(c.x + reach, c.y + reach)};
}

// A convex polygon, corners listed counter-clockwise.
Shape Polygon(std::vector<Vector2> corners) {
    Vector2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const Vector2& c : corners) {
        low = Vector2(std::min(low.x, c.x), std::min(low.y, c.y));
        high = Vector2(std::max(high.x, c.x), std::max(high.y, c.y));
    }
    return {[corners](Vector2 p) {
                float inside = -1e9f;
                float outside = 0;
                bool out = false;
                for (size_t i = 0; i < corners.size(); ++i) {
                    const Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
                    const Vector2 e(b.x - a.x, b.y - a.y);
                    const float len = Length(e);
                    // Outward normal of a counter-clockwise edge.
                    const Vector2 n(e.y / len, -e.x / len);
                    const float d = (p.x - a.x) * n.x + (p.y - a.y) * n.y;
                    inside = std::max(inside, d);
                    if (d > 0) {
                        out = true;
                    }
                }
                if (!out) {
                    return inside;
                }
                // Outside: the distance to the nearest edge segment.
                outside = 1e9f;
                for (size_t i = 0; i < corners.size(); ++i) {
                    outside = std::min(outside,
                                       SegmentDistance(p, corners[i], corners[(i + 1) % corners.size()], 0));
                }
                return outside;
            },
            low, high};
}

// Part of a ring about `c` of radius `r` and half width `w`, between the angles (degrees, from +x).
Shape Arc(Vector2 c, float r, float w, float from, float to) {
    return {[c, r, w, from, to](Vector2 p) {
                const Vector2 q(p.x - c.x, p.y - c.y);
                float angle = std::atan2(q.y, q.x) * 180.0f / 3.14159265f;
                if (angle >= from && angle <= to) {
                    return std::abs(Length(q) - r) - w;
                }
                const auto end = [&](float deg) {
                    const Vector2 e = Rotate(Vector2(r, 0), deg);
                    return Length(Vector2(q.x - e.x, q.y - e.y)) - w;
                };
                return std::min(end(from), end(to));
            },
            Vector2(c.x - r - w, c.y - r - w), Vector2(c.x + r + w, c.y + r + w)};
}

Shape Union(std::vector<Shape> shapes) {
    Vector2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const Shape& s : shapes) {
        low = Vector2(std::min(low.x, s.low.x), std::min(low.y, s.low.y));
        high = Vector2(std::max(high.x, s.high.x), std::max(high.y, s.high.y));
    }
    return {[shapes](Vector2 p) {
                float d = 1e9f;
                for (const Shape& s : shapes) {
                    d = std::min(d, s(p));
                }
                return d;
            },
            low, high};
}

// A picture painted layer over layer, each shape anti-aliased over about one pixel.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), pixels_(static_cast<size_t>(size * size), Color(0, 0, 0, 0)) {}

    // Paints `shape` grown by `grow` in `color`; `shade` darkens it toward the bottom by that share.
    void Paint(const Shape& shape, Color color, float grow = 0, float shade = 0) {
        const float pixel = 2.0f / static_cast<float>(size_);
        // Farther than this outside the shape's box a pixel gets no cover (with a pixel to spare for
        // rounding), so the rows and columns beyond it are left alone.
        const float margin = grow + 2 * pixel;
        const auto [x0, x1] = Span(shape.low.x - margin, shape.high.x + margin);
        const auto [y0, y1] = Span(shape.low.y - margin, shape.high.y + margin);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Vector2 p = At(x, y);
                const float d = shape(p) - grow;
                const float cover = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
                if (cover <= 0) {
                    continue;
                }
                Color c = color;
                if (shade > 0) {
                    const float k = 1 - shade * (0.5f - p.y * 0.5f);
                    c = Color(c.r * k, c.g * k, c.b * k, c.a);
                }
                c.a *= cover;
                Over(pixels_[static_cast<size_t>(y * size_ + x)], c);
            }
        }
    }

    // Paints a shape with a dark outline around it, the way a sticker reads on any background.
    void Sticker(const Shape& shape, Color color, float outline, float shade = 0.25f) {
        Paint(shape, Color(0.12f, 0.1f, 0.16f, 1), outline);
        Paint(shape, color, 0, shade);
    }

    std::vector<Color> Take() { return std::move(pixels_); }

private:
    // The pixel columns (or rows) whose centres lie between two picture coordinates, as [first, end).
    std::pair<int, int> Span(float from, float to) const {
        const float s = static_cast<float>(size_);
        const float first = std::floor((from + 1) / 2 * s - 0.5f), last = std::ceil((to + 1) / 2 * s - 0.5f);
        return {static_cast<int>(std::clamp(first, 0.0f, s)),
                static_cast<int>(std::clamp(last + 1, 0.0f, s))};
    }

    Vector2 At(int x, int y) const {
        const float s = static_cast<float>(size_);
        return Vector2((static_cast<float>(x) + 0.5f) / s * 2 - 1,
                       (static_cast<float>(y) + 0.5f) / s * 2 - 1);
    }

    static void Over(Color& dst, Color src) {
        const float a = src.a + dst.a * (1 - src.a);
        if (a <= 0) {
            return;
        }
        const auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
        dst = Color(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a);
    }

    int size_;
    std::vector<Color> pixels_;
};

// A square picture painted when its pixels are first needed: a run that never draws never paints it.
std::shared_ptr<Sprite> Picture(int size, const char* name, std::function<void(Canvas&)> paint) {
    auto texture = Texture2D::Painted(size, size, name, [size, paint = std::move(paint)] {
        Canvas c(size);
        paint(c);
        return c.Take();
    });
    const float s = static_cast<float>(size);
    return Sprite::Create(texture, Rect(0, 0, s, s), Vector2(0.5f, 0.5f));
}

const Color Steel(0.86f, 0.9f, 0.96f, 1);
const Color Wood(0.62f, 0.38f, 0.2f, 1);
const Color Gold(1.0f, 0.8f, 0.2f, 1);
const Color Skin(1.0f, 0.8f, 0.6f, 1);

// The disc every weapon stands on: its colour, lighter at the top, in a white rim.
void Disc(Canvas& c, Color color) {
    c.Paint(Circle(Vector2(0, -0.03f), 0.97f), Color(0, 0, 0, 0.35f));
    c.Paint(Circle(Vector2(0, 0), 0.95f), Color::White());
    c.Paint(Circle(Vector2(0, 0), 0.84f), color, 0, 0.45f);
    c.Paint(Box(Vector2(0, 0.5f), Vector2(0.55f, 0.18f), 0, 0.18f), Color(1, 1, 1, 0.16f));
}

void PaintFist(Canvas& c) {
    const float o = 0.06f;
    // Thumb under the fingers, the fingers' four knuckles on top of the back of the hand.
    c.Sticker(Box(Vector2(0.02f, -0.12f), Vector2(0.36f, 0.3f), 0, 0.16f), Skin, o);
    for (int i = 0; i < 4; ++i) {
        const float x = -0.3f + 0.2f * static_cast<float>(i);
        c.Sticker(Capsule(Vector2(x, 0.12f), Vector2(x, 0.26f), 0.11f), Skin, o);
    }
    c.Sticker(Capsule(Vector2(-0.36f, -0.12f), Vector2(0.06f, -0.22f), 0.1f), Color(0.96f, 0.72f, 0.52f, 1),
              o);
    c.Paint(Box(Vector2(0.02f, -0.5f), Vector2(0.3f, 0.09f), 0, 0.05f), Color(0.12f, 0.1f, 0.16f, 1), 0.05f);
    c.Paint(Box(Vector2(0.02f, -0.5f), Vector2(0.3f, 0.09f), 0, 0.05f), Color(0.9f, 0.25f, 0.2f, 1));
}

void PaintSword(Canvas& c) {
    const float o = 0.06f;
    const float turn = -45;
    // A little larger than the others: a blade is thin.
    const auto at = [turn](float x, float y) { return Rotate(Vector2(x * 1.2f, y * 1.2f + 0.06f), turn); };
    // Along the diagonal: the blade up to the top right, the guard across, the grip and pommel below.
    c.Sticker(
        Polygon({at(-0.09f, -0.1f), at(0.09f, -0.1f), at(0.09f, 0.52f), at(0, 0.68f), at(-0.09f, 0.52f)}),
        Steel, o, 0.2f);
    c.Paint(Capsule(at(0, -0.05f), at(0, 0.5f), 0.018f), Color(0.6f, 0.66f, 0.76f, 1));
    c.Sticker(Capsule(at(-0.26f, -0.14f), at(0.26f, -0.14f), 0.085f), Gold, o);
    c.Sticker(Capsule(at(0, -0.2f), at(0, -0.44f), 0.08f), Wood, o);
    c.Sticker(Circle(at(0, -0.53f), 0.1f), Gold, o);
}

void PaintHammer(Canvas& c) {
    const float o = 0.06f;
    const float turn = 35;
    const auto at = [turn](float x, float y) { return Rotate(Vector2(x, y), turn); };
    c.Sticker(Capsule(at(0, -0.62f), at(0, 0.3f), 0.075f), Wood, o);
    c.Sticker(Box(at(0, 0.34f), Vector2(0.42f, 0.2f), turn, 0.06f), Color(0.66f, 0.7f, 0.78f, 1), o);
    c.Paint(Box(at(0, 0.42f), Vector2(0.36f, 0.05f), turn, 0.03f), Color(1, 1, 1, 0.35f));
    c.Sticker(Box(at(0, 0.34f), Vector2(0.08f, 0.22f), turn, 0.03f), Color(0.45f, 0.48f, 0.56f, 1), 0);
}

void PaintSpear(Canvas& c) {
    const float o = 0.06f;
    const float turn = -45;
    const auto at = [turn](float x, float y) { return Rotate(Vector2(x, y), turn); };
    c.Sticker(Capsule(at(0, -0.74f), at(0, 0.36f), 0.05f), Wood, o);
    c.Sticker(Polygon({at(0, 0.78f), at(-0.13f, 0.46f), at(0, 0.32f), at(0.13f, 0.46f)}), Steel, o, 0.2f);
    c.Sticker(Circle(at(0, 0.3f), 0.075f), Color(0.9f, 0.22f, 0.2f, 1), o * 0.7f);
}

void PaintBowgun(Canvas& c) {
    const float o = 0.055f;
    // The bow across the stock's front, its string drawn back to the nut, the stock, the bolt on it.
    c.Sticker(Arc(Vector2(0, -0.32f), 0.62f, 0.055f, 40, 140), Color(0.36f, 0.3f, 0.5f, 1), o);
    const Color string(0.96f, 0.96f, 0.9f, 1);
    c.Sticker(Capsule(Vector2(-0.475f, 0.08f), Vector2(0, -0.26f), 0.022f), string, 0.03f, 0);
    c.Sticker(Capsule(Vector2(0.475f, 0.08f), Vector2(0, -0.26f), 0.022f), string, 0.03f, 0);
    c.Sticker(Box(Vector2(0, -0.1f), Vector2(0.1f, 0.56f), 0, 0.06f), Wood, o);
    c.Sticker(Box(Vector2(0.0f, -0.58f), Vector2(0.14f, 0.12f), 0, 0.05f), Color(0.48f, 0.28f, 0.14f, 1), o);
    c.Sticker(Capsule(Vector2(0, -0.22f), Vector2(0, 0.58f), 0.035f), Steel, o * 0.8f);
    c.Sticker(Polygon({Vector2(0, 0.76f), Vector2(-0.09f, 0.56f), Vector2(0.09f, 0.56f)}), Steel, o * 0.8f);
}

std::shared_ptr<Sprite> PaintWeapon(WeaponType weapon) {
    static const char* const names[] = {"WeaponFist", "WeaponSword", "WeaponHammer", "WeaponSpear",
                                        "WeaponBowgun"};
    return Picture(RunnerIcons::WeaponSize, names[static_cast<int>(weapon)], [weapon](Canvas& c) {
        Disc(c, RunnerIcons::WeaponColor(weapon));
        switch (weapon) {
        case WeaponType::Fist:
            PaintFist(c);
            break;
        case WeaponType::Sword:
            PaintSword(c);
            break;
        case WeaponType::Hammer:
            PaintHammer(c);
            break;
        case WeaponType::Spear:
            PaintSpear(c);
            break;
        case WeaponType::Bowgun:
            PaintBowgun(c);
            break;
        }
    });
}

} // namespace

Color RunnerIcons::WeaponColor(WeaponType weapon) {
    static const Color colors[] = {
        Color(1.0f, 0.55f, 0.2f, 1),   // fist: orange
        Color(0.25f, 0.55f, 0.95f, 1), // sword: blue
        Color(0.9f, 0.28f, 0.32f, 1),  // hammer: red
        Color(0.22f, 0.72f, 0.45f, 1), // spear: green
        Color(0.6f, 0.38f, 0.9f, 1),   // bowgun: violet
    };
    return colors[std::clamp(static_cast<int>(weapon), 0, WeaponTypeCount - 1)];
}

const std::shared_ptr<Sprite>& RunnerIcons::Weapon(WeaponType weapon) {
    static const std::array<std::shared_ptr<Sprite>, WeaponTypeCount> sprites = [] {
        std::array<std::shared_ptr<Sprite>, WeaponTypeCount> made;
        for (int i = 0; i < WeaponTypeCount; ++i) {
            made[static_cast<size_t>(i)] = PaintWeapon(static_cast<WeaponType>(i));
        }
        return made;
    }();
    return sprites[static_cast<size_t>(std::clamp(static_cast<int>(weapon), 0, WeaponTypeCount - 1))];
}

const std::shared_ptr<Sprite>& RunnerIcons::Coin() {
    static const std::shared_ptr<Sprite> sprite = Picture(128, "Coin", [](Canvas& c) {
        c.Paint(Circle(Vector2(0, -0.05f), 0.95f), Color(0.55f, 0.35f, 0.05f, 1));
        c.Paint(Circle(Vector2(0, 0.02f), 0.9f), Gold, 0, 0.3f);
        c.Paint(Circle(Vector2(0, 0.02f), 0.62f), Color(0.92f, 0.66f, 0.1f, 1));
        c.Paint(Circle(Vector2(0, 0.02f), 0.52f), Color(1.0f, 0.86f, 0.3f, 1), 0, 0.2f);
        c.Paint(Box(Vector2(0, 0.02f), Vector2(0.1f, 0.32f), 0, 0.08f), Color(0.92f, 0.62f, 0.08f, 1));
        c.Paint(Capsule(Vector2(-0.45f, 0.35f), Vector2(-0.2f, 0.6f), 0.07f), Color(1, 1, 1, 0.6f));
    });
    return sprite;
}

const std::shared_ptr<Sprite>& RunnerIcons::Heart() {
    static const std::shared_ptr<Sprite> sprite = Picture(128, "Heart", [](Canvas& c) {
        const Shape heart =
            Union({Circle(Vector2(-0.36f, 0.25f), 0.42f), Circle(Vector2(0.36f, 0.25f), 0.42f),
                   Polygon({Vector2(0, -0.85f), Vector2(0.75f, 0.05f), Vector2(0, 0.35f),
                            Vector2(-0.75f, 0.05f)})});
        c.Paint(heart, Color::White(), 0.1f);
        c.Paint(heart, Color(0.95f, 0.22f, 0.3f, 1), 0, 0.4f);
        c.Paint(Capsule(Vector2(-0.5f, 0.35f), Vector2(-0.3f, 0.52f), 0.08f), Color(1, 1, 1, 0.7f));
    });
    return sprite;
}

const std::shared_ptr<Sprite>& RunnerIcons::Button() {
    static const std::shared_ptr<Sprite> sprite = Picture(256, "RoundButton", [](Canvas& c) {
        c.Paint(Circle(Vector2(0, -0.04f), 0.96f), Color(0, 0, 0, 0.3f));
        c.Paint(Circle(Vector2(0, 0), 0.93f), Color::White(), 0, 0.3f);
        c.Paint(Box(Vector2(0, 0.5f), Vector2(0.52f, 0.16f), 0, 0.16f), Color(1, 1, 1, 0.35f));
    });
    return sprite;
}

std::shared_ptr<Sprite> RunnerIcons::Rounded(int width, int height, int radius) {
    // Panels of a few sizes, shared by every load that asks for the same one.
    static std::mutex lock;
    static std::map<std::tuple<int, int, int>, std::shared_ptr<Sprite>> made;
    std::scoped_lock hold(lock);
    std::shared_ptr<Sprite>& sprite = made[{width, height, radius}];
    if (!sprite) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        auto texture = Texture2D::Painted(width, height, "Rounded", [width, height, radius] {
            const float r = static_cast<float>(std::min({radius, width / 2, height / 2}));
            const float w = static_cast<float>(width), h = static_cast<float>(height);
            std::vector<Color> pixels(static_cast<size_t>(width * height));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    const float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
                    // Straight along an edge or inside, the distance is one axis' (as hypot gives it).
                    const float dx = px - cx, dy = py - cy;
                    const float d = dx == 0 ? std::fabs(dy) : dy == 0 ? std::fabs(dx) : std::hypot(dx, dy);
                    pixels[static_cast<size_t>(y * width + x)] =
                        Color(1, 1, 1, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
                }
            }
            return pixels;
        });
        sprite = Sprite::Create(texture, Rect(0, 0, w, h), Vector2(0.5f, 0.5f));
    }
    return sprite;
}

} // namespace pelto
