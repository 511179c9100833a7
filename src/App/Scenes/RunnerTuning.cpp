#include "App/Scenes/RunnerTuning.h"

#include "Game/Runner/StageManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pelto {

namespace {

struct Tunable {
    const char* name;
    void (*apply)(double value, StageManager& manager);
};

const Tunable kTunables[] = {
    {"playerMaxHP", [](double v, StageManager& m) { m.playerMaxHP = static_cast<int>(v); }},
    {"knockBackforce", [](double v, StageManager& m) { m.knockBackforce = static_cast<float>(v); }},
    {"radius", [](double v, StageManager& m) { m.radius = static_cast<float>(v); }},
    {"weaponDropforce", [](double v, StageManager& m) { m.weaponDropforce = static_cast<float>(v); }},
    {"obstacleInterval", [](double v, StageManager& m) { m.obstacleInterval = static_cast<float>(v); }},
    {"startRate", [](double v, StageManager& m) { m.startRate = static_cast<float>(v); }},
    {"rateInterval", [](double v, StageManager& m) { m.rateInterval = static_cast<float>(v); }},
    {"lastKBForce", [](double v, StageManager& m) { m.lastKBForce = static_cast<float>(v); }},
    {"enemyAttackScale", [](double v, StageManager& m) { m.enemyAttackScale = static_cast<float>(v); }},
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

const std::vector<std::string>& RunnerTuning::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Tunable& t : kTunables) {
            out.emplace_back(t.name);
        }
        return out;
    }();
    return names;
}

std::string RunnerTuning::Parse(const std::string& text, Entry& out) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return "expected NAME=VALUE";
    }
    const std::string name = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);
    if (!Find(name)) {
        return "unknown name '" + name + "'";
    }
    char* end = nullptr;
    errno = 0;
    const bool readable = !value.empty() && !std::isspace(static_cast<unsigned char>(value[0]));
    const double number = readable ? std::strtod(value.c_str(), &end) : NAN;
    if (!readable || errno != 0 || end != value.c_str() + value.size() || !std::isfinite(number)) {
        return "'" + value + "' is not a number";
    }
    out.name = name;
    out.value = number;
    return {};
}

std::string RunnerTuning::Parse(const std::string& text, Entry& out,
                                const std::vector<RunnerContent::Tunable>& table) {
    Entry entry;
    if (std::string error = Parse(text, entry); !error.empty()) {
        return error;
    }
    const auto tunable = std::find_if(table.begin(), table.end(),
                                      [&](const RunnerContent::Tunable& t) { return t.name == entry.name; });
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

std::vector<RunnerTuning::Entry> RunnerTuning::Defaults(const std::vector<RunnerContent::Tunable>& table) {
    std::vector<Entry> out;
    for (const RunnerContent::Tunable& t : table) {
        out.push_back({t.name, t.defaultValue});
    }
    return out;
}

void RunnerTuning::Apply(const std::vector<Entry>& entries, StageManager& manager) {
    for (const Entry& e : entries) {
        if (const Tunable* tunable = Find(e.name)) {
            tunable->apply(e.value, manager);
        }
    }
}

} // namespace pelto
