#include "Engine/Core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace pelto {

namespace {

struct SinkEntry {
    Log::SinkId id;
    Log::Sink sink;
};

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

std::atomic<LogLevel> consoleLevel{LogLevel::Info};
Log::SinkId nextSinkId = 1;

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
    std::lock_guard lock(SinkMutex());
    if (level >= consoleLevel.load()) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.message.c_str());
    }
    for (const auto& s : Sinks()) {
        s.sink(entry);
    }
}

Log::SinkId Log::AddSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    SinkId id = nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(SinkId id) {
    std::lock_guard lock(SinkMutex());
    auto& sinks = Sinks();
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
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
