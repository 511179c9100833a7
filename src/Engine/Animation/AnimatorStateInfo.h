#pragma once

#include <string_view>

namespace pelto {

// Where one layer of an animator is: which state, and how far into it. normalizedTime counts the
// state's loops (1.5 = halfway through the second pass); it keeps growing past 1 for a state that
// does not loop.
struct AnimatorStateInfo {
    int fullPathHash = 0;  // of "Layer.State"
    int shortNameHash = 0; // of "State"
    float normalizedTime = 0;
    float length = 0; // seconds of the state's clip
    float speed = 1;
    float speedMultiplier = 1;
    bool loop = false;

    // True when `name` is the state's name or its "Layer.State" path.
    bool IsName(std::string_view name) const;
};

} // namespace pelto
