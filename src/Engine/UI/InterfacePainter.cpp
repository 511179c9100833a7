/*
 * Flattens the collected interface entries into the draw list, appending after any quads already
 * there. Collect supplies the order, alpha and clip and also refreshes laid-out rectangles, so it
 * must run before AppendQuads reads them.
 */
#include "Engine/UI/InterfacePainter.h"

#include "Engine/Core/Engine.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/InterfaceTree.h"

#include <vector>

namespace pelto {

void PaintInterface(Engine& engine, DrawList2D& out) {
    // Kept for its memory: the interface is painted every frame.
    thread_local std::vector<InterfaceTree::Entry> entries;
    InterfaceTree::Collect(engine, entries);
    for (const InterfaceTree::Entry& e : entries) {
        if (e.alpha <= 0) {
            continue;
        }
        if (e.clipped && (e.clip.width <= 0 || e.clip.height <= 0)) {
            continue; // masked away whole
        }
        Color multiply = e.graphic->tintColor();
        multiply.a *= e.alpha;
        // A graphic may append any number of quads; remembering the start lets the clip reach just
        // its own.
        const size_t first = out.quads.size();
        e.graphic->AppendQuads(out.quads, multiply);
        if (e.clipped) {
            for (size_t i = first; i < out.quads.size(); ++i) {
                out.quads[i].clip = e.clip;
            }
        }
    }
}

} // namespace pelto
