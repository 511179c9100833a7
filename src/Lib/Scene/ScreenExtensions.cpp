#include "Lib/Scene/ScreenExtensions.h"

#include "Engine/Core/Screen.h"

#include <algorithm>

namespace pelto {

bool ScreenExtensions::IsNarrowScreen() {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    return std::max(w, h) / std::min(w, h) > NarrowRatio;
}

} // namespace pelto
