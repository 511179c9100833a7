#pragma once

#include "Engine/Render/DrawList2D.h"

namespace pelto {

class Engine;

// Turns the interface of the loaded scenes into flat pictures for the renderer, in drawing order
// (scenes in load order, each depth first from its roots), skipping what is hidden.
void PaintInterface(Engine& engine, DrawList2D& out);

} // namespace pelto
