#include "Lib/Scene/FadeManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/Screen.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Render/RenderState.h"
#include "Lib/Extensions/ActionExtensions.h"
#include "Lib/Extensions/TimedCallExtensions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pelto {

namespace {

void RequireCallback(const std::function<void()>& callback, const char* operation) {
    if (!callback) {
        throw std::invalid_argument(std::string("FadeManager::") + operation +
                                    ": the callback is empty; pass ActionExtensions::EmptyAction()");
    }
}

void RequireInterval(float interval, const char* operation) {
    // A NaN interval would never end the fade and leave the screen stuck half covered.
    if (std::isnan(interval)) {
        throw std::invalid_argument(std::string("FadeManager::") + operation +
                                    ": the interval is not a number");
    }
}

float Progress(float t, float interval) {
    // A zero interval is over at once rather than dividing by zero.
    return interval > 0 ? std::clamp(t / interval, 0.0f, 1.0f) : 1.0f;
}

} // namespace

FadeManager::FadeManager() : fadeFunc(ActionExtensions::EmptyActionFloat()) {}

void FadeManager::Awake() {
    if (CheckInstance()) {
        return;
    }
    if (isAutoFadeIn) {
        // Covered in fadeColor by the idle step until the fade-in starts.
        isFading = true;
        fadeAlpha = 1;
        TimedCallExtensions::CallWaitForFrame(*this, 2, [this] { FadeIn(0.5f); });
    }
    texture = std::make_shared<Texture2D>(2, 2);
    const std::vector<Color32> white(4, Color32(255, 255, 255, 255));
    texture->SetPixels32(white);
}

void FadeManager::FadeIn(float interval) {
    FadeIn(interval, ActionExtensions::EmptyAction());
}

void FadeManager::FadeIn(float interval, std::function<void()> callback) {
    RequireInterval(interval, "FadeIn");
    RequireCallback(callback, "FadeIn");
    timer = 0;
    elapsed_ = 0;
    isFading = true;
    fadeFunc = [this, interval, callback = std::move(callback)](float t) {
        fadeAlpha = Mathf::Lerp(1, 0, Progress(t, interval));
        if (t >= interval) {
            isFading = false;
            onFadeInEnd.Invoke();
            callback();
        }
    };
}

void FadeManager::FadeOut(float interval, std::function<void()> callback) {
    FadeOut(interval, std::move(callback), fadeColor);
}

void FadeManager::FadeOut(float interval, std::function<void()> callback, Color color) {
    RequireInterval(interval, "FadeOut");
    RequireCallback(callback, "FadeOut");
    fadeColor = color;
    timer = 0;
    elapsed_ = 0;
    isFading = true;
    fadeFunc = [this, interval, callback = std::move(callback)](float t) {
        fadeAlpha = Mathf::Lerp(0, 1, Progress(t, interval));
        if (t >= interval) {
            isFading = false;
            onFadeOutEnd.Invoke();
            callback();
        }
    };
}

void FadeManager::FadeOutToTransition(float interval, const std::string& sceneName) {
    FadeOut(
        interval, [sceneName] { SceneManager::LoadScene(sceneName); }, fadeColor);
}

void FadeManager::Show() {
    fadeAlpha = 1;
}

void FadeManager::Hide() {
    fadeAlpha = 0;
}

void FadeManager::DrawTexture(Color color) {
    GUI::DrawTexture(Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())),
                     texture, color);
}

void FadeManager::OnOverlay() {
    if (isFading) {
        // Summed in double: 60 float frames of 1/60 s fall short of 1 s and would add a frame.
        elapsed_ += Engine::Current().time().unscaledDelta;
        timer = static_cast<float>(elapsed_);
        // A copy: the step's completion may start another fade, which replaces fadeFunc mid-call.
        const std::function<void(float)> step = fadeFunc;
        step(timer);
        // Only a running fade sets the colour's alpha: Show after a fade-in draws the alpha that
        // fade left (0, nothing visible), after a fade-out an opaque cover.
        fadeColor.a = fadeAlpha;
    }
    if (fadeAlpha > 0) {
        DrawTexture(fadeColor);
    }
}

} // namespace pelto
