/*
 * Two engine hooks drive the replay. The Platform hook feeds each frame its recorded events, and
 * the EndOfFrame hook compares the stage's digest with the recorded one when that frame has one.
 * Each walks its own list in the recording with an index that only moves forward, so both lists
 * must be in frame order. The first difference lands in divergence_, which turns later checks into
 * no-ops; Finish then settles the run's length and the final digest.
 */
#include "App/Recording/PlayReplayer.h"

#include "Engine/Core/Engine.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <variant>

namespace pelto {

namespace {

std::string Text(const SummaryField& field) {
    return std::visit([](const auto& v) { return nlohmann::json(v).dump(); }, field.value);
}

} // namespace

// The engine and the recording are held by reference, so both must outlive this object.
PlayReplayer::PlayReplayer(Engine& engine, const PlayRecording& recording, DigestFunction digest)
    : engine_(engine), recording_(recording), digest_(std::move(digest)) {
    // In the platform step, where a window would have queued them: the frame's input step applies the
    // input as it did when recorded, and pauses and sizes land before it as the window's did.
    platformHook_ = engine_.AddHook(FramePhase::Platform, [this] { ApplyEvents(); });
    endHook_ = engine_.AddHook(FramePhase::EndOfFrame, [this] {
        const int64_t frame = engine_.time().frameCount;
        const auto& digests = recording_.digests;
        // Digests of frames already passed are skipped, so one that was missed cannot block those
        // after it. With digests at 60 and 120 and the index still on 60, frame 120 moves on and
        // checks the second.
        while (nextDigest_ < digests.size() && digests[nextDigest_].frame < frame) {
            ++nextDigest_;
        }
        if (nextDigest_ < digests.size() && digests[nextDigest_].frame == frame) {
            Check(frame, digests[nextDigest_++]);
        }
    });
}

PlayReplayer::~PlayReplayer() {
    // Both hooks capture `this`, so they must be gone before the object is.
    engine_.RemoveHook(platformHook_);
    engine_.RemoveHook(endHook_);
}

void PlayReplayer::ApplyEvents() {
    using Kind = PlayRecording::Event::Kind;
    const int64_t frame = engine_.time().frameCount;
    InputState& input = engine_.input();
    const auto& events = recording_.events;
    // Events at frames 3, 3 and 5 give two on frame 3, none on frame 4 and the last on frame 5.
    // Comparing with <= also lets through an event whose frame has passed, which would otherwise
    // hold up the rest.
    for (; nextEvent_ < events.size() && events[nextEvent_].frame <= frame; ++nextEvent_) {
        const PlayRecording::Event& e = events[nextEvent_];
        switch (e.kind) {
        case Kind::PointerDown:
            input.QueuePointerDown(e.position);
            break;
        case Kind::PointerMove:
            input.QueuePointerMove(e.position);
            break;
        case Kind::PointerUp:
            input.QueuePointerUp(e.position);
            break;
        case Kind::KeyDown:
            input.QueueKeyDown(e.key);
            break;
        case Kind::KeyUp:
            input.QueueKeyUp(e.key);
            break;
        case Kind::Pause:
            engine_.SetApplicationPaused(e.paused);
            break;
        case Kind::Size:
            engine_.screen().SetSize(e.width, e.height);
            break;
        }
    }
}

std::string PlayReplayer::Compare(const std::vector<SummaryField>& replayed,
                                  const std::vector<SummaryField>& recorded) {
    // Fields are matched by name, so their order in the two lists does not matter; the recorded
    // order decides which difference is reported first.
    for (const SummaryField& want : recorded) {
        const SummaryField* got = nullptr;
        for (const SummaryField& field : replayed) {
            if (field.name == want.name) {
                got = &field;
                break;
            }
        }
        if (!got) {
            return want.name + " is missing, recorded " + Text(want);
        }
        // No tolerance is applied: any change in a floating-point value counts as a difference.
        if (got->value != want.value) {
            return want.name + " is " + Text(*got) + ", recorded " + Text(want);
        }
    }
    for (const SummaryField& field : replayed) {
        bool known = false;
        for (const SummaryField& want : recorded) {
            known = known || want.name == field.name;
        }
        if (!known) {
            return field.name + " is " + Text(field) + ", not in the recording";
        }
    }
    return "";
}

void PlayReplayer::Check(int64_t frame, const PlayRecording::Digest& recorded) {
    if (diverged()) {
        return;
    }
    // Without a digest function the replayed list is empty, so the first recorded field is
    // reported as missing.
    const std::string difference =
        Compare(digest_ ? digest_(engine_) : std::vector<SummaryField>{}, recorded.fields);
    if (!difference.empty()) {
        divergence_ = "frame " + std::to_string(frame) + ": " + difference;
        engine_.RequestQuit();
    }
}

bool PlayReplayer::Finish(int64_t frames) {
    if (diverged()) {
        return false;
    }
    // A length mismatch is reported before the final digest is looked at, since digests of
    // different frames could not be compared.
    if (frames != recording_.frames) {
        divergence_ = "frame " + std::to_string(frames) +
                      ": the replay ended there, the recording after frame " +
                      std::to_string(recording_.frames);
        return false;
    }
    if (recording_.finalDigest) {
        Check(frames, *recording_.finalDigest);
    }
    return !diverged();
}

} // namespace pelto
