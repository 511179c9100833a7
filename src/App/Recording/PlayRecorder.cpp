/*
 * Listens to a running engine through two frame hooks and two listeners and gathers what they
 * bring into one PlayRecording. Input is copied after it is applied, digests are taken at the end
 * of a frame, and pauses and resizes are stamped through EventFrame. Finish then closes the
 * recording and writes it.
 */
#include "App/Recording/PlayRecorder.h"

#include "Engine/Core/Engine.h"

#include <utility>

namespace pelto {

namespace {

PlayRecording::Event::Kind KindOf(InputState::Kind kind) {
    using Kind = PlayRecording::Event::Kind;
    switch (kind) {
    case InputState::Kind::PointerDown:
        return Kind::PointerDown;
    case InputState::Kind::PointerMove:
        return Kind::PointerMove;
    case InputState::Kind::PointerUp:
        return Kind::PointerUp;
    case InputState::Kind::KeyDown:
        return Kind::KeyDown;
    case InputState::Kind::KeyUp:
        return Kind::KeyUp;
    }
    // Reached only by a value that none of the cases name; the function must still return
    // something.
    return Kind::PointerMove;
}

} // namespace

PlayRecorder::PlayRecorder(Engine& engine, PlayRecording start, DigestFunction digest)
    : engine_(engine), recording_(std::move(start)), digest_(std::move(digest)) {
    // Whatever play `start` held is dropped, while its starting conditions stay.
    recording_.events.clear();
    recording_.digests.clear();
    recording_.finalDigest.reset();
    // What the input step applied, read right after it: the window's events and a bot's alike.
    inputHook_ = engine_.AddHook(FramePhase::Input, [this] {
        const int64_t frame = engine_.time().frameCount;
        for (const InputState::QueuedEvent& queued : engine_.input().AppliedEvents()) {
            PlayRecording::Event e;
            e.frame = frame;
            // Position and key are copied for every kind; the writer uses only the one that fits.
            e.kind = KindOf(queued.kind);
            e.position = queued.position;
            e.key = queued.key;
            recording_.events.push_back(e);
        }
    });
    endHook_ = engine_.AddHook(FramePhase::EndOfFrame, [this] {
        // Set on every frame, not just digest frames, because EventFrame compares against it.
        endedFrame_ = engine_.time().frameCount;
        if (endedFrame_ % PlayRecording::DigestFrames == 0) {
            recording_.digests.push_back({endedFrame_, TakeDigest()});
        }
    });
    pauseListener_ = engine_.applicationPauseChanged.AddListener([this](bool paused) {
        PlayRecording::Event e;
        e.frame = EventFrame();
        e.kind = PlayRecording::Event::Kind::Pause;
        e.paused = paused;
        recording_.events.push_back(e);
    });
    sizeListener_ = engine_.screen().sizeChanged.AddListener([this](int width, int height) {
        PlayRecording::Event e;
        e.frame = EventFrame();
        e.kind = PlayRecording::Event::Kind::Size;
        e.width = width;
        e.height = height;
        recording_.events.push_back(e);
    });
}

PlayRecorder::~PlayRecorder() {
    // The callbacks capture this object, so they must go before it does, and the engine must
    // outlive the recorder.
    engine_.RemoveHook(inputHook_);
    engine_.RemoveHook(endHook_);
    engine_.applicationPauseChanged.RemoveListener(pauseListener_);
    engine_.screen().sizeChanged.RemoveListener(sizeListener_);
}

// After frame 5 has ended both numbers are 5, so an event goes to frame 6. While frame 6 runs the
// count is 6 and the ended frame still 5, so it stays 6.
int64_t PlayRecorder::EventFrame() const {
    const int64_t frame = engine_.time().frameCount;
    return frame == endedFrame_ ? frame + 1 : frame;
}

std::vector<SummaryField> PlayRecorder::TakeDigest() const {
    return digest_ ? digest_(engine_) : std::vector<SummaryField>{};
}

void PlayRecorder::Finish(int64_t frames, const std::filesystem::path& file) {
    recording_.frames = frames;
    // Read from the engine now, so the stage must still be there when Finish is called.
    recording_.finalDigest = PlayRecording::Digest{frames, TakeDigest()};
    // A pause or resize after the last frame has nothing left to act on.
    std::erase_if(recording_.events, [frames](const PlayRecording::Event& e) { return e.frame > frames; });
    recording_.Write(file);
}

} // namespace pelto
