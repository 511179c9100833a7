#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"

#include <vector>

namespace pelto {

class Engine;
class Graphic;

// The interface of the loaded scenes in drawing order, laid out for this frame: canvases by sorting
// order (then load order), graphics outside canvases in scene order among them, each tree depth first.
// Collecting it also writes the layout of every RectTransform-placed graphic into its screenRect.
class InterfaceTree {
public:
    struct Entry {
        Graphic* graphic;
        // The product of the CanvasGroup alphas above it.
        float alpha;
        // False under a CanvasGroup that lets taps through.
        bool blocksRaycasts;
        // Under a RectMask2D: only the part inside `clip` (screen pixels) is drawn and hit; an empty
        // clip hides it whole.
        bool clipped = false;
        Rect clip;
    };

    // Active, enabled graphics in enabled canvases, bottom first.
    static std::vector<Entry> Collect(Engine& engine);
    // The same into `out` (emptied first), keeping its memory: for callers that walk every frame.
    static void Collect(Engine& engine, std::vector<Entry>& out);
};

} // namespace pelto
