// The asset tag built-ins over tags loaded from the game file.
#include "AssetFixture.h"

namespace {

using TagBuiltins = AssetGame;

TEST_F(TagBuiltins, AddingRemovingAndReadingTags) {
    Outcome first, second, empty;
    Args add;
    add.S("thing").S("first");
    Call("asset_add_tags", add, first);
    Call("asset_add_tags", add, second);
    EXPECT_EQ(first.Number(), 1.0);
    EXPECT_EQ(second.Number(), 0.0);
    Args blank;
    blank.S("thing").S("");
    Call("asset_add_tags", blank, empty);
    EXPECT_EQ(empty.Number(), 0.0);

    Args more;
    more.S("thing").A({"second", "third"});
    Outcome added, removed, tags;
    Call("asset_add_tags", more, added);
    Args remove;
    remove.S("thing").S("first");
    Call("asset_remove_tags", remove, removed);
    EXPECT_EQ(removed.Number(), 1.0);
    Args get;
    get.S("thing");
    Call("asset_get_tags", get, tags);
    EXPECT_EQ(tags.Texts(), (std::vector<std::string>{"third", "second"}));
}

TEST_F(TagBuiltins, TagGetAssetIdsFiltersByType) {
    Args sprites;
    sprites.S("card").N(eAssetType_Sprite);
    Outcome ids;
    Call("tag_get_asset_ids", sprites, ids);
    ASSERT_EQ(ids.Length(), 1);
    EXPECT_EQ(ids.At(0).v32, 1);
    EXPECT_EQ(static_cast<uint64_t>(ids.At(0).v64) >> 32, 0x1000001u);
    Args any;
    any.A({"card", "never"});
    Outcome names;
    Call("tag_get_assets", any, names);
    std::vector<std::string> found = names.Texts();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"obj_base", "spr_a"}));
}

TEST_F(TagBuiltins, HasTagsMatchesExactlyAndCaseSensitively) {
    struct Case {
        const char* builtin;
        std::vector<std::string> tags;
        double answer;
    };
    const Case cases[] = {
        {"asset_has_tags", {"card"}, 1}, {"asset_has_tags", {"Card"}, 0},
        {"asset_has_tags", {"card", "never"}, 0}, {"asset_has_any_tag", {"card", "never"}, 1},
        {"asset_has_tags", {}, 1}, {"asset_has_any_tag", {}, 0},
    };
    for (const Case& c : cases) {
        Args args;
        args.S("spr_a").A(c.tags);
        Outcome out;
        Call(c.builtin, args, out);
        EXPECT_EQ(out.Number(), c.answer) << c.builtin << " " << c.tags.size();
    }
    Args untagged;
    untagged.S("rm_a").A({});
    Outcome none;
    Call("asset_has_tags", untagged, none);
    EXPECT_EQ(none.Number(), 0.0);  // no tag list at all
}

TEST_F(TagBuiltins, ClearingKeepsTheEmptyList) {
    for (int round = 0; round < 2; ++round) {
        Args args;
        args.R(eAssetType_Sprite, 1);
        Outcome cleared;
        Call("asset_clear_tags", args, cleared);
        EXPECT_EQ(cleared.Number(), 1.0) << round;
    }
    Args get;
    get.S("spr_a");
    Outcome tags;
    Call("asset_get_tags", get, tags);
    EXPECT_EQ(tags.Length(), 0);
}

TEST_F(TagBuiltins, AssetArgumentErrors) {
    Args number;
    number.N(3);
    Outcome numeric;
    Call("asset_get_tags", number, numeric);
    EXPECT_EQ(numeric.error, "asset_get_tags() - asset type argument is required for numeric asset indexes");
    Args mismatch;
    mismatch.S("spr_a").N(0);
    Outcome wrongType;
    Call("asset_get_tags", mismatch, wrongType);
    EXPECT_EQ(wrongType.error, "asset_get_tags() - asset 'spr_a' is a sprite, but optional asset type argument "
                               "specified a object");
    Args typed;
    typed.N(1).N(eAssetType_Sprite);
    Outcome byIndex;
    Call("asset_get_tags", typed, byIndex);
    EXPECT_EQ(byIndex.Texts(), std::vector<std::string>{"card"});
    Args badTags;
    badTags.S("spr_a").N(5);
    Outcome ignored;
    Call("asset_add_tags", badTags, ignored);
    EXPECT_EQ(ignored.error, "");
    EXPECT_EQ(ignored.Number(), 0.0);
}

TEST_F(TagBuiltins, AnUnknownTagsVersionLeavesNoTags) {
    iosbuild::IosWriter writer;
    const iosbuild::TagsLayout layout = iosbuild::WriteTags(writer, {{eAssetType_Sprite, 0, {"x"}}});
    std::vector<uint8_t> file = writer.Finish();
    iosbuild::PokeU32(file, layout.payload, 2);
    CTagManager::Clean();
    testing::internal::CaptureStdout();
    LoadChunks(file, {{"TAGS", CTagManager::Tags_Load}});
    testing::internal::GetCapturedStdout();
    Args args;
    args.S("x").N(eAssetType_Sprite);
    Outcome ids;
    Call("tag_get_asset_ids", args, ids);
    EXPECT_EQ(ids.Length(), 0);
}

}  // namespace
