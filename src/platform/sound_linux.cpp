// Keeps the sound libraries quiet while OpenAL looks for a device.
#include "platform/platform.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

// libasound's error handler type and its setter, snd_lib_error_set_handler.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int err, const char* fmt, ...);
typedef int (*AlsaSetErrorHandler)(AlsaErrorHandler handler);

void SayNothing(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft loads libasound by itself when it probes ALSA. Loading it here
// first gives both the same instance, so the handler set here is the one its
// errors go through. Without libasound there is nothing to quiet.
AlsaSetErrorHandler AlsaHandlerSetter() {
    static void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    static AlsaSetErrorHandler setter =
        library ? (AlsaSetErrorHandler)dlsym(library, "snd_lib_error_set_handler") : nullptr;
    return setter;
}

}  // namespace

void plat_QuietSoundProbe(bool quiet) {
    // OpenAL Soft reads its log level once, at its first call; 0 logs nothing.
    if (quiet) setenv("ALSOFT_LOGLEVEL", "0", 0);
    // A null handler puts back ALSA's own, which prints.
    if (AlsaSetErrorHandler setter = AlsaHandlerSetter()) setter(quiet ? SayNothing : nullptr);
}
