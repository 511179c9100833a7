/*
 * Names four curve modes, each pinned to an explicit integer value.
 */
#pragma once

namespace pelto {

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

} // namespace pelto
