// Manifest rules the game's data relies on: stated indices and free slots,
// the room order, standard layers and sizes of placeholder sprites.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
