#include "content/JsonText.h"

#include <cstddef>

namespace ws::content {

namespace {

// The line on which arrays and objects first nest deeper than the limit, or 0 when they never do.
// Strings are skipped, brackets inside them are text.
int LineTooDeep(const std::string& text) {
    int depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonNesting) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& path, std::string& error) {
    if (const int line = LineTooDeep(text)) {
        error = path + ": line " + std::to_string(line) + ": lists and objects nest more than " + std::to_string(kMaxJsonNesting) +
                " deep; no level or catalogue needs that";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax fault, and also a number no double can hold
        error = path + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
}

}  // namespace ws::content
