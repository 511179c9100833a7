#include "Engine/UI/InterfacePainter.h"

#include "Engine/Core/Engine.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/InterfaceTree.h"

namespace pelto {

void PaintInterface(Engine& engine, DrawList2D& out) {
    for (const InterfaceTree::Entry& e : InterfaceTree::Collect(engine)) {
        if (e.alpha <= 0) {
            continue;
        }
        Color multiply = e.graphic->tintColor();
        multiply.a *= e.alpha;
        e.graphic->AppendQuads(out.quads, multiply);
    }
}

} // namespace pelto
