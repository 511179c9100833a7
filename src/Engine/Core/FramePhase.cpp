/*
 * Maps each frame step to a fixed lower-case label. The labels are string literals, so the
 * returned pointer stays valid for the whole run and must not be freed.
 */
#include "Engine/Core/FramePhase.h"

namespace pelto {

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
    case FramePhase::Platform:
        return "platform";
    case FramePhase::Input:
        return "input";
    case FramePhase::Start:
        return "start";
    case FramePhase::FixedUpdate:
        return "fixed update";
    case FramePhase::Physics:
        return "physics";
    case FramePhase::Contacts:
        return "contacts";
    case FramePhase::PhysicsWaits:
        return "physics waits";
    case FramePhase::Update:
        return "update";
    case FramePhase::FrameWaits:
        return "frame waits";
    case FramePhase::Navigation:
        return "navigation";
    case FramePhase::Tweens:
        return "tweens";
    case FramePhase::Streams:
        return "streams";
    case FramePhase::Animators:
        return "animators";
    case FramePhase::Particles:
        return "particles";
    case FramePhase::LateUpdate:
        return "late update";
    case FramePhase::Cameras:
        return "cameras";
    case FramePhase::Render:
        return "render";
    case FramePhase::EndOfFrame:
        return "end of frame";
    case FramePhase::Destroy:
        return "destroy";
    case FramePhase::SceneLoad:
        return "scene load";
    // Count is the number of steps, not a step. With it listed and no default case, a compiler
    // that warns about unhandled enumerators can point out a new phase without a label.
    case FramePhase::Count:
        break;
    }
    // Also reached by a value cast from outside the enum, so the result is never null.
    return "?";
}

} // namespace pelto
