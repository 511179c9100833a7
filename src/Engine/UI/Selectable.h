#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/ColorBlock.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/IPointerDownHandler.h"
#include "Engine/UI/IPointerEnterHandler.h"
#include "Engine/UI/IPointerExitHandler.h"
#include "Engine/UI/IPointerUpHandler.h"

namespace pelto {

// A control the pointer can use (button, toggle, slider). It follows the pointer into a state and, with
// the colour-tint transition, fades its target graphic's tint to that state's colour of `colors`.
// It answers only while `interactable` and every CanvasGroup above it is interactable.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic the transition tints; the graphic on the same object when left empty at Awake.
    Ref<Graphic> targetGraphic;

    // The own flag and every group above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const { return state_; }
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    // Held down with the pointer over it.
    bool IsPressed() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Notices changes of `interactable` and of the groups.
    void Update() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    // Recomputes the state and starts the transition when it changed.
    void EvaluateAndTransition(bool instant);
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    friend class EventSystem;
    SelectionState ComputeState() const;

    SelectionState state_ = SelectionState::Normal;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    // Set by the event system while this is its selected object.
    bool hasSelection_ = false;
};

} // namespace pelto
