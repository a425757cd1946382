// iosbuild refuses manifests it cannot turn into a consistent game, and the
// runner reads back the sprites and room layers it writes.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "ManifestGame.h"

namespace {

using iosbuild::AssetHeader;
using iosbuild::BuildGame;
using iosbuild::CodeList;
using iosbuild::LoadManifest;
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
        {R"({"sprites": [{"name": "spr_a", "frames": 0}]})", "manifest.sprites[0].frames: out of range"},
        {R"({"sprites": [{"image": "a.png"}]})", "manifest.sprites[0].name: missing"},
        {R"({"sprites": ["spr_a", {"name": "spr_a"}]})", "two sprites are named spr_a"},
        {R"({"rooms": [{"name": "rm_a", "layers": [{"name": "L", "kind": "tiles"}]}]})",
         "manifest.rooms[0].layers[0].kind: unknown layer kind tiles"},
        {R"({"rooms": [{"name": "rm_a", "layers": [{"name": "L"}]}]})", "manifest.rooms[0].layers[0].kind: missing"},
        {R"({"rooms": [{"name": "rm_a", "layers": [{"name": "L", "kind": "background", "colour": "#12345"}]}]})",
         "manifest.rooms[0].layers[0].colour: expected #RRGGBB"},
        {R"({"rooms": [{"name": "rm_a", "layers": [{"name": "L", "kind": "background", "colour": "102030"}]}]})",
         "manifest.rooms[0].layers[0].colour: expected #RRGGBB"},
        {R"({"rooms": [{"name": "rm_a", "layers": [{"name": "L", "kind": "background", "colour": "#1020G0"}]}]})",
         "manifest.rooms[0].layers[0].colour: expected #RRGGBB"},
        {R"({"rooms": [{"name": "rm_a", "layers": [{"name": "L", "kind": "background", "sprite": "spr_none"}]}]})",
         "no sprite is named spr_none"},
        {R"({"rooms": [{"name": "rm_a", "layers": [{"name": "L", "kind": "instances",
                        "instances": [{"object": "obj_none"}]}]}]})",
         "no object is named obj_none"},
        {R"([1, 2])", "manifest: expected object"},
        {R"({"objects": )", "manifest: not valid JSON"},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildError(c.json), c.error) << c.json;
}

TEST(Manifest, AssetHeaderGivesEachAssetItsIndex) {
    const std::string header = AssetHeader(ParseManifest(
        R"({"objects": [{"name": "obj_a"}, {"name": "obj_b"}], "rooms": [{"name": "rm_a"}],
            "sprites": ["spr_a", {"name": "spr_b", "image": "b.png"}]})"));
    for (const char* line : {"inline constexpr int obj_a = 0;\n", "inline constexpr int obj_b = 1;\n",
                             "inline constexpr int rm_a = 0;\n", "inline constexpr int spr_a = 0;\n",
                             "inline constexpr int spr_b = 1;\n"})
        EXPECT_NE(header.find(line), std::string::npos) << line;
}

TEST(Manifest, AssetHeaderRefusesNamesItCannotDeclare) {
    for (const char* json : {R"({"objects": [{"name": "obj-a"}]})", R"({"objects": [{"name": "9obj"}]})",
                             R"({"objects": [{"name": "obj_a"}], "sprites": ["obj_a"]})"})
        EXPECT_THROW(AssetHeader(ParseManifest(json)), ManifestError) << json;
}

// An RGBA PNG of that size.
std::vector<uint8_t> Png(int width, int height) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4, 0x80);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A manifest and its images in a folder of their own; the built game's
// texture, sprite and room chunks loaded by the runner.
class ManifestFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("manifest-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir / "sprites");
    }

    void TearDown() override {
        Room_Free();
        Sprite_Init();
        for (int i = 0; i < g_NumZubTextures; ++i) GR_Texture_Free(g_ZubTextures[i]);
        FINALIZE_Runner_Form();
        std::filesystem::remove_all(m_dir);
    }

    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    std::vector<uint8_t> Build(const std::string& json) {
        Put("game.json", std::vector<uint8_t>(json.begin(), json.end()));
        return BuildGame(LoadManifest(Path("game.json")), CodeList());
    }

    std::string BuildError(const std::string& json) {
        try {
            Build(json);
        } catch (const ManifestError& error) {
            return error.what();
        }
        return "";
    }

    // Builds the game and hands its chunks to the runner's loaders.
    void Load(const std::string& json) {
        m_file = Build(json);
        ASSERT_TRUE(LoadChunks(
            m_file, {{"TPAG", TPAG_Load}, {"TXTR", Texture_Load}, {"SPRT", Sprite_Load}, {"ROOM", Room_Load}}));
    }

    std::filesystem::path m_dir;
    std::vector<uint8_t> m_file;
};

TEST_F(ManifestFiles, ImageSpritesLoadWithTheirFramesSizeAndOrigin) {
    Put("sprites/strip.png", Png(12, 5));
    ASSERT_NO_FATAL_FAILURE(Load(R"({"sprites": ["spr_empty",
        {"name": "spr_strip", "image": "sprites/strip.png", "frames": 3, "xorigin": 2, "yorigin": 4, "speed": 12},
        {"name": "spr_still", "image": "sprites/strip.png"}]})"));

    const CSprite* empty = Sprite_Data(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->numFrames, 0);

    const CSprite* strip = Sprite_Data(Sprite_Find("spr_strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->numFrames, 3);
    EXPECT_EQ(strip->width, 4);
    EXPECT_EQ(strip->height, 5);
    EXPECT_EQ(strip->xorigin, 2);
    EXPECT_EQ(strip->yorigin, 4);
    EXPECT_FLOAT_EQ(strip->playbackSpeed, 12.0f);
    EXPECT_EQ(strip->bbox.left, 0.0f);
    EXPECT_EQ(strip->bbox.top, 0.0f);
    EXPECT_EQ(strip->bbox.right, 3.0f);
    EXPECT_EQ(strip->bbox.bottom, 4.0f);
    for (int frame = 0; frame < 3; ++frame) {
        const ZubTPageEntry* entry = strip->PageEntry(frame);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->x, 4 * frame);
        EXPECT_EQ(entry->w, 4);
        EXPECT_EQ(entry->h, 5);
        const RTexture* page = tex_textures[entry->texture];
        EXPECT_EQ(page->width, 12) << "the page is the embedded PNG";
        EXPECT_EQ(page->height, 5);
    }

    const CSprite* still = Sprite_Data(Sprite_Find("spr_still"));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->numFrames, 1);
    EXPECT_EQ(still->width, 12);
    EXPECT_NE(still->PageEntry(0)->texture, strip->PageEntry(0)->texture) << "one page per sprite";
}

TEST_F(ManifestFiles, RefusesSpriteImagesItCannotUse) {
    const std::vector<uint8_t> whole = Png(4, 4);
    Put("cut.png", std::vector<uint8_t>(whole.begin(), whole.end() - 6));
    Put("text.png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
    Put("header.png", std::vector<uint8_t>(whole.begin(), whole.begin() + 20));
    Put("odd.png", Png(10, 4));
    std::vector<uint8_t> headerless(whole.begin(), whole.begin() + 8);
    const uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    headerless.insert(headerless.end(), std::begin(end), std::end(end));
    Put("headerless.png", headerless);
    const struct {
        const char* image;
        const char* frames;
        std::string error;
    } cases[] = {
        {"missing.png", "1", Path("missing.png") + ": cannot read"},
        {"text.png", "1", Path("text.png") + ": not a PNG file"},
        {"headerless.png", "1", Path("headerless.png") + ": not a PNG file"},
        {"cut.png", "1", Path("cut.png") + ": truncated PNG file"},
        {"header.png", "1", Path("header.png") + ": truncated PNG file"},
        {"odd.png", "3", Path("odd.png") + ": width 10 does not split into 3 frames"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildError(std::string(R"({"sprites": [{"name": "spr_a", "image": ")") + c.image +
                             R"(", "frames": )" + c.frames + "}]}"),
                  c.error)
            << c.image;
}

std::vector<const CLayerElementBase*> Elements(const CLayer* layer) {
    std::vector<const CLayerElementBase*> out;
    for (const CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) out.push_back(e);
    return out;
}

// The stored instance record with that id.
const ZubRoomInstance5* Stored(const CRoom* room, int32_t id) {
    for (int64_t i = 0; i < room->m_pStorage->m_count; ++i)
        if (room->m_pStorage->m_records[i]->id == id) return room->m_pStorage->m_records[i];
    return nullptr;
}

TEST_F(ManifestFiles, RoomLayersReachTheRunner) {
    Put("sprites/sky.png", Png(8, 8));
    ASSERT_NO_FATAL_FAILURE(Load(R"({
        "sprites": [{"name": "spr_sky", "image": "sprites/sky.png"}],
        "objects": [{"name": "obj_a"}, {"name": "obj_b"}],
        "rooms": [{"name": "rm_a", "instances": [{"object": "obj_a", "x": 1, "y": 2}],
                   "layers": [{"name": "Backdrop", "depth": 200, "kind": "background", "colour": "#102030"},
                              {"name": "Sky", "depth": 100, "kind": "background", "sprite": "spr_sky",
                               "htiled": true, "stretch": true},
                              {"name": "Actors", "depth": -5, "kind": "instances",
                               "instances": [{"object": "obj_b", "x": 10, "y": 20},
                                             {"object": "obj_a", "x": 30, "y": 40}]}]}]})"));
    const CRoom* definition = Room_Data(0);
    ASSERT_NE(definition, nullptr);
    auto live = std::make_unique<CRoom>();
    CLayerManager::DuplicateRoomLayers(live.get(), const_cast<CRoom*>(definition));

    const struct {
        const char* name;
        int depth;
        uint32_t blend;
        int sprite;
        bool htiled, stretch;
    } backgrounds[] = {{"Backdrop", 200, 0x302010, -1, false, false}, {"Sky", 100, 0xFFFFFF, 0, true, true}};
    for (const auto& b : backgrounds) {
        const CLayer* layer = CLayerManager::GetLayerFromName(live.get(), b.name);
        ASSERT_NE(layer, nullptr) << b.name;
        EXPECT_EQ(layer->m_depth, b.depth);
        const auto elements = Elements(layer);
        ASSERT_EQ(elements.size(), 1u);
        ASSERT_EQ(elements[0]->Kind(), eLayerElementType_Background);
        const CBackHox2* data = static_cast<const CLayerBackgroundElement*>(elements[0])->m_pBackground;
        EXPECT_EQ(data->blend, b.blend) << b.name;
        EXPECT_FLOAT_EQ(data->alpha, 1.0f);
        EXPECT_EQ(data->index, b.sprite);
        EXPECT_EQ(data->htiled, b.htiled);
        EXPECT_FALSE(data->vtiled);
        EXPECT_EQ(data->stretch, b.stretch);
    }

    const CLayer* actors = CLayerManager::GetLayerFromName(live.get(), "Actors");
    ASSERT_NE(actors, nullptr);
    EXPECT_EQ(actors->m_depth, -5);
    const struct {
        int object;
        float x, y;
    } placed[] = {{1, 10, 20}, {0, 30, 40}};
    const auto elements = Elements(actors);
    ASSERT_EQ(elements.size(), std::size(placed));
    for (size_t i = 0; i < elements.size(); ++i) {
        ASSERT_EQ(elements[i]->Kind(), eLayerElementType_Instance);
        const ZubRoomInstance5* record =
            Stored(definition, static_cast<const CLayerInstanceElement*>(elements[i])->m_instanceID);
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->objectIndex, placed[i].object);
        EXPECT_EQ(record->x, placed[i].x);
        EXPECT_EQ(record->y, placed[i].y);
    }
    const ZubRoomInstance5* outside = Stored(definition, 100001);
    ASSERT_NE(outside, nullptr) << "the instance outside any layer is kept";
    EXPECT_EQ(outside->x, 1.0f);
}

}  // namespace
