#include "platform/openal/SynthModule.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace ws {

namespace {
std::mutex moduleMutex;
std::string moduleOverride;  // guarded by moduleMutex
}  // namespace

std::string SynthModuleFile() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return (self.parent_path() / ".." / "lib" / "games" / "warpslide" / "warpslide-synth.so").lexically_normal().string();
}

void UseSynthModuleFile(std::string file) {
    std::lock_guard lock(moduleMutex);
    moduleOverride = std::move(file);
}

std::unique_ptr<LiveSynthesizer> MakeLiveSynthesizer(const std::string& soundFont, int sampleRate, std::string& error) {
    std::string file;
    {
        std::lock_guard lock(moduleMutex);
        file = moduleOverride.empty() ? SynthModuleFile() : moduleOverride;
    }
    if (file.empty()) {
        error = "the music synthesizer module could not be found: the program's own path cannot be read";
        return nullptr;
    }
    // An absolute path, so the loader searches nowhere else. Never closed: a synthesizer made from it
    // may be playing on the music thread until the program ends, and loading it again costs nothing.
    void* module = nullptr;
    std::string why;
    {
        std::lock_guard lock(moduleMutex);  // dlerror() belongs to the last dl call
        module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* reason = dlerror();
            why = reason ? reason : "unknown reason";
        }
    }
    if (!module) {
        error = "the music synthesizer module " + file + " could not be loaded (" + why + ")";
        return nullptr;
    }
    auto make = reinterpret_cast<MakeLiveSynthesizerFunction>(dlsym(module, kMakeLiveSynthesizerSymbol));
    if (!make) {
        error = "the music synthesizer module " + file + " has no " + kMakeLiveSynthesizerSymbol;
        return nullptr;
    }
    std::array<char, 512> reason{};
    std::unique_ptr<LiveSynthesizer> synthesizer(make(soundFont.c_str(), sampleRate, reason.data(), reason.size()));
    if (!synthesizer) error = reason.data();
    return synthesizer;
}

}  // namespace ws
