/*
 * Links tuning names, given on the command line or in the content's table, to fields of a
 * StageManager. One table pairs each name with a setter: Names() and both Parse forms take their
 * names from it, and Apply runs the matching setter for each entry. A row added there is therefore
 * both readable and settable.
 */
#include "App/Scenes/RunnerTuning.h"

#include "Game/Runner/StageManager.h"

namespace pelto {

namespace {

struct Tunable {
    const char* name;
    // The table's lambdas capture nothing, so they convert to this plain function pointer. Each
    // one narrows the double to its field's type; for playerMaxHP the cast drops the fraction, so
    // 3.7 becomes 3.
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

// Exact, case-sensitive match; null for an unknown name. The pointer refers to the static table,
// so it stays valid.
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
    return TuningTable::Parse(text, Names(), out);
}

std::string RunnerTuning::Parse(const std::string& text, Entry& out,
                                const std::vector<RunnerContent::Tunable>& table) {
    return TuningTable::Parse(text, Names(), table, out);
}

std::vector<RunnerTuning::Entry> RunnerTuning::Defaults(const std::vector<RunnerContent::Tunable>& table) {
    return TuningTable::Defaults(table);
}

void RunnerTuning::Apply(const std::vector<Entry>& entries, StageManager& manager) {
    for (const Entry& e : entries) {
        // An entry whose name has no row is skipped without an error.
        if (const Tunable* tunable = Find(e.name)) {
            tunable->apply(e.value, manager);
        }
    }
}

} // namespace pelto
