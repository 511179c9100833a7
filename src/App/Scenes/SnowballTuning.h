#pragma once

#include "App/Scenes/SnowballContent.h"

#include <string>
#include <vector>

namespace pelto {

class GameManager;
class RoadManager;
class SnowBall;

// The snowball stage's tuning values that one run may set from the command line (--tune
// name=value): for trying a change out, and for runs that need the stage set up a particular way.
class SnowballTuning {
public:
    using Entry = TuningTable::Entry;

    // The names that can be set, in the order the usage lists them: the stage's fields that a
    // tuning value reaches. The asset's tuning table gives each its default and range.
    static const std::vector<std::string>& Names();

    // Reads "name=value" with a known name and a number. Empty on success; else why the text is not
    // a setting (no '=', unknown name, not a number).
    static std::string Parse(const std::string& text, Entry& out);
    // The same, and checks the value against the table's range for the name (out of range, a
    // fraction where a whole number is needed).
    static std::string Parse(const std::string& text, Entry& out,
                             const std::vector<SnowballContent::Tunable>& table);

    // Sets the values on the stage's components, in order (a later setting of a name wins). Call it
    // while the scene is being built, before the components wake.
    static void Apply(const std::vector<Entry>& entries, GameManager& gameManager, SnowBall& snowBall,
                      RoadManager& roadManager);
    // The table's defaults as entries, in the table's order.
    static std::vector<Entry> Defaults(const std::vector<SnowballContent::Tunable>& table);
};

} // namespace pelto
