// Font, script and cache-size built-ins, and script_execute_ext.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

#define FONT_SCRIPT_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
FONT_SCRIPT_BUILTIN(F_FontExists);
FONT_SCRIPT_BUILTIN(F_FontGetName);
FONT_SCRIPT_BUILTIN(F_FontGetFontName);
FONT_SCRIPT_BUILTIN(F_FontGetSize);
FONT_SCRIPT_BUILTIN(F_FontGetBold);
FONT_SCRIPT_BUILTIN(F_FontGetItalic);
FONT_SCRIPT_BUILTIN(F_FontGetFirst);
FONT_SCRIPT_BUILTIN(F_FontGetLast);
FONT_SCRIPT_BUILTIN(F_FontAddEnableAA);
FONT_SCRIPT_BUILTIN(F_FontAddGetEnableAA);
FONT_SCRIPT_BUILTIN(F_FontAdd);
FONT_SCRIPT_BUILTIN(F_FontAddSprite);
FONT_SCRIPT_BUILTIN(F_FontAddSpriteExt);
FONT_SCRIPT_BUILTIN(F_FontReplaceSprite);
FONT_SCRIPT_BUILTIN(F_FontReplaceSpriteExt);
FONT_SCRIPT_BUILTIN(F_FontDelete);
FONT_SCRIPT_BUILTIN(F_ScriptExists);
FONT_SCRIPT_BUILTIN(F_ScriptGetName);
FONT_SCRIPT_BUILTIN(F_ScriptExecuteExt);
FONT_SCRIPT_BUILTIN(F_SpriteSetCacheSize);
FONT_SCRIPT_BUILTIN(F_SpriteGetTpe);
#undef FONT_SCRIPT_BUILTIN
