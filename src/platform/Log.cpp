#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ws {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

Log::Log() { line_.text.reserve(256); }

// A line is written into the one kept for the purpose, so writing it allocates nothing unless it is
// longer than any before or someone listens; a line a sink writes while another goes round gets its own.
void Log::Write(LogLevel level, std::string_view text) {
    LogLine own;
    LogLine& line = writing_ ? own : line_;
    line.level = level;
    line.text.assign(text);
    if (echo_) std::fprintf(stderr, "[%s] %s\n", ToString(level), line.text.c_str());
    if (sinks_.empty()) return;
    const bool outer = !writing_;
    writing_ = true;
    // The copy keeps a sink alive while it removes itself; a sink removed by an earlier one is skipped.
    const auto sinks = sinks_;
    for (const auto& [id, sink] : sinks) {
        const bool stillThere = std::any_of(sinks_.begin(), sinks_.end(), [id = id](const auto& e) { return e.first == id; });
        if (stillThere) sink(line);
    }
    if (outer) writing_ = false;
}

int Log::AddSink(Sink sink) {
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture(Log& log) : log_(log), id_(log.AddSink([this](const LogLine& l) { lines_.push_back(l); })) {}

LogCapture::~LogCapture() { log_.RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

std::vector<LogLine> LogCapture::Take() { return std::exchange(lines_, {}); }

}  // namespace ws
