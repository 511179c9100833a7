/*
 * Keeps one process-wide list of named start-up hooks and runs them against an engine. The name is
 * the key: it decides whether a registration is accepted, which hook is removed and how a failure
 * is logged.
 */
#include "Engine/Core/EngineStartup.h"

#include "Engine/Core/FailurePolicy.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace pelto {

namespace {

struct Entry {
    std::string name;
    EngineStartup::Hook hook;
};

// Reached through a function so static initialisers in other files can register safely.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

bool EngineStartup::Register(const std::string& name, Hook hook) {
    // Calling an empty std::function would throw only once an engine starts; refusing it here
    // reports the name at registration.
    if (!hook) {
        throw std::invalid_argument("EngineStartup::Register: the hook \"" + name + "\" is empty");
    }
    auto& entries = Entries();
    // The first registration wins and keeps its place in the order.
    if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; })) {
        return false;
    }
    entries.push_back({name, std::move(hook)});
    return true;
}

bool EngineStartup::Unregister(const std::string& name) {
    return std::erase_if(Entries(), [&](const Entry& e) { return e.name == name; }) > 0;
}

std::vector<std::string> EngineStartup::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) {
        names.push_back(e.name);
    }
    return names;
}

void EngineStartup::RunAll(Engine& engine) {
    // A copy: a hook may register or remove hooks.
    const std::vector<Entry> entries = Entries();
    // A hook added during this loop waits for the next RunAll, and one removed during it still
    // runs here.
    for (const Entry& e : entries) {
        FailurePolicy::Run([&] { e.hook(engine); },
                           [&](const char* reason) {
                               return fmt::format("start-up hook \"{}\" failed: {}", e.name, reason);
                           });
    }
}

} // namespace pelto
