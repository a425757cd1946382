// The real game.ios: every asset the game's code binds to sits at the index
// the game relies on, and every room holds the full set of layers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Tags/TagManager.h"
#include "GameAssets.h"

namespace {

std::vector<uint8_t> ReadGame() {
    std::ifstream in(GAME_IOS_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RealGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_file = new std::vector<uint8_t>(ReadGame());
        ASSERT_FALSE(s_file->empty()) << GAME_IOS_PATH;
        ASSERT_TRUE(LoadChunks(*s_file, {{"GEN8", Header_Load},
                                         {"TPAG", TPAG_Load},
                                         {"TXTR", Texture_Load},
                                         {"SPRT", Sprite_Load},
                                         {"OBJT", Object_Load},
                                         {"ROOM", Room_Load},
                                         {"FONT", Font_Load},
                                         {"PATH", Path_Load},
                                         {"TAGS", CTagManager::Tags_Load}}));
    }
    static void TearDownTestSuite() {
        Room_Free();
        Object_Init();
        Sprite_Init();
        Path_Init();
        Font_Init();
        CTagManager::Clean();
        Wad_SetBounds(nullptr, 0);
        delete s_file;
        s_file = nullptr;
    }

    static std::vector<uint8_t>* s_file;
};

std::vector<uint8_t>* RealGame::s_file = nullptr;

TEST_F(RealGame, ObjectsSitAtTheirStatedIndices) {
    const struct {
        const char* name;
        int index;
    } stated[] = {
        {"obj_audio_manager", 3}, {"obj_boss_manager", 11}, {"obj_boss_tile", 12}, {"obj_boss", 13},
        {"obj_burn_number", 16}, {"obj_button", 18}, {"obj_camera", 22}, {"obj_card_tile", 25}, {"obj_card", 27},
        {"obj_control_manager", 40}, {"obj_deck_manager", 59}, {"obj_evil_bullet", 80}, {"obj_hit_num", 101},
        {"obj_map_node", 107}, {"obj_player_fight", 141}, {"obj_player", 143}, {"obj_projectile", 146},
        {"obj_text_box", 173}, {"obj_time_manager", 176}, {"obj_ui_manager", 181}, {"obj_wall", 183},
    };
    for (const auto& s : stated) {
        EXPECT_EQ(Object_Find(s.name), s.index) << s.name;
        EXPECT_STREQ(Object_Name(s.index), s.name);
    }
    for (int spare : {65, 73, 87, 96, 150, 159, 169}) EXPECT_FALSE(Object_Exists(spare)) << spare;
    EXPECT_EQ(obj_card, 27);
    EXPECT_EQ(obj_player, 143);
    const CObjectHox* button = Object_Data(obj_banner_button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_parentObjectIndex, obj_button);
}

TEST_F(RealGame, RoomsSitAtTheirIndicesAndStartWithTheStartUpRoom) {
    const struct {
        const char* name;
        int index;
    } stated[] = {{"rm_fight", 4}, {"rm_init", 5}, {"rm_menu", 8}, {"rm_map", 9}};
    for (const auto& s : stated) EXPECT_EQ(Room_Find(s.name), s.index) << s.name;
    for (int room = 0; room <= 10; ++room) EXPECT_TRUE(Room_Exists(room)) << room;
    EXPECT_EQ(Room_First(), rm_init);
    EXPECT_EQ(Room_Data(rm_fight)->m_width, 5000);
}

TEST_F(RealGame, EveryRoomHoldsTheFourteenLayers) {
    const char* const layers[] = {"SuperTopLayer", "DialogLayer", "TopLayer",       "GUILayer",
                                  "CardLayer",     "BelowCardLayer", "EffectLayer", "ParticleLayer",
                                  "BulletLayer",   "PlayerLayer",   "MainLayer",    "FloorLayer",
                                  "BackgroundTop", "BackgroundMiddle"};
    std::vector<int> rooms;
    Room_List(rooms);
    ASSERT_GE(rooms.size(), 11u);
    for (int room : rooms) {
        auto live = std::make_unique<CRoom>();
        CLayerManager::DuplicateRoomLayers(live.get(), Room_Data(room));
        for (const char* name : layers)
            EXPECT_NE(CLayerManager::GetLayerFromName(live.get(), name), nullptr) << Room_Name(room) << " " << name;
        EXPECT_LT(CLayerManager::GetLayerFromName(live.get(), "CardLayer")->m_depth,
                  CLayerManager::GetLayerFromName(live.get(), "BelowCardLayer")->m_depth);
        EXPECT_LT(CLayerManager::GetLayerFromName(live.get(), "TopLayer")->m_depth,
                  CLayerManager::GetLayerFromName(live.get(), "CardLayer")->m_depth);
    }
}

TEST_F(RealGame, SpritesAndPathsByIndexAndName) {
    for (int index : {303, 304, 489, 603, 707, 712}) EXPECT_TRUE(Sprite_Exists(index)) << index;
    EXPECT_FALSE(Sprite_Exists(302));
    const CSprite* card = Sprite_Data(Sprite_Find("spr_card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->numFrames, 1) << "its placeholder image";
    EXPECT_EQ(card->width, 320);
    EXPECT_EQ(card->xorigin, card->width / 2);
    EXPECT_EQ(Sprite_Data(603)->width, 30);
    EXPECT_EQ(Sprite_Data(489)->width, 8);
    for (const char* icon : {"AllOutAttack", "AllOutAttackLocked"}) EXPECT_GE(Sprite_Find(icon), 0) << icon;
    EXPECT_EQ(Path_Number(), 11);
    EXPECT_EQ(Path_Find("pathbigsnake"), 0);
    EXPECT_EQ(Path_Find("path6"), 10);
}

TEST_F(RealGame, FontsSitAtTheirIndicesWithTheirGlyphs) {
    for (int font = 0; font <= 9; ++font) EXPECT_TRUE(Font_Exists(font)) << font;
    const struct {
        const char* name;
        int index;
    } named[] = {{"fnt_card_text", 7}, {"fnt_card_fusion", 8}, {"fnt_heading", 9}};
    for (const auto& n : named) EXPECT_EQ(Font_Find(n.name), n.index) << n.name;
    EXPECT_EQ(fnt_card_text, 7);
    const CFontHox* text = Font_Data(fnt_card_text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFirst(), 32);
    EXPECT_EQ(text->GetLast(), 126);
    EXPECT_EQ(text->GetSize(), 20.0f);
}

}  // namespace
