#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Color.h"
#include "Engine/UI/Image.h"
#include "Lib/UI/SomethingTo.h"

namespace pelto {

// Fades the colour of the image on its object to a target over a time, always linearly.
class ImageColorTo : public SomethingTo {
public:
    Color fromColor = Color::White();
    Color targetColor = Color::White();
    Ref<Image> image;

    // At once.
    void ChangeColor(Color target);
    void ChangeColor(Color target, float interval);
    void ChangeColor(Color target, float interval, Action callback);
    // Shows `from` at once, then fades from it.
    void ChangeColor(Color from, Color target, float interval);
    void ChangeColor(Color from, Color target, float interval, Action callback);

    void Awake() override;

private:
    Color Current() const;
    void Show(Color c);
};

} // namespace pelto
