#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Event.h"
#include "Engine/Timeline/DirectorUpdateMode.h"
#include "Engine/Timeline/DirectorWrapMode.h"
#include "Engine/Timeline/FrameData.h"
#include "Engine/Timeline/PlayState.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

class PlayableBehaviour;
class TimelineAsset;

// Plays a timeline on its object. Playing builds the graph (one behaviour per clip of every track
// that is not muted, each told OnGraphStart), then the director's per-frame update moves the time and
// tells each clip when the time enters it (OnBehaviourPlay), while it is inside (PrepareFrame,
// ProcessFrame) and when it leaves (OnBehaviourPause). The first evaluation after Play or SetTime is
// at that time itself; after that, a clip the time passed over in one frame is still entered and left
// in that frame, so a clip shorter than a frame is not lost.
class PlayableDirector : public Behaviour {
public:
    std::shared_ptr<TimelineAsset> playableAsset;
    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    double initialTime = 0;

    Event<PlayableDirector&> played;
    Event<PlayableDirector&> paused;
    Event<PlayableDirector&> stopped;

    ~PlayableDirector() override;

    double time() const { return time_; }
    // Moves the time; the next evaluation (the next frame while playing, or Evaluate) is made at it.
    // Throws std::invalid_argument for a negative or non-finite time.
    void SetTime(double seconds);
    double duration() const;
    PlayState state() const { return state_; }
    bool graphBuilt() const { return graph_ != nullptr; }

    // Builds the graph if needed and plays from the current time; resumes a paused director. Without
    // a timeline it logs a warning and does nothing.
    void Play();
    void Play(std::shared_ptr<TimelineAsset> asset);
    // Entered clips hear OnBehaviourPause, and OnBehaviourPlay again on Resume (or Play).
    void Pause();
    void Resume();
    // Leaves every entered clip, tells each behaviour OnGraphStop, drops the graph and goes back to
    // initialTime.
    void Stop();
    // Evaluates at the current time at once, building the graph (without playing) if needed.
    void Evaluate();
    // Drops the graph (without stop calls) and builds a new one from the timeline as it is now.
    void RebuildGraph();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ClipInstance {
        std::string name;
        double start = 0;
        double duration = 0;
        std::unique_ptr<PlayableBehaviour> behaviour;
        bool entered = false;
    };
    using Graph = std::vector<ClipInstance>;

    void BuildGraph();
    void DropGraph();
    // Enters the clips that overlap (from, to] (or contain `to` when from == to), runs the frame calls
    // of those that contain `to` and leaves the others.
    void EvaluateRange(double from, double to, const FrameData& info);
    void Advance(double delta);
    void LeaveAll(const FrameData& info);
    // False once the graph this pass started with was stopped or replaced, or the director destroyed.
    bool Still(const std::shared_ptr<Graph>& graph) const;
    template <class F>
    void Call(ClipInstance& clip, const char* hook, F&& f);

    std::shared_ptr<Graph> graph_;
    PlayState state_ = PlayState::Paused;
    double time_ = 0;
    bool pointEvaluationDue_ = true;
    bool seekDue_ = false;
    bool heldByPause_ = false;
};

} // namespace pelto
