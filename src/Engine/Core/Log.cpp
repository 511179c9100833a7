#include "Engine/Core/Log.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>

namespace pelto {

namespace {

// A sink with the number of its calls under way, so removing it can wait for them to end.
struct SinkSlot {
    Log::Sink sink;
    int calls = 0;
    std::atomic<bool> removed{false};
};

struct SinkEntry {
    Log::SinkId id;
    std::shared_ptr<SinkSlot> slot;
};

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& SinkCallsEnded() {
    static std::condition_variable ended;
    return ended;
}

std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

std::atomic<LogLevel> consoleLevel{LogLevel::Info};
Log::SinkId nextSinkId = 1;

// The sinks this thread is calling now, innermost last: a sink may log, or remove itself.
thread_local std::vector<const SinkSlot*> callingHere;

// A sink that logs gets its own line too; past this depth lines only reach stderr, so a sink that
// always logs cannot recurse without end.
constexpr size_t kMaxSinkDepth = 4;

// Ends the calls of slots[from, to), made or given up.
void Release(const std::vector<std::shared_ptr<SinkSlot>>& slots, size_t from, size_t to) {
    std::lock_guard lock(SinkMutex());
    for (size_t i = from; i < to; ++i) {
        --slots[i]->calls;
    }
    SinkCallsEnded().notify_all();
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogEntry entry{level, std::string(message)};
    // The sinks are called outside the lock, so one may log or add and remove sinks itself.
    std::vector<std::shared_ptr<SinkSlot>> slots;
    {
        std::lock_guard lock(SinkMutex());
        if (level >= consoleLevel.load()) {
            std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.message.c_str());
        }
        if (callingHere.size() >= kMaxSinkDepth) {
            return;
        }
        slots.reserve(Sinks().size());
        for (const auto& e : Sinks()) {
            ++e.slot->calls;
            slots.push_back(e.slot);
        }
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        SinkSlot& slot = *slots[i];
        if (slot.removed.load()) {
            Release(slots, i, i + 1);
            continue;
        }
        callingHere.push_back(&slot);
        try {
            slot.sink(entry);
        } catch (...) {
            // The throw goes on to the writer, as it always did, without leaving a remover waiting.
            callingHere.pop_back();
            Release(slots, i, slots.size());
            throw;
        }
        callingHere.pop_back();
        Release(slots, i, i + 1);
    }
}

Log::SinkId Log::AddSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    SinkId id = nextSinkId++;
    auto slot = std::make_shared<SinkSlot>();
    slot->sink = std::move(sink);
    Sinks().push_back({id, std::move(slot)});
    return id;
}

void Log::RemoveSink(SinkId id) {
    std::unique_lock lock(SinkMutex());
    auto& sinks = Sinks();
    auto it = std::find_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; });
    if (it == sinks.end()) {
        return;
    }
    std::shared_ptr<SinkSlot> slot = it->slot;
    sinks.erase(it);
    slot->removed = true;
    // Once this returns the sink is never called again: calls under way on other threads end first
    // (calls on this thread, when a sink removes itself, cannot be waited for and need not be).
    const auto here = static_cast<int>(std::count(callingHere.begin(), callingHere.end(), slot.get()));
    SinkCallsEnded().wait(lock, [&] { return slot->calls <= here; });
}

void Log::SetConsoleLevel(LogLevel level) {
    consoleLevel = level;
}

LogLevel Log::ConsoleLevel() {
    return consoleLevel.load();
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.level == level) {
            out.push_back(e.message);
        }
    }
    return out;
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(Messages(level).size());
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace pelto
