/*
 * Connects tuning names to the stage fields they set. One table pairs each name with a small
 * setter; Names lists its names for parsing, and Apply looks each entry up in it and runs the
 * setter. Reading text, checking ranges and listing defaults are passed on to TuningTable, so a
 * new tuning value needs a row here and one in the content's table.
 */
#include "App/Scenes/SnowballTuning.h"

#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"

namespace pelto {

namespace {

// Which field each tuning value sets; the asset's table gives its default and range.
struct Tunable {
    const char* name;
    // Values arrive as double and each setter converts to its field's type. The setters capture
    // nothing, which lets them be plain function pointers.
    void (*apply)(double value, GameManager& game, SnowBall& ball, RoadManager& road);
};

// Row order is the order Names reports. roadCount is cut to a whole number, so 3.7 would become 3;
// the Parse that takes a table turns such a fraction away beforehand.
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

// The match is exact, including case; null means no row has that name.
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
    return TuningTable::Parse(text, Names(), out);
}

std::string SnowballTuning::Parse(const std::string& text, Entry& out,
                                  const std::vector<SnowballContent::Tunable>& table) {
    return TuningTable::Parse(text, Names(), table, out);
}

std::vector<SnowballTuning::Entry>
SnowballTuning::Defaults(const std::vector<SnowballContent::Tunable>& table) {
    return TuningTable::Defaults(table);
}

// Entries whose name has no row are passed over. Putting the defaults first and a run's own
// settings after them lets the settings win.
void SnowballTuning::Apply(const std::vector<Entry>& entries, GameManager& gameManager, SnowBall& snowBall,
                           RoadManager& roadManager) {
    for (const Entry& e : entries) {
        if (const Tunable* tunable = Find(e.name)) {
            tunable->apply(e.value, gameManager, snowBall, roadManager);
        }
    }
}

} // namespace pelto
