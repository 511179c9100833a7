/*
 * Reads a table of tuning values from an asset node and checks NAME=VALUE texts against it. The
 * Parse that takes a table runs the simpler one first, then applies the whole-number and range
 * rules that Read put into the table. Both report failure through the returned text and leave
 * `out` as it was. Defaults gives the table in the same Entry form that a parsed setting has.
 */
#include "App/Scenes/TuningTable.h"

#include "Lib/Data/AssetNode.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pelto {

std::vector<TuningTable::Tunable>
TuningTable::Read(const AssetNode& node, const std::vector<std::string>& names, Precision precision) {
    // Unknown keys are looked for before any value is read, so a misspelt key is reported as
    // itself first, not as a missing value.
    for (const std::string& key : node.Keys()) {
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            node[key].Fail("is not a tuning value of the stage");
        }
    }
    std::vector<Tunable> out;
    for (const std::string& name : names) {
        const AssetNode t = node[name];
        Tunable tunable;
        tunable.name = name;
        tunable.whole = t.Has("whole") && t["whole"].Bool();
        // The order matters: the minimum is the lower bound for reading the maximum, and both then
        // bound the default. A minimum of 2 leaves 2 to 1e9 for the maximum.
        tunable.min = t["min"].Double(-1e9, 1e9);
        tunable.max = t["max"].Double(tunable.min, 1e9);
        // The 1e9 limits above fit a 32-bit int, so the casts in this branch cannot overflow.
        if (tunable.whole) {
            tunable.defaultValue =
                t["default"].Int(static_cast<int>(tunable.min), static_cast<int>(tunable.max));
        } else if (precision == Precision::Float) {
            tunable.defaultValue = t["default"].Float(tunable.min, tunable.max);
        } else {
            tunable.defaultValue = t["default"].Double(tunable.min, tunable.max);
        }
        out.push_back(tunable);
    }
    return out;
}

std::string TuningTable::Parse(const std::string& text, const std::vector<std::string>& names, Entry& out) {
    // Splits at the first '='. "speed=1=2" gives the value "1=2", which is refused below because
    // strtod stops after the 1.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return "expected NAME=VALUE";
    }
    const std::string name = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        return "unknown name '" + name + "'";
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number look bad.
    errno = 0;
    // strtod would skip leading blanks; a setting is written without them.
    const bool readable = !value.empty() && !std::isspace(static_cast<unsigned char>(value[0]));
    const double number = readable ? std::strtod(value.c_str(), &end) : NAN;
    // `readable` is tested first because `end` is still null when strtod was skipped. The `end`
    // test refuses trailing text such as "12abc", errno refuses "1e999", and isfinite refuses
    // "inf" and "nan", which strtod accepts.
    if (!readable || errno != 0 || end != value.c_str() + value.size() || !std::isfinite(number)) {
        return "'" + value + "' is not a number";
    }
    out.name = name;
    out.value = number;
    return {};
}

std::string TuningTable::Parse(const std::string& text, const std::vector<std::string>& names,
                               const std::vector<Tunable>& table, Entry& out) {
    // Parsed into a local, so that a value failing a later check never reaches the caller's `out`.
    Entry entry;
    if (std::string error = Parse(text, names, entry); !error.empty()) {
        return error;
    }
    const auto tunable =
        std::find_if(table.begin(), table.end(), [&](const Tunable& t) { return t.name == entry.name; });
    if (tunable == table.end()) {
        return "unknown name '" + entry.name + "'";
    }
    // 2.5 differs from its floor 2 and is refused; -3 and "4.0" pass.
    if (tunable->whole && entry.value != std::floor(entry.value)) {
        return entry.name + " needs a whole number";
    }
    // Both limits are themselves allowed.
    if (entry.value < tunable->min || entry.value > tunable->max) {
        return fmt::format("{} must be from {} to {}", entry.name, tunable->min, tunable->max);
    }
    out = entry;
    return {};
}

std::vector<TuningTable::Entry> TuningTable::Defaults(const std::vector<Tunable>& table) {
    std::vector<Entry> out;
    for (const Tunable& t : table) {
        out.push_back({t.name, t.defaultValue});
    }
    return out;
}

} // namespace pelto
