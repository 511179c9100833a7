/*
 * Fades the image's colour by giving SomethingTo's Begin a step that blends fromColor into
 * targetColor. The timed overloads meet in the one that reads the start from the image.
 */
#include "Lib/UI/ImageColorTo.h"

#include "Engine/Core/SceneObject.h"
#include "Lib/Extensions/ActionExtensions.h"

namespace pelto {

void ImageColorTo::Awake() {
    image = GetComponent<Image>();
}

Color ImageColorTo::Current() const {
    const Image* i = image.Get();
    return i ? i->color : Color::White();
}

void ImageColorTo::Show(Color c) {
    if (Image* i = image.Get()) {
        i->color = c;
    }
}

void ImageColorTo::ChangeColor(Color target) {
    // Stopped first, or a running fade would paint over the new colour.
    Stop();
    Show(target);
}

void ImageColorTo::ChangeColor(Color target, float interval) {
    ChangeColor(target, interval, ActionExtensions::EmptyAction());
}

void ImageColorTo::ChangeColor(Color target, float interval, Action callback) {
    fromColor = Current();
    targetColor = target;
    // The step reads both colours from the members, so writing to them during a fade changes it.
    Begin([this](float p) { Show(Color::LerpUnclamped(fromColor, targetColor, p)); }, interval,
          std::move(callback), EasingType::Linear);
}

void ImageColorTo::ChangeColor(Color from, Color target, float interval) {
    ChangeColor(from, target, interval, ActionExtensions::EmptyAction());
}

void ImageColorTo::ChangeColor(Color from, Color target, float interval, Action callback) {
    // Painting `from` is what passes it on: the next call takes its start from the image.
    Show(from);
    ChangeColor(target, interval, std::move(callback));
}

} // namespace pelto
