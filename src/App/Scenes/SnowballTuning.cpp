#include "App/Scenes/SnowballTuning.h"

#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pelto {

namespace {

struct Tunable {
    const char* name;
    double min;
    double max;
    bool whole;
    void (*apply)(double value, GameManager& game, SnowBall& ball, RoadManager& road);
};

// Ranges wide enough to try things out, narrow enough that the stage still runs.
const Tunable kTunables[] = {
    {"failRadius", 0, 50, false,
     [](double v, GameManager&, SnowBall& b, RoadManager&) { b.failRadius = float(v); }},
    {"growSpeed", 0, 1, false,
     [](double v, GameManager&, SnowBall& b, RoadManager&) { b.growSpeed = float(v); }},
    {"moveSpeedDefault", 0.1, 100, false,
     [](double v, GameManager& g, SnowBall&, RoadManager&) { g.moveSpeedDefault = float(v); }},
    {"moveSpeedMin", 0.1, 100, false,
     [](double v, GameManager& g, SnowBall&, RoadManager&) { g.moveSpeedMin = float(v); }},
    {"sideMoveMagnification", 0, 100, false,
     [](double v, GameManager& g, SnowBall&, RoadManager&) { g.sideMoveMagnification = float(v); }},
    {"sideFollowMagnification", 0, 100, false,
     [](double v, GameManager& g, SnowBall&, RoadManager&) { g.sideFollowMagnification = float(v); }},
    {"roadCount", 0, 20, true,
     [](double v, GameManager&, SnowBall&, RoadManager& r) { r.roadCount = int(v); }},
};

const Tunable* Find(const std::string& name) {
    for (const Tunable& t : kTunables) {
        if (name == t.name) {
            return &t;
        }
    }
    return nullptr;
}

} // namespace

const std::vector<std::string>& SnowballTuning::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Tunable& t : kTunables) {
            out.emplace_back(t.name);
        }
        return out;
    }();
    return names;
}

std::string SnowballTuning::Parse(const std::string& text, Entry& out) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return "expected NAME=VALUE";
    }
    const std::string name = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);
    const Tunable* tunable = Find(name);
    if (!tunable) {
        return "unknown name '" + name + "'";
    }
    char* end = nullptr;
    errno = 0;
    // strtod would skip leading blanks; a setting is written without them.
    const bool readable = !value.empty() && !std::isspace(static_cast<unsigned char>(value[0]));
    const double number = readable ? std::strtod(value.c_str(), &end) : NAN;
    if (!readable || errno != 0 || end != value.c_str() + value.size() || !std::isfinite(number)) {
        return "'" + value + "' is not a number";
    }
    if (tunable->whole && number != std::floor(number)) {
        return name + " needs a whole number";
    }
    if (number < tunable->min || number > tunable->max) {
        return fmt::format("{} must be from {} to {}", name, tunable->min, tunable->max);
    }
    out.name = name;
    out.value = number;
    return {};
}

void SnowballTuning::Apply(const std::vector<Entry>& entries, GameManager& gameManager, SnowBall& snowBall,
                           RoadManager& roadManager) {
    for (const Entry& e : entries) {
        if (const Tunable* tunable = Find(e.name)) {
            tunable->apply(e.value, gameManager, snowBall, roadManager);
        }
    }
}

} // namespace pelto
