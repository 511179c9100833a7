#pragma once

#include "Engine/Core/Input.h"
#include "Engine/Math/Vector2.h"
#include "Game/Stage/SummaryField.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {

// One recorded play, as `pelto --record` writes it and `pelto --replay` reads it: what the run needs
// to be played again (the game, mode, stage, seed, frame length, screen, tuning, and the data folder as
// it was at the start), every input the frames applied, and every so often a digest of the stage to
// find where a replay first goes another way. On disk it is JSON lines, one object a line, described
// in the README.
class PlayRecording {
public:
    static constexpr int Format = 1;
    // A digest is taken at every frame that is a multiple of this, and after the last one.
    static constexpr int64_t DigestFrames = 60;

    // What happened at the start of one frame (`frame` counts from 1, as the engine does). Pointer
    // events carry a position in pixels from the bottom-left, key events a key, pause its new state,
    // size the screen's new size.
    struct Event {
        enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Pause, Size };
        int64_t frame = 0;
        Kind kind = Kind::PointerMove;
        Vector2 position;
        KeyCode key = KeyCode::None;
        bool paused = false;
        int width = 0, height = 0;
        bool operator==(const Event&) const = default;
    };
    // A file of the data folder as the run found it: text as it is, anything else in Base64.
    struct File {
        std::string name;
        std::string bytes;
        bool operator==(const File&) const = default;
    };
    struct Digest {
        int64_t frame = 0;
        std::vector<SummaryField> fields;
    };

    std::string game; // the version of the game that recorded it
    std::string mode;
    int stage = 0; // the stage the mode's record held at the start
    uint32_t seed = 0;
    double frameSeconds = 1.0 / 60.0;
    int width = 540, height = 960;
    std::vector<std::string> tunes;
    // Whether the back key asked before quitting (a window's run).
    bool askBeforeQuit = false;
    std::vector<File> files;
    std::vector<Event> events; // in frame order, and in the order each frame applied them
    std::vector<Digest> digests;
    int64_t frames = 0;                // how many frames the run had
    std::optional<Digest> finalDigest; // after the last frame, when it is not a multiple

    // The whole file. Throws std::invalid_argument for a value JSON cannot hold (a NaN).
    std::string ToText() const;
    // Writes it atomically (a temporary file renamed over the old one). Throws IOException.
    void Write(const std::filesystem::path& file) const;

    // Reads a recording. Throws PlayRecording::Error with one sentence that names the file and says
    // what is wrong: not a recording, cut short, from a newer format, or a line that makes no sense.
    static PlayRecording Parse(const std::string& text, const std::string& name);
    static PlayRecording Read(const std::filesystem::path& file);

    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The files directly in `folder` that a run reads (save records, storage files, stored
    // preferences): pictures, sounds and files over a megabyte are left out. None for a folder that
    // does not exist yet.
    static std::vector<File> SnapshotDataFolder(const std::filesystem::path& folder);
    // Writes the files into `folder`, which must exist.
    static void RestoreDataFolder(const std::vector<File>& files, const std::filesystem::path& folder);

    // The key's name in a recording ("Escape", "A", "Alpha1", "F5"); None for an unknown name.
    static std::string KeyName(KeyCode key);
    static KeyCode KeyFromName(const std::string& name);
};

} // namespace pelto
