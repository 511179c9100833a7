#pragma once

#include "App/Recording/PlayRecording.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace pelto {

class Engine;

// Records a play as it runs: every input the engine's frames apply (a person's pointer and keys in a
// window, or a bot's), each pause and screen-size change, and a digest of the stage every
// PlayRecording::DigestFrames frames. Attach it to the engine before the first frame; Finish writes
// the file.
class PlayRecorder {
public:
    using DigestFunction = std::function<std::vector<SummaryField>(const Engine& engine)>;

    // `start` holds what the run starts from (game, mode, stage, seed, frame length, screen, tuning,
    // data files); its events and digests are filled in here. An empty digest function records empty
    // digests.
    PlayRecorder(Engine& engine, PlayRecording start, DigestFunction digest);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // After the run's last frame: takes the final digest and writes the recording to `file`
    // atomically. Throws IOException when it cannot be written.
    void Finish(int64_t frames, const std::filesystem::path& file);

    const PlayRecording& recording() const { return recording_; }

private:
    // The frame an event belongs to: the running one, or the next when it comes between frames.
    int64_t EventFrame() const;
    std::vector<SummaryField> TakeDigest() const;

    Engine& engine_;
    PlayRecording recording_;
    DigestFunction digest_;
    int inputHook_ = 0;
    int endHook_ = 0;
    int pauseListener_ = 0;
    int sizeListener_ = 0;
    int64_t endedFrame_ = 0;
};

} // namespace pelto
