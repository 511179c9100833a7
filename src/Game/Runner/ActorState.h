/*
 * Actor picks its entry hook and per-frame work by these values.
 */
#pragma once

namespace pelto {

enum class ActorState { Wait = 0, Run = 1, Fight = 2, BonusRun = 3 };

} // namespace pelto
