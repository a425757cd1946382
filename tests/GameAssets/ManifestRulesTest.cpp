// Manifest rules the game's data relies on: stated indices and free slots,
// the room order, standard layers and sizes of placeholder sprites.
#include <gtest/gtest.h>

#include <string>

#include "../Common/ChunkLoading.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"
#include "ManifestGame.h"

namespace {

using iosbuild::ManifestError;
using iosbuild::ParseManifest;

TEST(ManifestRules, StatedIndicesWinAndTheRestFollowTheHighest) {
    const auto manifest = ParseManifest(R"({"objects": [{"name": "obj_a"}, {"name": "obj_b", "index": 4},
        {"name": "obj_c", "index": 1}, {"name": "obj_d"}]})");
    EXPECT_EQ(iosbuild::ObjectSlots(manifest), (std::vector<int32_t>{5, 4, 1, 6}));
    const std::string header = iosbuild::AssetHeader(manifest);
    EXPECT_NE(header.find("inline constexpr int obj_b = 4;"), std::string::npos);
    EXPECT_NE(header.find("inline constexpr int obj_d = 6;"), std::string::npos);
}

TEST(ManifestRules, RefusesWhatCannotBePlaced) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"objects": [{"name": "obj_a", "index": 2}, {"name": "obj_b", "index": 2}]})",
         "objects obj_b and obj_a state the same index 2"},
        {R"({"rooms": [{"name": "rm_a"}], "roomOrder": ["rm_b"]})", "no room is named rm_b"},
        {R"({"rooms": [{"name": "rm_a"}], "roomOrder": ["rm_a", "rm_a"]})", "the room order names rm_a twice"},
        {R"({"include": ["no_such_file.json"]})", "no_such_file.json: cannot read"},
        {R"({"paths": [{"name": "pth", "points": [[1]]}]})", "manifest.paths[0].points[0]: expected [x, y] or [x, y, speed]"},
        {R"({"tags": [{"tag": "t", "objects": ["obj_none"]}]})", "no object is named obj_none"},
    };
    for (const auto& c : cases) {
        std::string error;
        try {
            iosbuild::BuildGame(ParseManifest(c.json, "/nonexistent"), iosbuild::CodeList(std::vector<std::string>{}));
        } catch (const ManifestError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(ManifestRules, ConstructorMarksFlagTheirScripts) {
    std::vector<uint8_t> file = iosbuild::BuildGame(
        ParseManifest(R"({"scripts": ["Vec2", "scr_plain"]})"),
        iosbuild::CodeList(std::vector<std::string>{"kez_Constructor_Vec2", "kez_Script_Vec2", "kez_Script_scr_plain"}));
    ASSERT_TRUE(LoadChunks(file, {{"SCPT", Script_Load}}));
    ASSERT_EQ(Script_Number(), 2);
    EXPECT_NE(Script_Data(0)->m_flags & SCRIPT_FLAG_CONSTRUCTOR, 0u);
    EXPECT_EQ(Script_Data(0)->m_codeIndex, 1);
    EXPECT_EQ(Script_Data(1)->m_flags & SCRIPT_FLAG_CONSTRUCTOR, 0u);
    EXPECT_EQ(Script_Data(1)->m_codeIndex, 2);
    Script_Init();
    Wad_SetBounds(nullptr, 0);
}

TEST(ManifestRules, RoomViewsAndInstanceFieldsReachTheRoom) {
    std::vector<uint8_t> file = iosbuild::BuildGame(
        ParseManifest(R"({"objects": [{"name": "obj_a"}],
            "rooms": [{"name": "rm_a", "enableViews": true, "creationCode": "kez_Script_scr_room",
                       "views": [{"x": 10, "y": 20, "width": 300, "height": 200, "portWidth": 600, "portHeight": 400}],
                       "instances": [{"object": "obj_a", "x": 1, "y": 2, "scaleX": 2, "scaleY": 3, "angle": 45,
                                      "colour": "#102030", "alpha": 0.5, "creationCode": "kez_Script_scr_made"}]}]})"),
        iosbuild::CodeList(std::vector<std::string>{"kez_Script_scr_room", "kez_Script_scr_made"}));
    ASSERT_TRUE(LoadChunks(file, {{"OBJT", Object_Load}, {"ROOM", Room_Load}}));
    const CRoom* room = Room_Data(0);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->m_enableViews);
    ASSERT_NE(room->m_Views[0], nullptr);
    EXPECT_TRUE(room->m_Views[0]->m_visible);
    EXPECT_EQ(room->m_Views[0]->m_viewX, 10.0f);
    EXPECT_EQ(room->m_Views[0]->m_portW, 600);
    ASSERT_NE(room->m_pStorage, nullptr);
    ASSERT_EQ(room->m_pStorage->m_count, 1);
    const ZubRoomInstance5& placed = *room->m_pStorage->m_records[0];
    EXPECT_EQ(placed.scaleX, 2.0f);
    EXPECT_EQ(placed.scaleY, 3.0f);
    EXPECT_EQ(placed.angle, 45.0f);
    EXPECT_EQ(placed.colour, 0x80302010u);
    EXPECT_EQ(placed.creationCode, 2);  // code entry 1, stored plus one
    Room_Free();
    Object_Init();
    Wad_SetBounds(nullptr, 0);
}

}  // namespace
