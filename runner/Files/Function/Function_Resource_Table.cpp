// The resource built-ins in their registration order. Families not written
// yet are entered in their place as they arrive.
#include <iterator>

#include "Files/Code/VM_Exec.h"
#include "Files/Function/Function_FontScript.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Object.h"
#include "Files/Function/Function_Path.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_RoomInfo.h"
#include "Files/Function/Function_Sprite_Mask.h"
#include "Files/Function/Function_Tags.h"
#include "Files/Function/Function_TextureGroup.h"
#include "Files/Function/Function_TimeLine.h"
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
    {"sprite_set_cache_size", F_SpriteSetCacheSize, 2, true},
    {"sprite_set_cache_size_ext", F_SpriteSetCacheSize, 3, true},
    {"font_set_cache_size", F_SpriteSetCacheSize, 2, true},
    {"sprite_get_tpe", F_SpriteGetTpe, 2, true},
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
    {"font_exists", F_FontExists, 1, true},
    {"font_get_name", F_FontGetName, 1, true},
    {"font_get_fontname", F_FontGetFontName, 1, true},
    {"font_get_size", F_FontGetSize, 1, true},
    {"font_get_bold", F_FontGetBold, 1, true},
    {"font_get_italic", F_FontGetItalic, 1, true},
    {"font_get_first", F_FontGetFirst, 1, true},
    {"font_get_last", F_FontGetLast, 1, true},
    {"font_add_enable_aa", F_FontAddEnableAA, 1, true},
    {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0, true},
    {"font_add", F_FontAdd, 6, true},
    {"font_add_sprite", F_FontAddSprite, 4, true},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4, true},
    {"font_replace_sprite", F_FontReplaceSprite, 5, true},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, true},
    {"font_delete", F_FontDelete, 1, true},
    {"script_exists", F_ScriptExists, 1, true},
    {"script_get_name", F_ScriptGetName, 1, true},
    {"script_execute", F_ScriptExecute, -1, false},
    {"script_execute_ext", F_ScriptExecuteExt, -1, false},
    {"path_exists", F_PathExists, 1, true},
    {"path_get_name", F_PathGetName, 1, true},
    {"path_get_length", F_PathGetLength, 1, true},
    {"path_get_kind", F_PathGetKind, 1, true},
    {"path_get_closed", F_PathGetClosed, 1, true},
    {"path_get_precision", F_PathGetPrecision, 1, true},
    {"path_get_number", F_PathGetNumber, 1, true},
    {"path_get_point_x", F_PathGetPointX, 2, true},
    {"path_get_point_y", F_PathGetPointY, 2, true},
    {"path_get_point_speed", F_PathGetPointSpeed, 2, true},
    {"path_get_x", F_PathGetX, 2, true},
    {"path_get_y", F_PathGetY, 2, true},
    {"path_get_speed", F_PathGetSpeed, 2, true},
    {"path_set_kind", F_PathSetKind, 2, true},
    {"path_set_closed", F_PathSetClosed, 2, true},
    {"path_set_precision", F_PathSetPrecision, 2, true},
    {"path_add", F_PathAdd, 0, true},
    {"path_duplicate", F_PathDuplicate, 1, true},
    {"path_assign", F_PathAssign, 2, true},
    {"path_append", F_PathAppend, 2, true},
    {"path_delete", F_PathDelete, 1, true},
    {"path_add_point", F_PathAddPoint, 4, true},
    {"path_insert_point", F_PathInsertPoint, 5, true},
    {"path_change_point", F_PathChangePoint, 5, true},
    {"path_delete_point", F_PathDeletePoint, 2, true},
    {"path_clear_points", F_PathClearPoints, 1, true},
    {"path_reverse", F_PathReverse, 1, true},
    {"path_mirror", F_PathMirror, 1, true},
    {"path_flip", F_PathFlip, 1, true},
    {"path_rotate", F_PathRotate, 2, true},
    {"path_rescale", F_PathRescale, 3, true},
    {"path_shift", F_PathShift, 3, true},
    {"timeline_exists", F_TimelineExists, 1, true},
    {"timeline_get_name", F_TimelineGetName, 1, true},
    {"timeline_add", F_TimelineAdd, 0, true},
    {"timeline_delete", F_TimelineDelete, 1, true},
    {"timeline_moment_clear", F_TimelineMomentClear, 2, true},
    {"timeline_clear", F_TimelineClear, 1, true},
    {"timeline_moment_add_script", F_TimelineMomentAddScript, 3, true},
    {"timeline_size", F_TimelineSize, 1, true},
    {"timeline_max_moment", F_TimelineMaxMoment, 1, true},
    {"object_exists", F_ObjectExists, 1, true},
    {"object_get_name", F_ObjectGetName, 1, true},
    {"object_get_sprite", F_ObjectGetSprite, 1, true},
    {"object_get_solid", F_ObjectGetSolid, 1, true},
    {"object_get_visible", F_ObjectGetVisible, 1, true},
    {"object_get_persistent", F_ObjectGetPersistent, 1, true},
    {"object_get_mask", F_ObjectGetMask, 1, true},
    {"object_get_parent", F_ObjectGetParent, 1, true},
    {"object_get_physics", F_ObjectGetPhysics, 1, true},
    {"object_is_ancestor", F_ObjectIsAncestor, 2, true},
    {"object_set_sprite", F_ObjectSetSprite, 2, true},
    {"object_set_solid", F_ObjectSetSolid, 2, true},
    {"object_set_visible", F_ObjectSetVisible, 2, true},
    {"object_set_persistent", F_ObjectSetPersistent, 2, true},
    {"object_set_mask", F_ObjectSetMask, 2, true},
    {"room_exists", F_RoomExists, 1, true},
    {"room_get_name", F_RoomGetName, 1, true},
    {"room_get_info", F_RoomGetInfo, 1, true},
    {"room_set_width", F_RoomSetWidth, 2, true},
    {"room_set_height", F_RoomSetHeight, 2, true},
    {"room_set_persistent", F_RoomSetPersistent, 2, true},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, true},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, true},
    {"room_set_viewport", F_RoomSetViewport, 7, true},
    {"room_get_viewport", F_RoomGetViewport, 2, true},
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2, true},
    {"room_add", F_RoomAdd, 0, true},
    {"room_duplicate", F_RoomDuplicate, 1, true},
    {"room_assign", F_RoomAssign, 2, true},
    {"room_instance_add", F_RoomInstanceAdd, 4, true},
    {"room_instance_clear", F_RoomInstanceClear, 1, true},
    {"room_get_camera", F_RoomGetCamera, 2, true},
    {"room_set_camera", F_RoomSetCamera, 3, true},
    {"asset_get_index", F_AssetGetIndex, 1, true},
    {"asset_get_type", F_AssetGetType, 1, true},
    {"asset_get_ids", F_AssetGetIds, 1, true},
    {"tag_get_asset_ids", F_TagGetAssetIds, 2, true},
    {"tag_get_assets", F_TagGetAssets, 1, true},
    {"asset_get_tags", F_AssetGetTags, 1, true},
    {"asset_add_tags", F_AssetAddTags, 2, true},
    {"asset_remove_tags", F_AssetRemoveTags, 2, true},
    {"asset_has_tags", F_AssetHasTags, 2, true},
    {"asset_has_any_tag", F_AssetHasAnyTag, 2, true},
    {"asset_clear_tags", F_AssetClearTags, 1, true},
};

}  // namespace

void InitResourceFunctions() { RegisterBuiltins(kResourceRows, std::size(kResourceRows)); }
