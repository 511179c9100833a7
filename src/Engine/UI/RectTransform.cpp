/*
 * Turns anchors, pivot, offsets and local scale into a rectangle on the screen. The public getters
 * go through Place, which finds the nearest ancestor that gives a space, works that space out
 * first and then has PlaceIn fit this rectangle into it. Nothing is kept between calls, so a
 * changed field shows in the next read, and each read walks up the hierarchy again.
 */
#include "Engine/UI/RectTransform.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"

#include <algorithm>

namespace pelto {

// A root canvas covers the screen: its units are screen pixels over the scale factor.
RectTransform::Placement RectTransform::CanvasSpace(const Canvas& canvas, Vector2 pivot) {
    const float factor = canvas.scaleFactor();
    const ScreenState& screen = canvas.engine().screen();
    const Vector2 size(static_cast<float>(screen.Width()) / factor,
                       static_cast<float>(screen.Height()) / factor);
    // On a screen 1920 pixels wide with factor 2 the canvas is 960 units wide. With pivot 0.5 the
    // rect starts at -480 and the origin is pixel 960, so the left edge lands at 960 - 2 * 480 =
    // 0.
    return {
        Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y),
        Vector2(pivot.x * static_cast<float>(screen.Width()), pivot.y * static_cast<float>(screen.Height())),
        Vector2(factor, factor)};
}

RectTransform::Placement RectTransform::ScreenSpace(Engine& engine) {
    const ScreenState& screen = engine.screen();
    return {Rect(0, 0, static_cast<float>(screen.Width()), static_cast<float>(screen.Height())),
            Vector2(0, 0), Vector2(1, 1)};
}

RectTransform::Placement RectTransform::Place() const {
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        return CanvasSpace(*canvas, pivot);
    }
    // The parent's space: the nearest ancestor that lays out (a rectangle or a root canvas), else the
    // screen in pixels.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        const SceneObject& o = t->gameObject();
        if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
            return PlaceIn(rt->Place());
        }
        if (const Canvas* canvas = o.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
            return PlaceIn(CanvasSpace(*canvas, Vector2(0, 0)));
        }
    }
    return PlaceIn(ScreenSpace(engine()));
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    const Rect& pr = parent.rect;
    const Vector2 aMin(pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height);
    const Vector2 aMax(pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height);
    // With both anchors on one point the size is just sizeDelta. With anchors 0 and 1 in a parent
    // 800 wide, a sizeDelta.x of -20 gives 780.
    const Vector2 size(aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y);
    const Vector2 pivotInParent(aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                                aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y);
    const Vector3 s = transform().localScale();
    // The origin uses the parent's scale alone; the local scale goes only into the scale handed
    // on, so scaling the node leaves its pivot where it was.
    return {Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y),
            Vector2(parent.origin.x + parent.scale.x * pivotInParent.x,
                    parent.origin.y + parent.scale.y * pivotInParent.y),
            Vector2(parent.scale.x * s.x, parent.scale.y * s.y)};
}

Rect RectTransform::Placement::ScreenRect() const {
    // A negative scale mirrors the corners; the span is the same.
    const float x0 = origin.x + scale.x * rect.xMin(), x1 = origin.x + scale.x * rect.xMax();
    const float y0 = origin.y + scale.y * rect.yMin(), y1 = origin.y + scale.y * rect.yMax();
    return Rect::MinMaxRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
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
    return Place().ScreenRect();
}

void RectTransform::Stretch() {
    // The pivot is left as it is: with these anchors and no offsets, the unscaled rectangle covers
    // the parent for any pivot.
    anchorMin = Vector2(0, 0);
    anchorMax = Vector2(1, 1);
    anchoredPosition = Vector2(0, 0);
    sizeDelta = Vector2(0, 0);
}

} // namespace pelto
