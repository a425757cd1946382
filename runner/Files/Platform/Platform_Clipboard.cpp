// The clipboard built-ins on SDL's clipboard. Without a video subsystem
// (headless runs) the text is kept for the process, so scripts still see
// what they set.
#include <SDL2/SDL.h>

#include <string>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Misc.h"

namespace {

std::string g_processClipboard;

bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool HasText() { return HasVideo() ? SDL_HasClipboardText() == SDL_TRUE : !g_processClipboard.empty(); }

std::string GetText() {
    if (!HasVideo()) return g_processClipboard;
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}

void SetText(const char* text) {
    if (HasVideo() && SDL_SetClipboardText(text) == 0) return;
    g_processClipboard = text;
}

}  // namespace

void F_ClipboardHasText(RValue& result, CInstance*, CInstance*, int, RValue*) {
    FREE_RValue(&result);
    result.val = HasText() ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

void F_ClipboardGetText(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!HasText()) return;
    ZubCreateString(&result, GetText().c_str());
}

void F_ClipboardSetText(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const char* text = ZubGetString(args, 0)) SetText(text);
    FREE_RValue(&result);
    result.val = 0.0;
    result.flags = 0;
    result.kind = VALUE_REAL;
}
