/*
 * Plays a timeline by moving time_ and telling the behaviours of its clips what happened.
 * BuildGraph makes one ClipInstance per clip that yields a behaviour; Update then evaluates a
 * single point or lets Advance move the time, and both end in EvaluateRange, which enters,
 * processes and leaves clips. Hooks and events may call back into the director, so state is set
 * before hooks run, and loops over a live graph hold their own reference and ask Still after each
 * hook whether to go on.
 */
#include "Engine/Timeline/PlayableDirector.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Timeline/PlayableAsset.h"
#include "Engine/Timeline/PlayableBehaviour.h"
#include "Engine/Timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelto {

PlayableDirector::~PlayableDirector() = default;

double PlayableDirector::duration() const {
    return playableAsset ? playableAsset->duration() : 0.0;
}

void PlayableDirector::SetTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument("PlayableDirector::SetTime: the time must be a finite number of seconds "
                                    "of 0 or more, not " +
                                    std::to_string(seconds));
    }
    time_ = seconds;
    // The next Update evaluates this point instead of advancing. After SetTime(3), one frame shows
    // 3 exactly, and a following frame of 0.02 s runs from 3 to 3.02.
    pointEvaluationDue_ = true;
    seekDue_ = true;
}

void PlayableDirector::Play(std::shared_ptr<TimelineAsset> asset) {
    if (asset != playableAsset) {
        // Stop runs while the old asset is still set, and only a different asset causes it;
        // passing the current one keeps the graph and its time.
        Stop();
        playableAsset = std::move(asset);
    }
    Play();
}

void PlayableDirector::Play() {
    if (!playableAsset) {
        Log::Warningf("PlayableDirector on \"{}\" has no timeline to play", name());
        return;
    }
    if (state_ == PlayState::Playing) {
        return;
    }
    // A graph without the Playing state was paused or was built by Evaluate, so it continues from
    // its current time rather than being built again.
    if (graph_) {
        Resume();
        return;
    }
    BuildGraph();
    state_ = PlayState::Playing;
    pointEvaluationDue_ = true;
    played.Invoke(*this);
}

void PlayableDirector::Pause() {
    if (state_ != PlayState::Playing) {
        return;
    }
    state_ = PlayState::Paused;
    // Clips keep their entered flag during a pause; together with this flag it tells Resume which
    // ones to replay, and tells Stop that OnBehaviourPause was already sent.
    heldByPause_ = true;
    // This reference keeps the clips alive if a hook stops the director or rebuilds its graph
    // during the loop.
    auto graph = graph_;
    FrameData info;
    for (ClipInstance& clip : *graph) {
        if (clip.entered) {
            Playable p(std::clamp(time_ - clip.start, 0.0, clip.duration), clip.duration);
            Call(clip, "OnBehaviourPause", [&] { clip.behaviour->OnBehaviourPause(p, info); });
            if (!Still(graph)) {
                return;
            }
        }
    }
    paused.Invoke(*this);
}

void PlayableDirector::Resume() {
    if (state_ == PlayState::Playing || !graph_) {
        return;
    }
    state_ = PlayState::Playing;
    // Only clips that Pause told of leaving hear of coming back; one entered by a manual evaluation
    // while the director was not playing has not left.
    const bool replay = heldByPause_;
    heldByPause_ = false;
    auto graph = graph_;
    FrameData info;
    for (ClipInstance& clip : *graph) {
        if (replay && clip.entered) {
            Playable p(std::clamp(time_ - clip.start, 0.0, clip.duration), clip.duration);
            Call(clip, "OnBehaviourPlay", [&] { clip.behaviour->OnBehaviourPlay(p, info); });
            if (!Still(graph)) {
                return;
            }
        }
    }
    played.Invoke(*this);
}

void PlayableDirector::Stop() {
    if (!graph_) {
        return;
    }
    // Everything is reset first, so a behaviour that plays the director again from its hook starts
    // afresh and is not undone here.
    std::shared_ptr<Graph> graph = std::move(graph_);
    const bool wasPaused = heldByPause_;
    const double at = time_;
    heldByPause_ = false;
    state_ = PlayState::Paused;
    time_ = initialTime;
    pointEvaluationDue_ = true;
    seekDue_ = false;
    FrameData info;
    // There is no Still check here: the graph is already detached, so its clips hear the end even
    // if a hook starts a new one.
    for (ClipInstance& clip : *graph) {
        if (clip.entered) {
            clip.entered = false;
            if (!wasPaused) {
                Playable p(std::clamp(at - clip.start, 0.0, clip.duration), clip.duration);
                Call(clip, "OnBehaviourPause", [&] { clip.behaviour->OnBehaviourPause(p, info); });
            }
        }
    }
    for (ClipInstance& clip : *graph) {
        Playable p(0, clip.duration);
        Call(clip, "OnGraphStop", [&] { clip.behaviour->OnGraphStop(p); });
    }
    if (IsAlive()) {
        stopped.Invoke(*this);
    }
}

// Evaluates the current time without changing the play state or moving the time, building the
// graph first if there is none. It also uses up a pending point evaluation, so the next Update
// advances.
void PlayableDirector::Evaluate() {
    if (!graph_) {
        if (!playableAsset) {
            return;
        }
        BuildGraph();
    }
    FrameData info;
    info.evaluationType = FrameData::EvaluationType::Evaluate;
    info.seekOccurred = seekDue_;
    pointEvaluationDue_ = false;
    seekDue_ = false;
    EvaluateRange(time_, time_, info);
}

void PlayableDirector::RebuildGraph() {
    const bool wasPlaying = state_ == PlayState::Playing;
    // The old behaviours are dropped without pause or stop hooks, and time_ is kept, so the new
    // graph picks up at the same position.
    DropGraph();
    if (playableAsset) {
        BuildGraph();
        state_ = wasPlaying ? PlayState::Playing : PlayState::Paused;
        pointEvaluationDue_ = true;
    }
}

void PlayableDirector::Update() {
    if (state_ != PlayState::Playing || !graph_ || timeUpdateMode == DirectorUpdateMode::Manual) {
        return;
    }
    // A point evaluation takes up the whole frame: from equals to, deltaTime is 0 and the time
    // does not move.
    if (pointEvaluationDue_) {
        FrameData info;
        info.seekOccurred = seekDue_;
        pointEvaluationDue_ = false;
        seekDue_ = false;
        EvaluateRange(time_, time_, info);
        return;
    }
    Advance(timeUpdateMode == DirectorUpdateMode::GameTime ? Time::DeltaTime() : Time::UnscaledDeltaTime());
}

void PlayableDirector::OnEnable() {
    if (playOnAwake && playableAsset) {
        Play();
    }
}

void PlayableDirector::OnDisable() {
    Stop();
}

void PlayableDirector::BuildGraph() {
    auto graph = std::make_shared<Graph>();
    const TimelineAsset& timeline = *playableAsset;
    for (int t = 0; t < timeline.trackCount(); ++t) {
        const TrackAsset& track = timeline.GetTrack(t);
        // Muting is read only while building, so a later change takes effect with the next graph.
        if (track.muted) {
            continue;
        }
        for (const TimelineClip& clip : track.clips()) {
            std::unique_ptr<PlayableBehaviour> behaviour = clip.asset->CreatePlayable(gameObject());
            if (!behaviour) {
                continue;
            }
            graph->push_back(ClipInstance{clip.displayName, clip.start, clip.duration, std::move(behaviour)});
        }
    }
    // Set before the hooks, so that Still can notice an OnGraphStart that stops or replaces this
    // graph.
    graph_ = graph;
    for (ClipInstance& clip : *graph) {
        Playable p(0, clip.duration);
        Call(clip, "OnGraphStart", [&] { clip.behaviour->OnGraphStart(p); });
        if (!Still(graph)) {
            return;
        }
    }
}

void PlayableDirector::DropGraph() {
    graph_.reset();
    state_ = PlayState::Paused;
    heldByPause_ = false;
}

// Moves the time by one frame and applies the wrap mode at the end. With Loop, an end of 10 and a
// step from 9.5 to 10.5, it evaluates 9.5 to 10, leaves the remaining clips, then evaluates 0 to
// 0.5. A negative delta counts as 0.
void PlayableDirector::Advance(double delta) {
    const double end = duration();
    const double from = time_;
    double to = time_ + std::max(0.0, delta);
    FrameData info;
    info.deltaTime = to - from;
    if (to < end) {
        time_ = to;
        EvaluateRange(from, to, info);
        return;
    }
    // The end was reached: the clips up to it are entered and left first.
    auto graph = graph_;
    time_ = end;
    EvaluateRange(from, end, info);
    if (!Still(graph)) {
        return;
    }
    switch (extrapolationMode) {
    case DirectorWrapMode::Hold:
        // The state stays Playing, so later frames come here again and evaluate the end point.
        return;
    case DirectorWrapMode::None:
        Stop();
        return;
    case DirectorWrapMode::Loop:
        if (end <= 0) {
            return; // nothing to loop over: hold
        }
        // Clears the entered flags, so that clips get OnBehaviourPlay again in the next turn.
        LeaveAll(info);
        if (!Still(graph)) {
            return;
        }
        // Frames longer than the timeline skip whole turns; the rest of this frame runs from the start.
        time_ = std::fmod(to - end, end);
        info.seekOccurred = true;
        EvaluateRange(0, time_, info);
        return;
    }
}

void PlayableDirector::LeaveAll(const FrameData& info) {
    auto graph = graph_;
    for (ClipInstance& clip : *graph) {
        if (clip.entered) {
            clip.entered = false;
            Playable p(std::clamp(time_ - clip.start, 0.0, clip.duration), clip.duration);
            Call(clip, "OnBehaviourPause", [&] { clip.behaviour->OnBehaviourPause(p, info); });
            if (!Still(graph)) {
                return;
            }
        }
    }
}

// Brings each clip from its entered state to where it belongs at `to`. A clip covers its start but
// not its end. One that lies wholly within the step, such as 1.0 to 1.02 in a step from 0.9 to
// 1.1, is entered and left in the same call without PrepareFrame or ProcessFrame.
void PlayableDirector::EvaluateRange(double from, double to, const FrameData& info) {
    auto graph = graph_;
    for (ClipInstance& clip : *graph) {
        const double clipEnd = clip.start + clip.duration;
        const bool inside = clip.start <= to && to < clipEnd;
        // Clamped, so a clip left after its end reports its full duration, and one left by a jump
        // back before its start reports 0.
        const Playable p(std::clamp(to - clip.start, 0.0, clip.duration), clip.duration);
        if (!clip.entered && clip.start <= to && clipEnd > from && (from < to || inside)) {
            clip.entered = true;
            Call(clip, "OnBehaviourPlay", [&] { clip.behaviour->OnBehaviourPlay(p, info); });
            if (!Still(graph)) {
                return;
            }
        }
        if (clip.entered && inside) {
            Call(clip, "PrepareFrame", [&] { clip.behaviour->PrepareFrame(p, info); });
            if (!Still(graph)) {
                return;
            }
            Call(clip, "ProcessFrame", [&] { clip.behaviour->ProcessFrame(p, info); });
            if (!Still(graph)) {
                return;
            }
        } else if (clip.entered) {
            // Also reached after a seek, when an entered clip no longer contains the time.
            clip.entered = false;
            Call(clip, "OnBehaviourPause", [&] { clip.behaviour->OnBehaviourPause(p, info); });
            if (!Still(graph)) {
                return;
            }
        }
    }
}

// False once a hook has destroyed the director or changed its graph. The caller's own reference
// keeps the old graph allocated, so a new graph cannot have the same address and be mistaken for
// it.
bool PlayableDirector::Still(const std::shared_ptr<Graph>& graph) const {
    return IsAlive() && graph_ == graph;
}

// Logs a std::exception with the clip and hook names and carries on; other exception types pass
// through. Flags set before the hook stay set, so a clip whose OnBehaviourPlay threw still counts
// as entered.
template <class F>
void PlayableDirector::Call(ClipInstance& clip, const char* hook, F&& f) {
    // One failing clip must not silence the others.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Errorf("PlayableDirector on \"{}\": clip \"{}\" failed in {}: {}", IsAlive() ? name() : "",
                    clip.name, hook, e.what());
    }
}

} // namespace pelto
