#include "Engine/UI/InterfacePainter.h"

#include "Engine/Core/Engine.h"
#include "Engine/UI/Image.h"

namespace pelto {

void PaintInterface(Engine& engine, DrawList2D& out) {
    for (const auto& scene : engine.Scenes().LoadedScenes()) {
        for (SceneObject* root : scene->GetRootGameObjects()) {
            if (!root->activeInHierarchy() || root->IsDestroyPending()) {
                continue;
            }
            for (Graphic* g : root->GetComponentsInChildren<Graphic>()) {
                if (!g->isActiveAndEnabled()) {
                    continue;
                }
                if (auto* image = dynamic_cast<Image*>(g)) {
                    Quad2D q;
                    q.rect = g->screenRect;
                    q.color = g->color;
                    if (image->sprite && image->sprite->texture) {
                        const Sprite& s = *image->sprite;
                        const float w = static_cast<float>(s.texture->width());
                        const float h = static_cast<float>(s.texture->height());
                        q.texture = s.texture;
                        q.uv = Rect(s.rect.x / w, s.rect.y / h, s.rect.width / w, s.rect.height / h);
                    }
                    q.material = image->material;
                    out.quads.push_back(std::move(q));
                }
            }
        }
    }
}

} // namespace pelto
