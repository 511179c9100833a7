/*
 * Polls the outcome of the last save every frame and keeps a one-line notice in step with it. A
 * failed save brings up the reason; a good one, or no outcome at all, takes the notice down. The
 * canvas is built when a failure first needs it and then reused with new text until it is
 * destroyed.
 */
#include "App/Scenes/SaveNotice.h"

#include "App/Scenes/InterfaceBuilder.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Stage/StageProgression.h"

namespace pelto {

using UI = InterfaceBuilder;

std::string SaveNotice::Shown() const {
    const Text* line = label.Get();
    return line ? line->text : std::string();
}

void SaveNotice::Update() {
    const std::optional<bool> saved = progression ? progression->LastSave() : std::nullopt;
    // Only a known failure gets past here. A missing progression also gives an empty optional, so
    // the pointer is non-null below.
    if (!saved || *saved) {
        Hide();
        return;
    }
    std::string why = GameDataManager::LastSaveProblem(progression->RecordTag());
    const std::string line = "Progress not saved: " + (why.empty() ? std::string("unknown error") : why);
    // Comparing first means the label is written only when the reason changes, not on every frame
    // of a lasting failure.
    if (Shown() != line) {
        Show(line);
    }
}

void SaveNotice::Show(const std::string& line) {
    if (Text* shown = label.Get()) {
        shown->text = line;
        return;
    }
    SceneObject& root = SceneObject::Create("SaveNoticeCanvas");
    root.layer = 5; // "UI"
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = SortingOrder;
    CanvasScaler& scaler = root.AddComponent<CanvasScaler>();
    scaler.referenceResolution = Vector2(750, 1334);
    scaler.matchWidthOrHeight = 0.5f;
    // A dark band across the top, below where a phone's notch would be, with the line on it.
    SceneObject& band = SceneObject::Create("SaveNotice", &root.transform());
    band.layer = 5;
    UI::Place(band, Vector2(0.5f, 1.0f), Vector2(750, 48), Vector2(0, -120));
    UI::Picture(band, Color(0.55f, 0.08f, 0.08f, 0.9f));
    SceneObject& text = SceneObject::Create("SaveNoticeText", &band.transform());
    text.layer = 5;
    UI::Place(text, Vector2(0.5f, 0.5f), Vector2(740, 44));
    Text& shown = UI::Label(text, line, 24, Color(1, 1, 1, 1));
    canvas = &root;
    label = &shown;
}

void SaveNotice::Hide() {
    if (SceneObject* root = canvas.Get()) {
        Destroy(*root);
    }
    canvas = nullptr;
    label = nullptr;
}

} // namespace pelto
