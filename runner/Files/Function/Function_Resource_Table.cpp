// The resource built-ins in their registration order. Families not written
// yet are entered in their place as they arrive.
#include <iterator>

#include "Files/Code/VM_Exec.h"
#include "Files/Function/Function_LayerFX.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_TextureGroup.h"
#include "Files/Runner/Runner_Register.h"

namespace {

// Room background colours are not kept: the call answers 0.
void F_RoomSetBackgroundColour(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result.kind = VALUE_REAL;
    result.val = 0.0;
}

const BuiltinRow kResourceRows[] = {
    {"texture_is_ready", F_TextureIsReady, 1, true},
    {"texture_prefetch", F_TexturePrefetch, 1, true},
    {"texture_flush", F_TextureFlush, 1, true},
    {"texturegroup_get_textures", F_TexturegroupGetTextures, 1, true},
    {"texturegroup_get_sprites", F_TexturegroupGetSprites, 1, true},
    {"texturegroup_get_fonts", F_TexturegroupGetFonts, 1, true},
    {"texturegroup_get_tilesets", F_TexturegroupGetTilesets, 1, true},
    {"texturegroup_get_names", F_TexturegroupGetNames, 0, true},
    {"texturegroup_load", F_TexturegroupLoad, -1, true},
    {"texturegroup_unload", F_TexturegroupUnload, 1, true},
    {"texturegroup_get_status", F_TexturegroupGetStatus, 1, true},
    {"texturegroup_set_mode", F_TexturegroupSetMode, -1, true},
    {"texturegroup_exists", F_TexturegroupExists, 1, true},
    {"texture_debug_messages", F_TextureDebugMessages, 1, true},
    {"script_execute", F_ScriptExecute, -1, false},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, true},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, true},
    {"fx_create", F_FXCreate, 1, true},
    {"fx_get_name", F_FXGetName, 1, true},
    {"fx_get_parameter_names", F_FXGetParameterNames, 1, true},
    {"fx_get_parameter", F_FXGetParameter, 2, true},
    {"fx_get_parameters", F_FXGetParameters, 1, true},
    {"fx_get_single_layer", F_FXGetSingleLayer, 1, true},
    {"fx_set_parameter", F_FXSetParameter, -1, true},
    {"fx_set_parameters", F_FXSetParameters, 2, true},
    {"fx_set_single_layer", F_FXSetSingleLayer, 2, true},
    {"layer_set_fx", F_LayerSetFX, 2, true},
    {"layer_get_fx", F_LayerGetFX, 1, true},
    {"layer_clear_fx", F_LayerClearFX, 1, true},
    {"layer_enable_fx", F_LayerEnableFX, 2, true},
    {"layer_fx_is_enabled", F_LayerFXIsEnabled, 1, true},
};

}  // namespace

void InitResourceFunctions() { RegisterBuiltins(kResourceRows, std::size(kResourceRows)); }
