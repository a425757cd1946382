#include "Files/Function/Function_TextureGroup.h"

#include <algorithm>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"

namespace {

using Args = RValue*;

constexpr uint32_t kSpriteRef = 0x1000001;
constexpr uint32_t kFontRef = 0x1000006;
constexpr uint32_t kTilesetRef = 0x100000D;

void SetReal(RValue& result, double value)
{
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.val = value;
}

void SetBool(RValue& result, bool value)
{
    FREE_RValue(&result);
    result.kind = VALUE_BOOL;
    result.val = value ? 1.0 : 0.0;
}

bool IsString(const RValue& value) { return (value.kind & MASK_KIND_RVALUE) == VALUE_STRING; }

// The group named by the first argument when it is a text, else -1.
int GroupOfArgument(int argc, Args args, const char** name)
{
    *name = nullptr;
    if (argc < 1 || !IsString(args[0])) return -1;
    *name = ZubGetString(args, 0);
    int index = -1;
    return TextureGroupInfo_Find(*name, &index) ? index : -1;
}

void NewArray(RValue& result)
{
    FREE_RValue(&result);
    CreateArray(&result, 0);
    result.pArray->m_Owner = g_CurrentArrayOwner;
}

void AddPointer(RValue& array, int64_t value)
{
    RValue element{};
    element.kind = VALUE_PTR;
    element.v64 = value;
    AddRValueToArray(&array, &element);
}

void AddReference(RValue& array, uint32_t tag, int32_t index)
{
    RValue element{};
    element.kind = VALUE_REF;
    element.v64 = int64_t(uint64_t(tag) << 32 | uint32_t(index));
    AddRValueToArray(&array, &element);
}

// A list of the group named by the only argument.
const STextureGroupInfo* ListGroup(int argc, Args args, const char* error)
{
    if (argc != 1) {
        ZubError(error);
        return nullptr;
    }
    const char* name = nullptr;
    const int index = GroupOfArgument(argc, args, &name);
    return TextureGroupInfo_GetFromIndex(index);
}

void AddReferences(RValue& result, uint32_t tag, const int32_t* items, int count)
{
    for (int i = 0; i < count; ++i) AddReference(result, tag, items[i]);
}

// A texture value: an id, or a page entry standing for its page's id.
int TextureOfValue(Args args)
{
    const int64_t value = ZubGetPtrOrInt(args, 0);
    if (value == 0 || value == -1 || value < tex_numb) return int(value);
    const ZubTPageEntry* entry = TPageEntry_FromValue(value);
    return entry ? entry->texture : -1;
}

// The slot's own texture, or null while it has none or shows a substitute.
Texture* OwnTexture(int id)
{
    const RTexture* slot = GR_Texture_Get_NoLoad(id);
    return slot && !slot->borrowed ? slot->gpuTexture : nullptr;
}

bool IsReady(int id)
{
    const Texture* t = OwnTexture(id);
    return t && (t->flags & eTextureFlag_Resident);
}

void Prefetch(int id)
{
    GR_Texture_Get(id, false, true, false, true);
    if (Texture* t = OwnTexture(id)) Graphics::PrefetchTexture(t);
}

void Flush(int id)
{
    if (Texture* t = OwnTexture(id)) Graphics::FlushTexture(t);
}

}  // namespace

void F_TextureIsReady(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, 0);
    const char* name = nullptr;
    const STextureGroupInfo* group = TextureGroupInfo_GetFromIndex(GroupOfArgument(argc, args, &name));
    if (!name) {
        SetReal(result, IsReady(TextureOfValue(args)) ? 1 : 0);
        return;
    }
    if (!group) {
        dbg_csol.Output("texture_is_ready(): Texture group %s not found\n", name);
        return;
    }
    const bool ready = std::all_of(group->textures, group->textures + group->textureCount, IsReady);
    SetReal(result, ready ? 1 : 0);
}

void F_TexturePrefetch(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const char* name = nullptr;
    const int index = GroupOfArgument(argc, args, &name);
    if (!name) {
        const int id = TextureOfValue(args);
        Prefetch(id);
        if (OwnTexture(id)) TextureGroupInfo_RefreshForTexture(id);
        return;
    }
    const STextureGroupInfo* group = TextureGroupInfo_GetFromIndex(index);
    if (!group) {
        dbg_csol.Output("texture_prefetch(): Texture group %s not found\n", name);
        return;
    }
    std::for_each(group->textures, group->textures + group->textureCount, Prefetch);
    TextureGroupInfo_RefreshTextureState(index);
}

void F_TextureFlush(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const char* name = nullptr;
    const int index = GroupOfArgument(argc, args, &name);
    if (!name) {
        const int id = TextureOfValue(args);
        if (g_pTexLoadMan) g_pTexLoadMan->AbortTextureLoadRequests(id, true);
        Flush(id);
        return;
    }
    const STextureGroupInfo* group = TextureGroupInfo_GetFromIndex(index);
    if (!group) {
        dbg_csol.Output("texture_flush(): Texture group %s not found\n", name);
        return;
    }
    if (g_pTexLoadMan) g_pTexLoadMan->AbortTextureGroupLoadRequests(index, true);
    std::for_each(group->textures, group->textures + group->textureCount, Flush);
}

void F_TexturegroupGetTextures(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const STextureGroupInfo* group =
        ListGroup(argc, args, "texturegroup_get_textures() - needs the name of the texture group");
    if (argc != 1) return;
    NewArray(result);
    for (int i = 0; group && i < group->textureCount; ++i) AddPointer(result, group->textures[i]);
}

void F_TexturegroupGetSprites(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const STextureGroupInfo* group =
        ListGroup(argc, args, "texturegroup_get_sprites() - needs the name of the texture group");
    if (argc != 1) return;
    NewArray(result);
    if (group) AddReferences(result, kSpriteRef, group->sprites, group->spriteCount);
}

void F_TexturegroupGetFonts(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const STextureGroupInfo* group =
        ListGroup(argc, args, "texturegroup_get_fonts() - needs the name of the texture group");
    if (argc != 1) return;
    NewArray(result);
    if (group) AddReferences(result, kFontRef, group->fonts, group->fontCount);
}

void F_TexturegroupGetTilesets(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const STextureGroupInfo* group =
        ListGroup(argc, args, "texturegroup_get_tilesets() - needs the name of the texture group");
    if (argc != 1) return;
    NewArray(result);
    if (group) AddReferences(result, kTilesetRef, group->tilesets, group->tilesetCount);
}

void F_TexturegroupGetNames(RValue& result, CInstance*, CInstance*, int, Args)
{
    bool any = false;
    for (int g = 0; g < g_CapacityTextureGroupInfo; ++g) {
        const STextureGroupInfo* group = TextureGroupInfo_GetFromIndex(g);
        if (!group) continue;
        if (!any) NewArray(result);
        any = true;
        RValue name{};
        ZubSetString(&name, group->name ? group->name : "");
        AddRValueToArray(&result, &name);
        FREE_RValue(&name);
    }
}

void F_TexturegroupLoad(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const char* name = nullptr;
    const int index = GroupOfArgument(argc, args, &name);
    if (!name) return;
    if (index < 0) {
        dbg_csol.Output("texturegroup_load(): Texture group \"%s\" not found\n", name);
        return;
    }
    const bool prefetch = argc < 2 || ZubGetBool(args, 1);
    if (g_pTexLoadMan && g_pTexLoadMan->LoadGroup(index, prefetch, g_pTexLoadMan->m_async)) SetReal(result, 0);
}

void F_TexturegroupUnload(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const char* name = nullptr;
    const int index = GroupOfArgument(argc, args, &name);
    if (!name) return;
    if (index < 0) {
        dbg_csol.Output("texturegroup_unload(): Texture group \"%s\" not found\n", name);
        return;
    }
    if (g_pTexLoadMan && g_pTexLoadMan->UnloadGroup(index)) SetReal(result, 0);
}

void F_TexturegroupGetStatus(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    const char* name = nullptr;
    const int index = GroupOfArgument(argc, args, &name);
    if (!name) return;
    const int status = index < 0 ? -1 : TextureGroupInfo_GetStatus(index);
    if (status == -1) {
        dbg_csol.Output("texturegroup_get_status(): Texture group \"%s\" not found\n", name);
        return;
    }
    SetReal(result, status);
}

void F_TexturegroupSetMode(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    SetReal(result, -1);
    TextureLoadManager* manager = g_pTexLoadMan;
    if (!manager || argc < 1) return;
    manager->m_implicitLoading = !ZubGetBool(args, 0);
    if (argc > 1) manager->m_debug = ZubGetBool(args, 1);
    if (argc < 3) return;
    const int sprite = ZubGetInt32(args, 2);
    if (Sprite_Exists(sprite)) {
        manager->m_defaultSprite = sprite;
        return;
    }
    dbg_csol.Output("texturegroup_mode: Specified sprite %d does not exist, switching back to default\n", sprite);
    manager->m_defaultSprite = -1;
}

void F_TexturegroupExists(RValue& result, CInstance*, CInstance*, int argc, Args args)
{
    const char* name = nullptr;
    SetBool(result, GroupOfArgument(argc, args, &name) >= 0);
}

void F_TextureDebugMessages(RValue& result, CInstance*, CInstance*, int, Args args)
{
    g_TextureDebugMessages = ZubGetInt32(args, 0);
    SetReal(result, -1);
}
