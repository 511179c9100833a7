#pragma once

namespace pelto {

// The ear of the scene. Only the global pause is needed: while set, every source holds its place
// (and still counts as playing) until it is cleared.
class AudioListener {
public:
    static inline bool pause = false;
};

} // namespace pelto
