// Files written whole or not at all: every write is checked through its close and synced, a failure
// removes what was partly written, and the reason comes back in words for a message naming the file.
#pragma once

#include <string>
#include <string_view>

namespace ws {

// Creates `path` new, holding `bytes`: never through a symbolic link and never over anything that is
// already there under that name. False, with `error` set ("the file already exists", "No space left on
// device", ...), when the whole file is not on the disk; nothing is left behind then.
bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& error);

// Puts `bytes` in place of whatever `path` held: written beside it under a temporary name, synced, then
// renamed over it, so a reader finds either the old file or the whole new one. False, with `error` set,
// when that fails; the old file is then left as it was and the temporary one removed. A name that is a
// symbolic link, a device or a pipe is written through instead.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace ws
