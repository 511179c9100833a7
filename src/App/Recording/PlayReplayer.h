#pragma once

#include "App/Recording/PlayRecording.h"

#include <functional>
#include <string>
#include <vector>

namespace pelto {

class Engine;

// Plays a recording back into an engine made as the recording says (mode, stage, seed, frame length,
// screen, tuning, data): each frame it gives the engine that frame's recorded input, pauses and screen
// sizes, and at each recorded digest it takes the stage's own and compares. At the first difference it
// asks the engine to quit and keeps what differed. Attach it before the first frame.
class PlayReplayer {
public:
    using DigestFunction = std::function<std::vector<SummaryField>(const Engine& engine)>;

    PlayReplayer(Engine& engine, const PlayRecording& recording, DigestFunction digest);
    ~PlayReplayer();
    PlayReplayer(const PlayReplayer&) = delete;
    PlayReplayer& operator=(const PlayReplayer&) = delete;

    // After the last frame: checks that the run lasted as long as the recorded one and compares the
    // final digest. Returns whether the replay went as recorded.
    bool Finish(int64_t frames);

    bool diverged() const { return !divergence_.empty(); }
    // Where and how the replay first went another way ("frame 120: ballX is 1.25, recorded 1.5"), or
    // empty.
    const std::string& divergence() const { return divergence_; }

    // The first difference between a digest and the recorded one ("ballX is 1.25, recorded 1.5"), or
    // empty when they are the same.
    static std::string Compare(const std::vector<SummaryField>& replayed,
                               const std::vector<SummaryField>& recorded);

private:
    void ApplyEvents();
    void Check(int64_t frame, const PlayRecording::Digest& recorded);

    Engine& engine_;
    const PlayRecording& recording_;
    DigestFunction digest_;
    size_t nextEvent_ = 0;
    size_t nextDigest_ = 0;
    int platformHook_ = 0;
    int endHook_ = 0;
    std::string divergence_;
};

} // namespace pelto
