/*
 * Keeps the modes in a list in registration order, which settles both the default and the order of
 * the joined names. Register guards the rule the lookups rely on: names and record tags are
 * non-empty and unique.
 */
#include "Game/Stage/StageModeRegistry.h"

#include <stdexcept>
#include <utility>

namespace pelto {

// All checks come before the push, so a rejected mode leaves the list unchanged.
void StageModeRegistry::Register(StageMode mode) {
    if (mode.name.empty() || mode.recordTag.empty()) {
        throw std::invalid_argument("a stage mode needs a name and a record tag");
    }
    for (const StageMode& m : modes_) {
        if (m.name == mode.name) {
            throw std::invalid_argument("the stage mode '" + mode.name + "' is registered already");
        }
        if (m.recordTag == mode.recordTag) {
            throw std::invalid_argument("the modes '" + m.name + "' and '" + mode.name +
                                        "' cannot share the record '" + mode.recordTag + "'");
        }
    }
    modes_.push_back(std::move(mode));
}

const StageMode* StageModeRegistry::Find(std::string_view name) const {
    for (const StageMode& m : modes_) {
        if (m.name == name) {
            // Points into the vector: a later Register may reallocate it and leave the pointer
            // dangling.
            return &m;
        }
    }
    return nullptr;
}

const StageMode& StageModeRegistry::Default() const {
    for (const StageMode& m : modes_) {
        if (m.play) {
            return m;
        }
    }
    throw std::logic_error("no stage mode can be played");
}

std::string StageModeRegistry::Names(std::string_view separator, bool playable) const {
    std::string out;
    for (const StageMode& m : modes_) {
        if (playable && !m.play) {
            continue;
        }
        // Names are never empty, so a non-empty result means one was already written, even when
        // earlier modes were skipped.
        if (!out.empty()) {
            out += separator;
        }
        out += m.name;
    }
    return out;
}

} // namespace pelto
