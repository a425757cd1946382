#include "Files/Platform/Platform_Services.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Console.h"

// The error window as an SDL message box titled with the window caption;
// headless runs write the text to standard error.
void ShowMessage(const char* text) {
    const char* message = text != nullptr ? text : "";
    dbg_csol.Output("Molvane: %s\n", message);
    const char* title = g_pWindowCaption != nullptr ? g_pWindowCaption : "";
    if (g_fHeadless || g_fNoErrorWindow || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, message, nullptr) != 0)
        std::fprintf(stderr, "%s\n", message);
}

// The shell does not exist yet.
void Terminate() {}
