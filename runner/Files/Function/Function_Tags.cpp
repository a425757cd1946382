#include "Files/Function/Function_Tags.h"

#include <optional>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Script/Script_Main.h"
#include "Files/Tags/TagManager.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kLastAssetType = 13;
constexpr int kTileMapType = 12;

struct AssetArg {
    int index = -1;
    int type = -1;
};

bool IsString(const RValue& value) { return value.Kind() == VALUE_STRING; }

// The texts of a tag argument: one string or the strings of an array. None,
// with a line on the debug console, for anything else.
std::optional<std::vector<const char*>> ParseTagsArray(RValue* args, int index, const char* name) {
    const RValue& arg = args[index];
    if (IsString(arg)) return std::vector<const char*>{ZubGetString(args, index)};
    if (arg.Kind() != VALUE_ARRAY) {
        dbg_csol.Output("%s: parameter %d should be string or array of strings\n", name, index + 1);
        return std::nullopt;
    }
    if (arg.pArray == nullptr || arg.pArray->m_Array == nullptr) {
        if (arg.pArray == nullptr || arg.pArray->length != 0) {
            dbg_csol.Output("%s: array parameter %d invalid\n", name, index + 1);
            return std::nullopt;
        }
    }
    std::vector<const char*> tags;
    for (int i = 0; i < arg.pArray->length; ++i)
        if (IsString(arg.pArray->m_Array[i])) tags.push_back(ZubGetString(arg.pArray->m_Array, i));
    return tags;
}

// The asset of argument 1, with the optional type at typeAt; raises the
// built-in's errors for a bare number without a type and for a type that
// does not match the asset found.
AssetArg ReadAsset(RValue* args, int argc, int typeAt, const char* name) {
    const bool typed = argc > typeAt;
    const RValue& arg = args[0];
    AssetArg asset;
    if (IsString(arg) || arg.Kind() == VALUE_REF) {
        asset.index = IsString(arg) ? ResourceGetTypeIndex(ZubGetString(args, 0), &asset.type)
                                    : ResourceGetTypeIndex(arg, &asset.type);
        if (asset.index < 0) return AssetArg{};
        const int given = typed ? ZubGetInt32(args, typeAt) : asset.type;
        if (given != asset.type)
            ZubError("%s() - asset '%s' is a %s, but optional asset type argument specified a %s", name,
                     ResourceGetName(asset.index, asset.type), ResourceGetTypeName(asset.type),
                     ResourceGetTypeName(given));
        return asset;
    }
    if (!typed) {
        ZubError("%s() - asset type argument is required for numeric asset indexes", name);
        return AssetArg{};
    }
    return AssetArg{ZubGetInt32(args, 0), ZubGetInt32(args, typeAt)};
}

bool CheckCount(int argc, int least, int most, const char* name) {
    if (argc >= least && argc <= most) return true;
    ZubError("%s() - wrong number of arguments", name);
    return false;
}

// add_tags, remove_tags and the two has built-ins share one shape.
template <typename Apply>
void TagsOfAsset(RValue& result, int argc, RValue* args, const char* name, const char* parseName, Apply apply) {
    SetResultReal(result, 0.0);
    if (!CheckCount(argc, 2, 3, name)) return;
    const AssetArg asset = ReadAsset(args, argc, 2, name);
    std::optional<std::vector<const char*>> tags = ParseTagsArray(args, 1, parseName);
    if (!tags) return;
    SetResultReal(result, apply(asset, *tags) ? 1.0 : 0.0);
}

// A stored script index as the id its name resolves to now.
int ScriptIdOf(int stored) {
    const int id = Script_Find_Id(Script_Id_Name(stored));
    return id >= 0 ? id : stored;
}

}  // namespace

void F_TagGetAssetIds(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetResultEmptyArray(result);
    if (!CheckCount(argc, 2, 2, "tag_get_asset_ids")) return;
    std::optional<std::vector<const char*>> tags = ParseTagsArray(args, 0, "tag_get_asset_ids");
    const int type = ZubGetInt32(args, 1);
    if (!tags || type < 0 || type > kLastAssetType || type == kTileMapType) return;
    int found = 0;
    int32_t* ids = CTagManager::FindAssetsIds(tags->data(), type, static_cast<int>(tags->size()), found);
    if (type == eAssetType_Script)
        for (int i = 0; i < found; ++i) ids[i] = ScriptIdOf(ids[i]);
    SetResultRefArray(result, AssetRef(type), ids, found);
    MemoryManager::Free(ids, false);
}

void F_TagGetAssets(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetResultEmptyArray(result);
    if (!CheckCount(argc, 1, 1, "tag_get_assets")) return;
    std::optional<std::vector<const char*>> tags = ParseTagsArray(args, 0, "tag_get_assets");
    if (!tags) return;
    int found = 0;
    const char** names = CTagManager::FindAssetNames(tags->data(), static_cast<int>(tags->size()), found);
    for (int i = 0; i < found; ++i) AppendString(result, names[i]);
    MemoryManager::Free(names, false);
}

void F_AssetGetTags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetResultEmptyArray(result);
    if (!CheckCount(argc, 1, 2, "asset_get_tags")) return;
    const AssetArg asset = ReadAsset(args, argc, 1, "asset_get_tags");
    const STagList* list = CTagManager::GetTags(asset.index, asset.type);
    if (list == nullptr) return;
    for (int i = 0; i < list->count; ++i) AppendString(result, list->tags[i]);
}

void F_AssetAddTags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TagsOfAsset(result, argc, args, "asset_add_tags", "asset_add_tags", [](AssetArg a, std::vector<const char*>& t) {
        return CTagManager::AddTags(a.index, a.type, t.data(), static_cast<int>(t.size()));
    });
}

void F_AssetRemoveTags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TagsOfAsset(result, argc, args, "asset_remove_tags", "asset_remove_tags",
                [](AssetArg a, std::vector<const char*>& t) {
                    return CTagManager::RemoveTags(a.index, a.type, t.data(), static_cast<int>(t.size()));
                });
}

void F_AssetHasTags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TagsOfAsset(result, argc, args, "asset_has_tags", "asset_has_tag", [](AssetArg a, std::vector<const char*>& t) {
        return CTagManager::AssetHasTags(a.index, a.type, t.data(), static_cast<int>(t.size()), true);
    });
}

void F_AssetHasAnyTag(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TagsOfAsset(result, argc, args, "asset_has_any_tag", "asset_has_tag", [](AssetArg a, std::vector<const char*>& t) {
        return CTagManager::AssetHasTags(a.index, a.type, t.data(), static_cast<int>(t.size()), false);
    });
}

void F_AssetClearTags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetResultReal(result, 0.0);
    if (!CheckCount(argc, 1, 2, "asset_clear_tags")) return;
    const AssetArg asset = ReadAsset(args, argc, 1, "asset_clear_tags");
    SetResultReal(result, CTagManager::RemoveAllTags(asset.index, asset.type) ? 1.0 : 0.0);
}
