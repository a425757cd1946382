#include <SDL2/SDL.h>

#include <cstdlib>

#include "Files/Function/Zarn_Functions.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Console.h"

// Opens http, https and mailto URLs with the system's default application;
// SDL starts xdg-open itself (fork and exec, no shell). Anything else is
// refused, so scripts and mods cannot open files or other handlers.
int OpenURL(const char* url) {
    if (url == nullptr || !IsOpenableURL(url)) {
        dbg_csol.Output("url_open refused \"%s\": only http, https and mailto URLs are opened\n", url != nullptr ? url : "");
        return 0;
    }
    // Without a desktop session there is no default application to ask.
    if (g_fHeadless || (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)) return 0;
    return SDL_OpenURL(url) == 0 ? 1 : 0;
}
