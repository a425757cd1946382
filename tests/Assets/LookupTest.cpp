// Asset lookup by name and type, and the asset_get_* built-ins.
#include "AssetFixture.h"
#include "Files/Function/Function_Resource.h"

namespace {

using Lookup = AssetGame;

TEST_F(Lookup, NamesResolveInTheFixedOrderOfKinds) {
    int type = -1;
    EXPECT_EQ(ResourceGetTypeIndex("thing", &type), 0);  // object before sprite
    EXPECT_EQ(type, eAssetType_Object);
    EXPECT_EQ(ResourceGetTypeIndex("spr_a", &type), 1);
    EXPECT_EQ(type, eAssetType_Sprite);
    EXPECT_EQ(ResourceGetTypeIndex("rm_b", &type), 1);
    EXPECT_EQ(type, eAssetType_Room);
    EXPECT_EQ(ResourceGetTypeIndex("pth_line", &type), 0);
    EXPECT_EQ(type, eAssetType_Path);
    type = 77;
    EXPECT_EQ(ResourceGetTypeIndex("nothing_at_all", &type), -1);
    EXPECT_EQ(type, 77);
    Function_Add("@@internal@@", nullptr, 0, false);
    EXPECT_EQ(ResourceGetTypeIndex("@@internal@@", &type), -1);
    EXPECT_EQ(BuiltInScriptFind("@@internal@@"), -1);
}

TEST_F(Lookup, IndicesAndTypesNameTheirAssets) {
    EXPECT_STREQ(ResourceGetName(2, eAssetType_Object), "obj_child");
    EXPECT_STREQ(ResourceGetName(0, eAssetType_Path), "pth_line");
    EXPECT_EQ(ResourceGetName(9, eAssetType_Object), nullptr);
    EXPECT_EQ(ResourceGetName(0, 12), nullptr);
    EXPECT_EQ(ResourceGetName(-1, eAssetType_Sprite), nullptr);
    EXPECT_EQ(ResourceGetName(the_numb, eAssetType_Script), nullptr);
    EXPECT_EQ(ResourceGetName(CALLABLE_SCRIPT_BASE, eAssetType_Script), nullptr);
    EXPECT_STREQ(ResourceGetName(0, eAssetType_Script), the_functions[0].name);
    EXPECT_STREQ(ResourceGetTypeName(10), "animation curve");
    EXPECT_STREQ(ResourceGetTypeName(12), "unknown");
    EXPECT_STREQ(ResourceGetTypeName(13), "tile set");
    EXPECT_STREQ(ResourceGetTypeName(14), "unknown");
}

TEST_F(Lookup, AssetGetIndexAndType) {
    struct Case {
        const char* name;
        double type;
    };
    for (const Case& c : {Case{"thing", 0}, Case{"spr_a", 1}, Case{"asset_get_index", 5}, Case{"pth_line", 4},
                          Case{"missing", -1}, Case{"42", -1}}) {
        Args args;
        args.S(c.name);
        Outcome type;
        Call("asset_get_type", args, type);
        EXPECT_EQ(type.Number(), c.type) << c.name;
    }
    Args builtin;
    builtin.S("asset_get_ids");
    Outcome script;
    Call("asset_get_index", builtin, script);
    EXPECT_EQ(script.RefTag(), 0x1000005u);
    EXPECT_LT(script.RefIndex(), CALLABLE_SCRIPT_BASE);
    EXPECT_STREQ(the_functions[script.RefIndex()].name, "asset_get_ids");

    Args reference;
    reference.R(eAssetType_Sprite, 1).R(12, 3).Push(Ref(-0x1000000 + 0x2000 - 0x1000, 5));
    Outcome plain, tileMap, other;
    Call("asset_get_index", reference, plain);
    EXPECT_EQ(plain.result.Kind(), VALUE_REAL);
    EXPECT_EQ(plain.Number(), 1.0);
    Args tileMapArg;
    tileMapArg.R(12, 3);
    Call("asset_get_type", tileMapArg, tileMap);
    EXPECT_EQ(tileMap.Number(), 12.0);
    Args notAsset;
    notAsset.Push(Ref(-0x1000000 + 0x1000, 5));  // tag 0x1000: no asset bit
    Call("asset_get_index", notAsset, other);
    EXPECT_EQ(other.Number(), -1.0);
}

TEST_F(Lookup, AssetGetIdsListsOneKind) {
    for (double type : {12.0, -1.0, 14.0}) {
        Args args;
        args.N(type);
        Outcome ids;
        Call("asset_get_ids", args, ids);
        EXPECT_EQ(ids.Length(), 0) << type;
    }
    Args objects;
    objects.N(eAssetType_Object);
    Outcome ids;
    Call("asset_get_ids", objects, ids);
    ASSERT_EQ(ids.Length(), 3);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<uint64_t>(ids.At(2).v64) >> 32), 0x1000000u);
    EXPECT_EQ(ids.At(2).v32, 2);
}

}  // namespace
