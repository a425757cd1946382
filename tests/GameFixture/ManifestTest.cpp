// iosbuild refuses manifests it cannot turn into a consistent game.
#include <gtest/gtest.h>

#include <string>

#include "ManifestGame.h"

namespace {

using iosbuild::AssetHeader;
using iosbuild::BuildGame;
using iosbuild::CodeList;
using iosbuild::ManifestError;
using iosbuild::ParseManifest;

const CodeList CODE({"kez_GlobalScript_startup", "kez_Object_obj_a_Create_0", "kez_Script_scr_a"});

std::string BuildError(const std::string& json) {
    try {
        BuildGame(ParseManifest(json), CODE);
    } catch (const ManifestError& error) {
        return error.what();
    }
    return "";
}

TEST(Manifest, BuildsAGameFromKnownCodeAndAssets) {
    EXPECT_EQ(BuildError(R"({"scripts": ["scr_a"], "globalScripts": ["startup"],
        "objects": [{"name": "obj_a", "events": [{"event": "Create"}]}, {"name": "obj_b", "parent": "obj_a"}],
        "rooms": [{"name": "rm_a", "instances": [{"object": "obj_b", "x": 1.5}]}]})"),
              "");
}

TEST(Manifest, RefusesWhatTheGameCannotHold) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"scripts": ["scr_missing"]})", "the code list has no kez_Script_scr_missing"},
        {R"({"globalScripts": ["other"]})", "the code list has no kez_GlobalScript_other"},
        {R"({"gameEnd": ["kez_Script_scr_gone"]})", "the code list has no kez_Script_scr_gone"},
        {R"({"objects": [{"name": "obj_a", "events": [{"event": "Step"}]}]})",
         "the code list has no kez_Object_obj_a_Step_0"},
        {R"({"objects": [{"name": "obj_a", "events": [{"event": "Stepp"}]}]})", "unknown event Stepp"},
        {R"({"objects": [{"name": "obj_a"}]})", "no object of the manifest has the event kez_Object_obj_a_Create_0"},
        {R"({"objects": [{"name": "obj_a", "parent": "obj_none"}]})", "no object is named obj_none"},
        {R"({"objects": [{"name": "obj_a", "sprite": "spr_none"}]})", "no sprite is named spr_none"},
        {R"({"objects": [{"name": "obj_a"}, {"name": "obj_a"}]})", "two objects are named obj_a"},
        {R"({"rooms": [{"name": "rm_a", "instances": [{"object": "obj_none"}]}]})", "no object is named obj_none"},
        {R"({"rooms": [{"name": "rm_a"}, {"name": "rm_a"}]})", "two rooms are named rm_a"},
        {R"({"objects": [{"name": "obj_a", "depth": "deep"}]})", "manifest.objects[0].depth: expected int"},
        {R"({"rooms": [{"width": 10}]})", "manifest.rooms[0].name: missing"},
        {R"({"rooms": [{"name": "rm_a", "width": 0}]})", "manifest.rooms[0].width: out of range"},
        {R"([1, 2])", "manifest: expected object"},
        {R"({"objects": )", "manifest: not valid JSON"},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildError(c.json), c.error) << c.json;
}

TEST(Manifest, AssetHeaderGivesEachAssetItsIndex) {
    const std::string header = AssetHeader(ParseManifest(
        R"({"objects": [{"name": "obj_a"}, {"name": "obj_b"}], "rooms": [{"name": "rm_a"}], "sprites": ["spr_a"]})"));
    for (const char* line : {"inline constexpr int obj_a = 0;\n", "inline constexpr int obj_b = 1;\n",
                             "inline constexpr int rm_a = 0;\n", "inline constexpr int spr_a = 0;\n"})
        EXPECT_NE(header.find(line), std::string::npos) << line;
}

TEST(Manifest, AssetHeaderRefusesNamesItCannotDeclare) {
    for (const char* json : {R"({"objects": [{"name": "obj-a"}]})", R"({"objects": [{"name": "9obj"}]})",
                             R"({"objects": [{"name": "obj_a"}], "sprites": ["obj_a"]})"})
        EXPECT_THROW(AssetHeader(ParseManifest(json)), ManifestError) << json;
}

}  // namespace
