#pragma once

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/RectTransform.h"
#include "Support/EngineFixture.h"

#include <string>
#include <type_traits>

namespace pelto::test {

// A headless engine with an event system and a canvas in screen pixels; the pointer is driven the way
// the platform drives it, by queuing events that the next frame applies.
class PointerFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        events = &SceneObject::Create("EventSystem").AddComponent<EventSystem>();
        canvas = &SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }

    // A component on a new object under `parent` (the canvas by default) laid out at `rect` in pixels.
    template <class T>
    T& Place(const std::string& name, Rect rect, Transform* parent = nullptr) {
        SceneObject& o = SceneObject::Create(name, parent ? parent : &canvas->transform());
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2(0, 0);
        if (parent && parent->gameObject().GetComponent<RectTransform>()) {
            const Rect p = parent->gameObject().GetComponent<RectTransform>()->screenRect();
            rect.x -= p.x;
            rect.y -= p.y;
        }
        rt.anchoredPosition = rect.Position();
        rt.sizeDelta = rect.Size();
        if constexpr (std::is_same_v<T, RectTransform>) {
            return rt;
        } else {
            return o.AddComponent<T>();
        }
    }

public:
    // The pointer, as the platform moves it; each call runs one frame.
    void Down(Vector2 at) {
        E().input().QueuePointerDown(at);
        Step();
    }
    void Move(Vector2 at) {
        E().input().QueuePointerMove(at);
        Step();
    }
    void Up(Vector2 at) {
        E().input().QueuePointerUp(at);
        Step();
    }
    void Tap(Vector2 at) {
        E().input().QueuePointerDown(at);
        E().input().QueuePointerUp(at);
        Step();
    }

protected:
    EventSystem* events = nullptr;
    SceneObject* canvas = nullptr;
};

} // namespace pelto::test
