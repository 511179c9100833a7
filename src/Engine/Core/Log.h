#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The engine's log. Lines go to every sink; the default sink writes to stderr at the configured level
// and up. Thread-safe, since the network-time worker logs too. Sinks are called outside the log's lock,
// so a sink may log (its line reaches the sinks too, a few levels deep) or add and remove sinks; once
// RemoveSink returns, that sink is not called again.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;
    using SinkId = int;

    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    template <class... Args>
    static void Infof(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warningf(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);

    // Lowest level the stderr sink prints (default Info; Warning while tests capture).
    static void SetConsoleLevel(LogLevel level);
    static LogLevel ConsoleLevel();
};

// Collects every line written while it lives; tests read what was logged through it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages(LogLevel level) const;
    int Count(LogLevel level) const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    Log::SinkId id_;
};

} // namespace pelto
