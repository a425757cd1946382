#include "Files/Function/Function_Tileset.h"

#include <string>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Instance/ZubObject.h"

namespace {

constexpr uint32_t kMembers = ERV_Enumerable | ERV_Configurable | ERV_Writable;

// A tile is listed when its first frame is not 0 and one of its frames
// before the first 0 differs from the tile itself.
void AddAnimatedTiles(ZubObjectBase* frames, const CTileset& set) {
    if (set.frame_count <= 0) return;
    for (int tile = 0; tile < set.tile_count; ++tile) {
        if (set.TileAt(tile, 0) == 0) continue;
        int used = 0;
        bool differs = false;
        while (used < set.frame_count && set.TileAt(tile, used) != 0) differs |= set.TileAt(tile, used++) != tile;
        if (!differs) continue;
        RValue list{};
        CreateArray(&list, 0);
        for (int frame = 0; frame < used; ++frame) AppendReal(list, static_cast<double>(set.TileAt(tile, frame)));
        frames->Add(std::to_string(tile).c_str(), list, kMembers);
        FREE_RValue(&list);
    }
}

}  // namespace

void F_TilesetGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultString(result, Tileset_Name(ZubGetInt32(args, 0)));
}

void F_TilesetGetInfo(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CTileset* set = Tileset_Data(ZubGetInt32(args, 0));
    if (set == nullptr) return;
    FREE_RValue(&result);
    ZubSetInstance(&result);
    ZubObjectBase* s = result.pObj;
    s->Add("width", double(set->GetWidth()), kMembers);
    s->Add("height", double(set->GetHeight()), kMembers);
    s->Add("texture", double(set->texturePageEntry != nullptr ? set->texturePageEntry->texture : set->texture),
           kMembers);
    s->Add("tile_width", double(set->tile_width), kMembers);
    s->Add("tile_height", double(set->tile_height), kMembers);
    s->Add("tile_horizontal_separator", double(set->tile_horizontal_separator), kMembers);
    s->Add("tile_vertical_separator", double(set->tile_vertical_separator), kMembers);
    s->Add("tile_border_x", double(set->tile_border_x), kMembers);
    s->Add("tile_border_y", double(set->tile_border_y), kMembers);
    s->Add("tile_columns", double(set->tile_columns), kMembers);
    s->Add("tile_count", double(set->tile_count), kMembers);
    s->Add("frame_count", double(set->frame_count), kMembers);
    s->Add("frame_length_ms", set->FrameLengthMs(), kMembers);
    RValue frames{};
    ZubSetInstance(&frames);
    AddAnimatedTiles(frames.pObj, *set);
    s->Add("frames", frames, kMembers);
    FREE_RValue(&frames);
    s->Add("sprite_index", double(set->sprite_index), kMembers);
}
