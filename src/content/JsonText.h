// Reads the JSON text of a content file (a level, the catalogue) without ever throwing: a file the
// library cannot take, or one nested past reason, is refused with a message naming the file.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ws::content {

// Far above anything Tiled writes (a map nests about seven deep, each layer folder adds two), and low
// enough that nothing walking the tree can run out of stack.
inline constexpr int kMaxJsonNesting = 64;

// The parsed text, or nothing with `error` set to "<path>: ..." saying what is wrong and where.
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& path, std::string& error);

}  // namespace ws::content
