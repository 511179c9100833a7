#pragma once

#include <ostream>

namespace pelto {

// `pelto course N`: builds the snowball course of stage N headless, without drawing or saving, and
// prints its segments (template and length) and their obstacles (template, position, turn) in
// course order. A stage's course is the same on every run. Returns the exit code: 0, or 1 with the
// reason on `err` when the course cannot be built.
int RunCourseCommand(int stage, std::ostream& out, std::ostream& err);

} // namespace pelto
