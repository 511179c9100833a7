/*
 * Holds the process-wide asset map; Put, Unregister and Clear all reach it through Store.
 */
#include "Engine/Resources/Resources.h"

#include <stdexcept>

namespace pelto {

std::map<std::string, Resources::Entry>& Resources::Store() {
    // Built on first use, so registering during static initialisation works.
    static std::map<std::string, Entry> store;
    return store;
}

void Resources::Put(const std::string& path, std::type_index type, std::shared_ptr<void> asset) {
    if (path.empty()) {
        throw std::invalid_argument("a resource needs a path");
    }
    if (!asset) {
        throw std::invalid_argument("no asset given for the resource \"" + path + "\"");
    }
    // Entry has no default constructor, which rules out operator[].
    Store().insert_or_assign(Key(path), Entry{type, std::move(asset)});
}

std::string Resources::Key(const std::string& path) {
    static const std::string shouted = "Sounds/VOICE/";
    // "Sounds/VOICE/hit" becomes "Sounds/Voice/hit"; the match is on the prefix alone.
    if (path.starts_with(shouted)) {
        return "Sounds/Voice/" + path.substr(shouted.size());
    }
    return path;
}

bool Resources::Unregister(const std::string& path) {
    return Store().erase(Key(path)) > 0;
}

void Resources::Clear() {
    Store().clear();
}

} // namespace pelto
