#pragma once

#include <memory>

namespace pelto {

struct Sprite;

// Small drawn pictures of the stage modes, for the title's mode pager: each shows at a glance what
// the mode is played with. Drawn once per process.
class ModePicture {
public:
    // A snowball rolling at a row of pins under a winter sky.
    static std::shared_ptr<Sprite> Snowball();
    // A runner with a sword on a road, a gate ahead.
    static std::shared_ptr<Sprite> Runner();
};

} // namespace pelto
