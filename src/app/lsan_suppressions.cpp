// Compiled into sanitizer builds only (TAXI_SANITIZE). The window's system libraries leave allocations
// behind at exit that are theirs to free, and LeakSanitizer would fail every clean exit of the GUI on them:
// libdbus's connection buffer (suppressed by name), and the Mesa DRI driver's (below).
#include <cstring>
#include <dlfcn.h>
#include <link.h>

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// A clean exit stays quiet; a real leak is still reported in full.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

// Mesa unloads its DRI driver when the display closes, before the leak check: what the driver still
// holds then looks leaked, and its frames can no longer be named. Kept mapped until exit, the driver's
// own data still reaches them. Every other library closes as usual.
extern "C" int dlclose(void* handle) {
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && std::strstr(map->l_name, "_dri.so"))
        return 0;
    return next(handle);
}
