#include "Engine/UI/RectTransform.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"

#include <algorithm>

namespace pelto {

namespace {

struct LayoutSpace {
    Rect rect;
    Vector2 origin;
    Vector2 scale;
};

// A root canvas covers the screen: its units are screen pixels over the scale factor.
LayoutSpace CanvasSpace(const Canvas& canvas, Vector2 pivot) {
    const float factor = canvas.scaleFactor();
    const Vector2 size = canvas.size();
    const ScreenState& screen = canvas.engine().ScreenData();
    return {
        Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y),
        Vector2(pivot.x * static_cast<float>(screen.Width()), pivot.y * static_cast<float>(screen.Height())),
        Vector2(factor, factor)};
}

} // namespace

RectTransform::Placement RectTransform::Place() const {
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        const LayoutSpace s = CanvasSpace(*canvas, pivot);
        return {s.rect, s.origin, s.scale};
    }
    // The parent's space: the nearest ancestor that lays out (a rectangle or a root canvas), else the
    // screen in pixels.
    LayoutSpace parent{};
    bool found = false;
    for (const Transform* t = transform().parent(); t && !found; t = t->parent()) {
        const SceneObject& o = t->gameObject();
        if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
            const Placement p = rt->Place();
            parent = {p.rect, p.origin, p.scale};
            found = true;
        } else if (const Canvas* canvas = o.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
            parent = CanvasSpace(*canvas, Vector2(0, 0));
            found = true;
        }
    }
    if (!found) {
        const ScreenState& screen = engine().ScreenData();
        parent = {Rect(0, 0, static_cast<float>(screen.Width()), static_cast<float>(screen.Height())),
                  Vector2(0, 0), Vector2(1, 1)};
    }
    const Rect& pr = parent.rect;
    const Vector2 aMin(pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height);
    const Vector2 aMax(pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height);
    const Vector2 size(aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y);
    const Vector2 pivotInParent(aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                                aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y);
    const Vector3 s = transform().localScale();
    return {Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y),
            Vector2(parent.origin.x + parent.scale.x * pivotInParent.x,
                    parent.origin.y + parent.scale.y * pivotInParent.y),
            Vector2(parent.scale.x * s.x, parent.scale.y * s.y)};
}

Rect RectTransform::rect() const {
    return Place().rect;
}

Vector2 RectTransform::pixelScale() const {
    return Place().scale;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Placement p = Place();
    auto at = [&](float x, float y) {
        return Vector3(p.origin.x + p.scale.x * x, p.origin.y + p.scale.y * y, 0);
    };
    const Rect& r = p.rect;
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

Rect RectTransform::screenRect() const {
    const std::array<Vector3, 4> c = GetWorldCorners();
    // A negative scale mirrors the corners; the span is the same.
    return Rect::MinMaxRect(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                            std::max(c[0].y, c[2].y));
}

void RectTransform::Stretch() {
    anchorMin = Vector2(0, 0);
    anchorMax = Vector2(1, 1);
    anchoredPosition = Vector2(0, 0);
    sizeDelta = Vector2(0, 0);
}

} // namespace pelto
