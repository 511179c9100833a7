#pragma once

#include <string>
#include <vector>

namespace pelto {

class AssetNode;

// A stage mode's tuning values as its asset lists them, and the "name=value" settings of them that one
// run may pass on the command line (--tune). Each mode names its values and says which field each
// sets; the reading and checking are the same for all.
class TuningTable {
public:
    // One value of the asset's table: its default and the range a setting must keep to.
    struct Tunable {
        std::string name;
        double defaultValue = 0;
        double min = 0;
        double max = 0;
        bool whole = false;
    };
    // One setting: a name of the table and its value.
    struct Entry {
        std::string name;
        double value = 0;
    };
    // How a fractional default is read: a mode whose fields are floats keeps its defaults at float
    // precision, so a run with defaults and one with the same value set explicitly are the same run.
    enum class Precision { Float, Double };

    // Reads the asset's table: every one of `names` with its range, whole flag and default, in that
    // order. A key that is not among the names, or a missing or wrong field, fails the node.
    static std::vector<Tunable> Read(const AssetNode& node, const std::vector<std::string>& names,
                                     Precision precision);

    // Reads "name=value" with a name among `names` and a number. Empty on success; else why the text
    // is not a setting (no '=', unknown name, not a number).
    static std::string Parse(const std::string& text, const std::vector<std::string>& names, Entry& out);
    // The same, and checks the value against the table's range for the name (out of range, a
    // fraction where a whole number is needed).
    static std::string Parse(const std::string& text, const std::vector<std::string>& names,
                             const std::vector<Tunable>& table, Entry& out);

    // The table's defaults as entries, in the table's order.
    static std::vector<Entry> Defaults(const std::vector<Tunable>& table);
};

} // namespace pelto
