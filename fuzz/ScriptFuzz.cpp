// Any bytes as a runner script.
#include <cstdint>
#include <string>

#include "app/Script.h"

// Parses the input without running it and ignores the outcome, so a refused script counts as a
// normal run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ws::app::Script script;
    std::string error;
    ws::app::ParseScript(text, "fuzz.txt", script, error);
    return 0;
}
