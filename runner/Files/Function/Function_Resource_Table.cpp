// The resource built-ins in their registration order. Families not written
// yet are entered in their place as they arrive.
#include <iterator>

#include "Files/Code/VM_Exec.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Sprite_Mask.h"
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
    {"sprite_get_bbox_mode", F_SpriteGetBboxMode, 1, true},
    {"sprite_get_bbox_left", F_SpriteGetBboxLeft, 1, true},
    {"sprite_get_bbox_right", F_SpriteGetBboxRight, 1, true},
    {"sprite_get_bbox_top", F_SpriteGetBboxTop, 1, true},
    {"sprite_get_bbox_bottom", F_SpriteGetBboxBottom, 1, true},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9, true},
    {"sprite_set_offset", F_SpriteSetOffset, 3, true},
    {"sprite_set_bbox_mode", F_SpriteSetBboxMode, 2, true},
    {"sprite_set_bbox", F_SpriteSetBbox, 5, true},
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
};

}  // namespace

void InitResourceFunctions() { RegisterBuiltins(kResourceRows, std::size(kResourceRows)); }
