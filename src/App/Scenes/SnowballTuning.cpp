#include "App/Scenes/SnowballTuning.h"

#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pelto {

namespace {

// Which field each tuning value sets; the asset's table gives its default and range.
struct Tunable {
    const char* name;
    void (*apply)(double value, GameManager& game, SnowBall& ball, RoadManager& road);
};

const Tunable kTunables[] = {
    {"failRadius", [](double v, GameManager&, SnowBall& b, RoadManager&) { b.failRadius = float(v); }},
    {"growSpeed", [](double v, GameManager&, SnowBall& b, RoadManager&) { b.growSpeed = float(v); }},
    {"moveSpeedDefault",
     [](double v, GameManager& g, SnowBall&, RoadManager&) { g.moveSpeedDefault = float(v); }},
    {"moveSpeedMin", [](double v, GameManager& g, SnowBall&, RoadManager&) { g.moveSpeedMin = float(v); }},
    {"sideMoveMagnification",
     [](double v, GameManager& g, SnowBall&, RoadManager&) { g.sideMoveMagnification = float(v); }},
    {"sideFollowMagnification",
     [](double v, GameManager& g, SnowBall&, RoadManager&) { g.sideFollowMagnification = float(v); }},
    {"roadCount", [](double v, GameManager&, SnowBall&, RoadManager& r) { r.roadCount = int(v); }},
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
    out.name = name;
    out.value = number;
    return {};
}

std::string SnowballTuning::Parse(const std::string& text, Entry& out,
                                  const std::vector<SnowballContent::Tunable>& table) {
    Entry entry;
    if (std::string error = Parse(text, entry); !error.empty()) {
        return error;
    }
    const auto tunable = std::find_if(
        table.begin(), table.end(), [&](const SnowballContent::Tunable& t) { return t.name == entry.name; });
    if (tunable == table.end()) {
        return "unknown name '" + entry.name + "'";
    }
    if (tunable->whole && entry.value != std::floor(entry.value)) {
        return entry.name + " needs a whole number";
    }
    if (entry.value < tunable->min || entry.value > tunable->max) {
        return fmt::format("{} must be from {} to {}", entry.name, tunable->min, tunable->max);
    }
    out = entry;
    return {};
}

std::vector<SnowballTuning::Entry>
SnowballTuning::Defaults(const std::vector<SnowballContent::Tunable>& table) {
    std::vector<Entry> out;
    for (const SnowballContent::Tunable& t : table) {
        out.push_back({t.name, t.defaultValue});
    }
    return out;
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
