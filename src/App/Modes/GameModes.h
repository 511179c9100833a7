#pragma once

namespace pelto {

class StageModeRegistry;

// The game's stage modes, each registered once, in the order the usage lists them (the first that can
// be played is the default).
const StageModeRegistry& GameModes();

} // namespace pelto
