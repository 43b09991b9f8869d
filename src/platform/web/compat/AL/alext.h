// The page's OpenAL ships no alext.h, and it looks extension names up case-sensitively (it knows
// "AL_EXT_float32"), while OpenAL names are case-insensitive. The float format and a lookup that
// ignores case, for the calls the sound backend makes.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <cctype>
#include <cstring>

#ifndef AL_FORMAT_MONO_FLOAT32
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#endif

// ALC_SOFT_pause_device: the page's OpenAL does not offer it, so these are only named.
typedef void (*LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void (*LPALCDEVICERESUMESOFT)(ALCdevice* device);

inline ALboolean PageAlIsExtensionPresent(const ALchar* name) {
    const char* list = reinterpret_cast<const char*>(alGetString(AL_EXTENSIONS));
    if (!list || !name) return AL_FALSE;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; *p;) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        if (static_cast<std::size_t>(end - p) == n) {
            std::size_t i = 0;
            while (i < n && std::tolower(static_cast<unsigned char>(p[i])) == std::tolower(static_cast<unsigned char>(name[i]))) ++i;
            if (i == n) return AL_TRUE;
        }
        p = end;
    }
    return AL_FALSE;
}
#define alIsExtensionPresent PageAlIsExtensionPresent
