// Any bytes as the save file: opened the way the game opens it, read, written once and closed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/sqlite/SqliteStore.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        // In memory where there is such a folder: every write of the store is synced.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string name = (base / "warpslide-fuzz-save-XXXXXX").string();
        if (!mkdtemp(name.data())) std::abort();
        return std::filesystem::path(name);
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = Folder();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    const std::string path = (folder / "save.db").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ws::Log log;
    log.SetEchoToStderr(false);
    {
        const auto store = ws::OpenSaveStore(path, log);
        store->All();
        const int32_t level = store->GetInt("maxUnlockedLevel", 0);
        store->SetInt("currentLevel", level);
    }
    return 0;
}
