#include "Files/Function/Function_Resource.h"

#include <cstring>

#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Function/Function_Resource_Standins.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Tags/TagManager.h"
#include "Files/TimeLine/TimeLine_Main.h"

namespace {

constexpr int kLastAssetType = 13;
constexpr int kTileMapType = 12;

int ScriptFind(const char* name) { return Script_Find_Id(name); }

struct NameSearch {
    int (*find)(const char*);
    int type;
};

// The search order of a name: the first kind holding it wins.
const NameSearch kSearchOrder[] = {
    {Object_Find, eAssetType_Object},
    {Sprite_Find, eAssetType_Sprite},
    {Resource_SoundFind, eAssetType_Sound},
    {Tileset_Find, eAssetType_TileSet},
    {Path_Find, eAssetType_Path},
    {Font_Find, eAssetType_Font},
    {TimeLine_Find, eAssetType_Timeline},
    {ScriptFind, eAssetType_Script},
    {BuiltInScriptFind, eAssetType_Script},
    {Room_Find, eAssetType_Room},
    {Shader_Find, eAssetType_Shader},
    {Resource_SequenceFind, eAssetType_Sequence},
    {Resource_AnimCurveFind, eAssetType_AnimCurve},
    {Resource_ParticleSystemFind, eAssetType_ParticleSystem},
};

const char* ScriptName(int id) {
    if (id < CALLABLE_SCRIPT_BASE) return BuiltInScriptIdName(id);
    return Script_Exists(id) ? Script_Id_Name(id) : nullptr;
}

bool IsAssetRef(const RValue& value) { return value.Kind() == VALUE_REF && (RefTag(value) & ASSET_REF_BIT) != 0; }

}  // namespace

int BuiltInScriptFind(const char* name) {
    if (name == nullptr || std::strncmp(name, "@@", 2) == 0) return -1;
    int index = -1;
    if (!Code_Function_Find(name, &index) || index < 0 || index >= CALLABLE_SCRIPT_BASE) return -1;
    return index;
}

const char* BuiltInScriptIdName(int id) {
    if (id < 0 || id >= CALLABLE_SCRIPT_BASE || id >= the_numb) return nullptr;
    return the_functions[id].name;
}

int ResourceGetTypeIndex(const char* name, int* assetType) {
    if (name == nullptr) return -1;
    for (const NameSearch& search : kSearchOrder) {
        const int index = search.find(name);
        if (index < 0) continue;
        *assetType = search.type;
        return index;
    }
    return -1;
}

int ResourceGetTypeIndex(const RValue& value, int* assetType) {
    if (value.Kind() != VALUE_REF) return -1;
    const uint32_t tag = RefTag(value);
    if (tag < ASSET_REF_BIT || tag > AssetRef(kLastAssetType)) return -1;
    *assetType = static_cast<int>(tag - ASSET_REF_BIT);
    return value.v32;
}

const char* ResourceGetName(int index, int assetType) {
    if (index < 0) return nullptr;
    switch (assetType) {
    case eAssetType_Object: return Object_Exists(index) ? Object_Name(index) : nullptr;
    case eAssetType_Sprite: return Sprite_Exists(index) ? Sprite_Name(index) : nullptr;
    case eAssetType_Sound: return Resource_SoundName(index);
    case eAssetType_Room: return Room_Exists(index) ? Room_Name(index) : nullptr;
    case eAssetType_Path: return Path_Exists(index) ? Path_Name(index) : nullptr;
    case eAssetType_Script: return ScriptName(index);
    case eAssetType_Font: return Font_Exists(index) ? Font_Name(index) : nullptr;
    case eAssetType_Timeline: return TimeLine_Exists(index) ? TimeLine_Name(index) : nullptr;
    case eAssetType_Shader: return ShaderExists(index) ? Shader_Name(index) : nullptr;
    case eAssetType_Sequence: return Resource_SequenceName(index);
    case eAssetType_AnimCurve: return Resource_AnimCurveName(index);
    case eAssetType_ParticleSystem: return Resource_ParticleSystemName(index);
    case eAssetType_TileSet: return Tileset_Exists(index) ? Tileset_Name(index) : nullptr;
    default: return nullptr;
    }
}

const char* ResourceGetTypeName(int assetType) {
    static const char* const kNames[] = {"object", "sprite",          "sound",  "room",     "path",
                                         "script", "font",            "timeline", "shader", "sequence",
                                         "animation curve", "particle system", "unknown", "tile set"};
    return assetType >= 0 && assetType <= kLastAssetType ? kNames[assetType] : "unknown";
}

void ResourceList(int assetType, std::vector<int>& out) {
    switch (assetType) {
    case eAssetType_Object: Object_List(out); break;
    case eAssetType_Sprite: Sprite_List(out); break;
    case eAssetType_Sound: Resource_SoundList(out); break;
    case eAssetType_Room: Room_List(out); break;
    case eAssetType_Path: Path_List(out); break;
    case eAssetType_Script: Script_List(out); break;
    case eAssetType_Font: Font_List(out); break;
    case eAssetType_Timeline: TimeLine_List(out); break;
    case eAssetType_Shader: Shader_List(out); break;
    case eAssetType_Sequence: Resource_SequenceList(out); break;
    case eAssetType_AnimCurve: Resource_AnimCurveList(out); break;
    case eAssetType_ParticleSystem: Resource_ParticleSystemList(out); break;
    case eAssetType_TileSet: Tileset_List(out); break;
    default: break;
    }
}

void F_AssetGetIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, -1.0);
    if (args[0].Kind() == VALUE_REF) {
        if (IsAssetRef(args[0])) SetResultReal(result, static_cast<uint32_t>(args[0].v32));
        return;
    }
    Code_Constant_Find(ZubGetString(args, 0), &result);
}

void F_AssetGetType(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, -1.0);
    if (args[0].Kind() == VALUE_REF) {
        if (IsAssetRef(args[0])) SetResultReal(result, RefTag(args[0]) & 0xFF);
        return;
    }
    int assetType = -1;
    ResourceGetTypeIndex(ZubGetString(args, 0), &assetType);
    SetResultReal(result, assetType);
}

void F_AssetGetIds(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int assetType = ZubGetInt32(args, 0);
    std::vector<int> indices;
    if (assetType != kTileMapType) ResourceList(assetType, indices);
    SetResultRefArray(result, AssetRef(assetType), indices.data(), static_cast<int>(indices.size()));
}
