#pragma once

#include "App/Scenes/RunnerContent.h"

#include <string>
#include <vector>

namespace pelto {

class StageManager;

// The runner stage's tuning values that one run may set from the command line (--tune name=value).
// Each is a field of the stage's controller; the asset's tuning table gives its default and range.
class RunnerTuning {
public:
    using Entry = TuningTable::Entry;

    // The names that can be set, in the order the usage lists them.
    static const std::vector<std::string>& Names();

    // Reads "name=value" with a known name and a number. Empty on success; else why not.
    static std::string Parse(const std::string& text, Entry& out);
    // The same, and checks the value against the table's range (and wholeness) for the name.
    static std::string Parse(const std::string& text, Entry& out,
                             const std::vector<RunnerContent::Tunable>& table);

    // Sets the values on the controller, in order (a later setting of a name wins). Call it while the
    // scene is being built, before the controller starts.
    static void Apply(const std::vector<Entry>& entries, StageManager& manager);
    // The table's defaults as entries, in the table's order.
    static std::vector<Entry> Defaults(const std::vector<RunnerContent::Tunable>& table);
};

} // namespace pelto
