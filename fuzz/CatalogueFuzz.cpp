// Any bytes as catalogue.json, beside the shipped level files.
#include <cstdint>
#include <string>

#include "content/Catalogue.h"
#include "core/Channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ws::content::ParseCatalogue(text, "fuzz/catalogue.json", WS_LEVELS_DIR);
    ws::ClassWideState::ResetAll();
    return 0;
}
