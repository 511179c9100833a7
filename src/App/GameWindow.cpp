/*
 * Ties a platform window and its renderer to the engine's frames: a Platform-phase hook brings in
 * events, and attaching the renderer starts the drawing.
 */
#include "App/GameWindow.h"

#include "Engine/Core/Engine.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/FrameRenderer.h"

namespace pelto {

GameWindow::GameWindow(Engine& engine, std::unique_ptr<Window> window, Use use)
    : engine_(engine), window_(std::move(window)), renderer_(FrameRenderer::Create(*window_)) {
    if (use == Use::Play) {
        inputHook_ = engine_.AddHook(FramePhase::Platform, [this] { window_->PumpEvents(engine_); });
        StartDrawing();
    } else if (use == Use::Watch) {
        inputHook_ = engine_.AddHook(FramePhase::Platform, [this] { window_->WatchEvents(engine_); });
        StartDrawing();
    }
}

GameWindow::~GameWindow() {
    // The hook's lambda captures this object, so it has to leave the engine before the members go.
    renderer_->Detach();
    if (inputHook_) {
        engine_.RemoveHook(inputHook_);
    }
    // The renderer's GL objects go while the window's context is still there.
    renderer_.reset();
}

void GameWindow::StartDrawing() {
    // The flag keeps a second call from attaching the renderer twice.
    if (!drawing_) {
        renderer_->Attach(engine_);
        drawing_ = true;
    }
}

} // namespace pelto
