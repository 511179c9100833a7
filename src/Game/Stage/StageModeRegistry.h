#pragma once

#include "Game/Stage/StageMode.h"

#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// The stage modes, each registered once. Whatever picks a mode asks this by name; nothing above the
// modes compares names itself.
class StageModeRegistry {
public:
    // Throws std::invalid_argument for an empty name or tag, or one already registered.
    void Register(StageMode mode);

    // The mode of this name, or null.
    const StageMode* Find(std::string_view name) const;
    // In registration order.
    const std::vector<StageMode>& Modes() const { return modes_; }
    // The first registered mode that can be played; throws std::logic_error when none can.
    const StageMode& Default() const;
    // The names joined by `separator`; only the playable ones when `playable`.
    std::string Names(std::string_view separator, bool playable = false) const;

private:
    std::vector<StageMode> modes_;
};

} // namespace pelto
