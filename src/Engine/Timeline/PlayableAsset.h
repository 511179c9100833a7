#pragma once

#include <memory>

namespace pelto {

class PlayableBehaviour;
class SceneObject;

// The content of a timeline clip: it makes the clip's behaviour each time a director builds its graph.
class PlayableAsset {
public:
    virtual ~PlayableAsset() = default;

    // `owner` is the object whose director plays the timeline. Returning null makes a clip that does
    // nothing.
    virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(SceneObject& owner) const = 0;
};

} // namespace pelto
