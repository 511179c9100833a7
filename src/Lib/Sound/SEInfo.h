#pragma once

#include <string>

namespace pelto {

// One effect a PlaySE component plays: after `delay` seconds, once, or every `interval` seconds for
// `time` seconds.
class SEInfo {
public:
    float delay = 0.0f;
    // 0 or less plays once.
    float time = 0.0f;
    float interval = 0.0f;
    // The effect's name inside the effect folder.
    std::string filename;
    int maxCount = 0;

    float Delay() const { return delay; }
    float Time() const { return time; }
    float Interval() const { return interval; }
    int MaxCount() const { return maxCount; }
    std::string Filename() const { return "Sounds/SE/" + filename; }
};

} // namespace pelto
