#include "App/Scenes/ModePicture.h"

#include "Engine/Math/Color.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pelto {

namespace {

constexpr int kWidth = 130;
constexpr int kHeight = 100;

// Paints each pixel from its centre in picture units (0..kWidth, 0..kHeight from the bottom-left),
// with rounded corners so it sits in a rounded page.
std::shared_ptr<Sprite> Paint(const char* name, const std::function<Color(float, float)>& at) {
    auto texture = std::make_shared<Texture2D>(kWidth, kHeight);
    texture->name = name;
    constexpr float r = 12;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float cx = std::clamp(px, r, kWidth - r), cy = std::clamp(py, r, kHeight - r);
            Color c = at(px, py);
            c.a *= std::clamp(r + 0.5f - std::hypot(px - cx, py - cy), 0.0f, 1.0f);
            texture->SetPixel(x, y, c);
        }
    }
    return Sprite::Create(texture, Rect(0, 0, kWidth, kHeight), Vector2(0.5f, 0.5f));
}

bool InDisc(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) <= radius;
}

} // namespace

std::shared_ptr<Sprite> ModePicture::Snowball() {
    static const std::shared_ptr<Sprite> sprite = Paint("ModeSnowball", [](float x, float y) {
        const Color sky = Color::Lerp(Color(0.55f, 0.78f, 0.98f), Color(0.85f, 0.93f, 1.0f), 1 - y / kHeight);
        const Color snow(0.96f, 0.97f, 1.0f);
        const Color shade(0.78f, 0.85f, 0.95f);
        if (InDisc(x, y, 38, 40, 24)) {
            return InDisc(x, y, 33, 45, 18) ? snow : shade; // the ball, lit from the top-left
        }
        for (float px : {84.0f, 98.0f, 112.0f}) {
            const bool body = std::abs(x - px) <= 4.5f && y >= 26 && y <= 52;
            const bool head = InDisc(x, y, px, 56, 4.5f);
            if (body || head) {
                return y > 40 && y < 45 ? Color(0.9f, 0.2f, 0.2f) : Color::White(); // pins with a red band
            }
        }
        return y < 26 ? snow : sky;
    });
    return sprite;
}

std::shared_ptr<Sprite> ModePicture::Runner() {
    static const std::shared_ptr<Sprite> sprite = Paint("ModeRunner", [](float x, float y) {
        const Color grass(0.36f, 0.7f, 0.38f);
        const Color road(0.55f, 0.5f, 0.58f);
        const Color sky(0.98f, 0.8f, 0.55f);
        const Color body(0.2f, 0.45f, 0.95f);
        // The runner, a blade raised at its side.
        if (InDisc(x, y, 50, 62, 7)) {
            return Color(1.0f, 0.82f, 0.66f);
        }
        if (std::abs(x - 50) <= 7 && y >= 30 && y <= 55) {
            return body;
        }
        const float bx = x - 62, by = y - 50; // blade along a slant from the hand
        if (bx >= 0 && bx <= 22 && std::abs(by - bx * 0.9f) <= 2.2f) {
            return Color(0.88f, 0.9f, 0.95f);
        }
        // A gate ahead on the road.
        if ((std::abs(x - 96) <= 2.5f || std::abs(x - 120) <= 2.5f) && y >= 34 && y <= 62) {
            return Color(0.95f, 0.3f, 0.25f);
        }
        if (x >= 96 && x <= 120 && y >= 58 && y <= 62) {
            return Color(0.95f, 0.3f, 0.25f);
        }
        const float half = 20 + (40 - y) * 0.9f; // the road narrows into the distance
        if (y < 40) {
            return std::abs(x - 65) <= half ? road : grass;
        }
        return sky;
    });
    return sprite;
}

} // namespace pelto
