#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/Texture2D.h"
#include "Lib/Extensions/SceneSingleton.h"

#include <functional>
#include <memory>
#include <string>

namespace pelto {

// Covers the whole screen with a coloured overlay and fades it in (uncovering the scene) or out
// (covering it), optionally loading another scene once the screen is covered. By default the scene
// starts covered and uncovers shortly after it starts. The fade advances once per frame, in the
// overlay pass, on the real clock, so a fade of `interval` seconds takes exactly that long.
class FadeManager : public SceneSingleton<FadeManager> {
public:
    bool isAutoFadeIn = true;
    // Its alpha always follows fadeAlpha when drawn.
    Color fadeColor{0, 0, 0, 1};
    Event<> onFadeInEnd;
    Event<> onFadeOutEnd;
    // 2 x 2 white pixels, made when the component is created.
    std::shared_ptr<Texture2D> texture;
    float fadeAlpha = 0;
    bool isFading = false;
    float timer = 0;
    std::function<void(float)> fadeFunc;

    FadeManager();

    bool IsFading() const { return isFading; }

    // Uncovers the screen over `interval` seconds, starting fully covered. Replaces a running fade,
    // whose completion is then never called.
    void FadeIn(float interval = 1.0f);
    void FadeIn(float interval, std::function<void()> callback);
    // Covers the screen over `interval` seconds, starting uncovered; it stays covered afterwards.
    void FadeOut(float interval, std::function<void()> callback);
    void FadeOut(float interval, std::function<void()> callback, Color color);
    // Fades out in fadeColor, then loads the named scene in place of every loaded scene.
    void FadeOutToTransition(float interval, const std::string& sceneName);
    // Set the overlay's opacity without starting or stopping a fade.
    void Show();
    void Hide();
    // The overlay texture tinted by the colour over the whole screen.
    void DrawTexture(Color color);

    void Awake() override;
    void OnOverlay() override;

private:
    // The running fade's seconds at full precision; timer is its float copy.
    double elapsed_ = 0;
};

} // namespace pelto
