/*
 * Loads the graphics and D-Bus libraries once with RTLD_NODELETE, which keeps them mapped for the
 * life of the process whoever closes them later; without the sanitizer the function body is empty.
 */
#include "desktop/DriverPins.h"

#if defined(__SANITIZE_ADDRESS__)
#define RH_PIN_DRIVERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RH_PIN_DRIVERS 1
#endif
#endif

#ifdef RH_PIN_DRIVERS
#include <dlfcn.h>

#include <filesystem>
#include <string>
#endif

namespace rh::gfx {

void pinGraphicsDrivers() {
#ifdef RH_PIN_DRIVERS
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    const char* libraries[] = {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libgbm.so.1",
                               "libEGL.so.1",      "libGLX.so.0",      "libGL.so.1",    "libdbus-1.so.3"};
    for (const char* lib : libraries) dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    // The Mesa driver itself sits beside the libraries, in their dri folder.
    Dl_info info{};
    // RTLD_NOLOAD yields a handle only if the library is already in the process, and dladdr then
    // tells its path, from which the dri folder follows.
    if (void* egl = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NOLOAD); egl && dladdr(dlsym(egl, "__egl_Main"), &info) && info.dli_fname) {
        const std::filesystem::path dri = std::filesystem::path(info.dli_fname).parent_path() / "dri";
        // The error code turns a missing folder into an empty loop instead of an exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dri, ec))
            if (entry.path().filename() == "swrast_dri.so" || entry.path().filename() == "kms_swrast_dri.so")
                dlopen(entry.path().c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
#endif
}

}  // namespace rh::gfx
