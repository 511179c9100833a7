#pragma once

#include "Engine/Render/DrawList2D.h"

namespace pelto {

class Engine;

// Turns the interface of the loaded scenes into flat pictures for the renderer, in drawing order
// (canvases by sorting order, then load order; each tree depth first), skipping what is hidden. Each
// graphic's colours are multiplied by its tint and its groups' alpha; labels give one quad per glyph.
void PaintInterface(Engine& engine, DrawList2D& out);

} // namespace pelto
