#include "Files/Platform/Platform_Services.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "Files/Code/Code_Error.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Console.h"

// A message box through SDL; headless runs write the text to standard error.
void ShowMessage(const char* text) {
    const char* message = text != nullptr ? text : "";
    dbg_csol.Output("%s\n", message);
    if (g_fHeadless || g_fNoErrorWindow || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Molvane", message, nullptr) != 0)
        std::fprintf(stderr, "%s\n", message);
}

// The shell does not exist yet.
void Terminate() {}
