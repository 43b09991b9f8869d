// The game's log: information, warning and error lines, to stderr by default and capturable by tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);  // "info", "warning", "error"

struct LogLine {
    LogLevel level;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    Log();

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Lines go to stderr as "[level] text" unless turned off (tests and quiet runs).
    void SetEchoToStderr(bool echo) { echo_ = echo; }
    int AddSink(Sink sink);
    void RemoveSink(int id);

private:
    bool echo_ = true;
    bool writing_ = false;  // a sink is hearing `line_`
    LogLine line_;          // the line going round, written over by the next; its room is kept
    int nextId_ = 1;
    std::vector<std::pair<int, Sink>> sinks_;
};

// Collects every line written while it lives.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    std::vector<LogLine> Take();  // the lines so far, leaving the capture empty

private:
    Log& log_;
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace ws
