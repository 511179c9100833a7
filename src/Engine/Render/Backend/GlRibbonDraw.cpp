// Trails, lines and labels in the world: what GlFrameRenderer gathers of them and how it draws them.
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Backend/GlFrameRenderer.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/TrailRenderer.h"
#include "Engine/Render/WorldText.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace pelto {

namespace {

// Queues from here on wait for the back-to-front pass, as the meshes' do.
constexpr int kTranslucentQueue = 2500;
// How far a sharp joint's corner may reach out, in half widths.
constexpr float kMitreLimit = 3;

// The range check comes first because a shift by a negative count or by 32 and more is undefined.
// A mask of 5 has bits 0 and 2 set, so it passes layers 0 and 2.
bool OnLayers(int mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

bool BlendsKind(ShaderKind kind) {
    return kind == ShaderKind::Transparent || kind == ShaderKind::Particle;
}

// A missing material counts as blended. So does an opaque shader kind whose queue is 2500 or more:
// it waits for the sorted pass, although DrawRibbon still draws it without blending.
bool Blended(const Material* m) {
    return !m || BlendsKind(m->shader) || m->renderQueue >= kTranslucentQueue;
}

// Perpendicular to both the segment and the line to the eye, so a strip widened along it faces the
// viewer. It shrinks to zero when the segment points straight at the eye.
Vector3 SideOf(Vector3 direction, Vector3 toEye) {
    return Vector3::Cross(direction, toEye);
}

// The strip as quads turned to the eye about each segment; each joint is shared by the quads either
// side of it, its corners mitred (up to a limit) so the width holds through bends. A strip that ends
// where it began is mitred at that joint too.
void PushStrip(std::vector<StreamVertex>& out, std::span<const RibbonPoint> points, Vector3 eye) {
    const size_t n = points.size();
    if (n < 2) {
        return;
    }
    // A loop needs three distinct points and a repeat of the first, hence at least four. Three
    // points that go out and back are not a loop.
    const bool closed = n > 3 && (points.front().position - points.back().position).SqrMagnitude() < 1e-12f;
    Vector3 lastSide = Vector3::Up();
    StreamVertex prevLeft{}, prevRight{};
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = points[i].position;
        const Vector3 toEye = eye - p;
        const bool hasPrev = i > 0 || closed;
        const bool hasNext = i + 1 < n || closed;
        const Vector3 prev = i > 0 ? points[i - 1].position : points[n - 2].position;
        const Vector3 next = i + 1 < n ? points[i + 1].position : points[1].position;
        const Vector3 sideIn = hasPrev ? SideOf(p - prev, toEye).Normalized() : Vector3::Zero();
        const Vector3 sideOut = hasNext ? SideOf(next - p, toEye).Normalized() : Vector3::Zero();
        Vector3 side = (sideIn + sideOut).Normalized();
        float reach = 1;
        // A unit vector has a squared length of 1 and a failed one about 0, so 0.5 tells them
        // apart without depending on rounding.
        if (side.SqrMagnitude() < 0.5f) {
            // Seen end on, or folding straight back: keep the last good side.
            side = sideIn.SqrMagnitude() > 0.5f ? sideIn : sideOut.SqrMagnitude() > 0.5f ? sideOut : lastSide;
        } else if (hasPrev && hasNext && sideIn.SqrMagnitude() > 0.5f) {
            // Dividing by the cosine of half the bend keeps the width constant on both sides of
            // the joint. A right-angle bend gives a dot of about 0.707 and a reach of about 1.41;
            // a dot of 0.2 is raised to 1/3, which caps the reach at 3.
            reach = 1.0f / std::max(Vector3::Dot(side, sideIn), 1.0f / kMitreLimit);
        }
        lastSide = side;
        const Vector3 offset = side * (0.5f * points[i].width * reach);
        const StreamVertex left{p - offset, {points[i].along, 0}, points[i].color};
        const StreamVertex right{p + offset, {points[i].along, 1}, points[i].color};
        if (i > 0) {
            // Two triangles for each segment, reusing the corners of the previous point so that
            // neighbouring quads meet without a gap. A strip of n points yields 6 * (n - 1)
            // vertices.
            out.insert(out.end(), {prevLeft, prevRight, right, prevLeft, right, left});
        }
        prevLeft = left;
        prevRight = right;
    }
}

} // namespace

void GlFrameRenderer::ClearWorldDrawables() {
    ribbons_.clear();
    ribbonPoints_.clear();
    worldTexts_.clear();
}

// All ribbons share ribbonPoints_, and each item records its start index and count. Indices stay
// right when a later ribbon makes the vector reallocate, where pointers would not.
void GlFrameRenderer::GatherRibbon(const Renderer& renderer, DrawableKind kind) {
    const size_t first = ribbonPoints_.size();
    if (kind == DrawableKind::Trail) {
        static_cast<const TrailRenderer&>(renderer).AppendRibbon(ribbonPoints_);
    } else {
        static_cast<const LineRenderer&>(renderer).AppendRibbon(ribbonPoints_);
    }
    // Points on top of each other have no direction to turn about.
    auto begin = ribbonPoints_.begin() + static_cast<std::ptrdiff_t>(first);
    // Only neighbouring points are merged, those closer than about 1e-6 units. The last point of a
    // loop survives although it equals the first, and PushStrip relies on that to see the strip as
    // closed.
    auto end = std::unique(begin, ribbonPoints_.end(), [](const RibbonPoint& a, const RibbonPoint& b) {
        return (a.position - b.position).SqrMagnitude() < 1e-12f;
    });
    ribbonPoints_.erase(end, ribbonPoints_.end());
    const size_t count = ribbonPoints_.size() - first;
    if (count < 2) {
        // Removes a lone leftover point, so the shared array holds only points that belong to an
        // item.
        ribbonPoints_.resize(first);
        return;
    }
    Vector3 sum = Vector3::Zero();
    for (size_t i = first; i < ribbonPoints_.size(); ++i) {
        sum = sum + ribbonPoints_[i].position;
    }
    // The average of the points stands for the whole ribbon when it is sorted by distance. The
    // material is kept as a bare pointer and must stay alive until the ribbon is drawn.
    ribbons_.push_back({renderer.sharedMaterial().get(), first, count, sum / static_cast<float>(count),
                        renderer.gameObject().layer});
}

// The item copies the matrix but only points to the label, which must therefore outlive the
// frame's draws.
void GlFrameRenderer::GatherWorldText(WorldText& text) {
    if (text.Glyphs().empty()) {
        return;
    }
    const Matrix4x4& model = text.transform().localToWorldMatrix();
    worldTexts_.push_back({&text, model, model.GetPosition(), text.gameObject().layer});
}

// Takes the ribbons that QueueWorldBlends leaves out. Both use the same Blended and layer tests,
// so a ribbon on a visible layer goes to exactly one of them.
void GlFrameRenderer::DrawOpaqueRibbons(const CameraView& view, int cullingMask) {
    bool any = false;
    for (const RibbonItem& item : ribbons_) {
        if (Blended(item.material) || !OnLayers(cullingMask, item.layer)) {
            continue;
        }
        if (!any) {
            any = true;
            SetBlending(false);
            glDepthMask(GL_TRUE);
            // A strip is seen from either side.
            glDisable(GL_CULL_FACE);
        }
        DrawRibbon(item, view);
    }
}

// Queued entries hold indices into ribbons_ and worldTexts_, so they are valid only until
// ClearWorldDrawables. Squared distances sort in the same order as distances and save the root.
// Labels and ribbons without a material use queue 3000.
void GlFrameRenderer::QueueWorldBlends(Vector3 eye, int cullingMask) {
    for (size_t i = 0; i < ribbons_.size(); ++i) {
        const RibbonItem& item = ribbons_[i];
        if (Blended(item.material) && OnLayers(cullingMask, item.layer)) {
            blended_.push_back({BlendItem::Kind::Ribbon, i, item.material ? item.material->renderQueue : 3000,
                                0, (item.center - eye).SqrMagnitude()});
        }
    }
    for (size_t i = 0; i < worldTexts_.size(); ++i) {
        if (!OnLayers(cullingMask, worldTexts_[i].layer)) {
            continue;
        }
        blended_.push_back(
            {BlendItem::Kind::WorldText, i, 3000, 0, (worldTexts_[i].position - eye).SqrMagnitude()});
    }
}

// The strip is rebuilt for each draw because its sides depend on the eye, so a second camera
// cannot reuse the vertices.
void GlFrameRenderer::DrawRibbon(const RibbonItem& item, const CameraView& view) {
    const bool blend = !item.material || BlendsKind(item.material->shader);
    // Decided by the shader kind alone, not by Blended: an opaque kind placed in a late queue
    // still writes depth.
    SetBlending(blend);
    glDepthMask(blend ? GL_FALSE : GL_TRUE);
    glDisable(GL_CULL_FACE);
    vertices_.clear();
    PushStrip(vertices_, std::span<const RibbonPoint>(ribbonPoints_.data() + item.first, item.count),
              view.eye);
    UseUnlit(view.viewProjection, item.material, nullptr, Color::White(), clampSampler_);
    if (stream_.Draw(vertices_)) {
        ++stats_.drawCalls;
    }
}

void GlFrameRenderer::DrawWorldText(const WorldTextItem& item, const Matrix4x4& viewProjection) {
    WorldText& text = *item.text;
    const std::vector<WorldText::Glyph>& glyphs = text.Glyphs();
    const std::shared_ptr<Font> face = text.face();
    if (glyphs.empty() || !face) {
        return;
    }
    SetBlending(true);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Taken after every label's glyphs went in: the atlas keeps their places as it grows.
    const std::shared_ptr<Texture2D> atlas = face->atlas();
    // Glyph places are in atlas pixels, so they are divided by the size the atlas has now. A left
    // edge at 64 is 0.25 in an atlas 256 wide but 0.125 once it is 512 wide.
    const float aw = static_cast<float>(atlas->width());
    const float ah = static_cast<float>(atlas->height());
    const Matrix4x4& m = item.model;
    vertices_.clear();
    for (const WorldText::Glyph& g : glyphs) {
        const Rect& r = g.rect;
        const Rect& a = g.atlasRect;
        const float u0 = a.xMin() / aw, u1 = a.xMax() / aw;
        const float v0 = a.yMin() / ah, v1 = a.yMax() / ah;
        // Glyphs lie in the label's own z = 0 plane. The corners are moved to world space here, so
        // the shader needs only the view-projection matrix.
        const StreamVertex bl{m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), {u0, v0}, g.color};
        const StreamVertex br{m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0}), {u1, v0}, g.color};
        const StreamVertex tr{m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), {u1, v1}, g.color};
        const StreamVertex tl{m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}), {u0, v1}, g.color};
        vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
    }
    UseUnlit(viewProjection, nullptr, atlas, Color::White(), clampSampler_);
    if (stream_.Draw(vertices_)) {
        ++stats_.drawCalls;
    }
}

} // namespace pelto
