// The real game.ios: every sound the game's code binds to sits at its index
// in its audio group, the group files and music files lie beside it, and the
// audio library's table holds them after load (no audio device needed).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Sound/Sound_Audio.h"
#include "Files/Sound/Sound_Chunks.h"
#include "Files/Tags/TagManager.h"
#include "GameAssets.h"
#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/ZubAL.h"

namespace {

constexpr int SFX = 1, MUSIC = 2;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path BesideGame(const std::string& name) {
    return std::filesystem::path(GAME_IOS_PATH).parent_path() / name;
}

// The payload and length of the file's first chunk with the tag.
bool FindChunk(const std::vector<uint8_t>& file, const char* tag, const uint8_t*& payload, uint32_t& length) {
    for (size_t at = 8; at + 8 <= file.size();) {
        std::memcpy(&length, &file[at + 4], 4);
        if (length > file.size() - at - 8) return false;
        if (std::memcmp(&file[at], tag, 4) == 0) {
            payload = &file[at + 8];
            return true;
        }
        at += 8 + length;
    }
    return false;
}

class RealGameSounds : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_fNoAudio = false;
        s_file = new std::vector<uint8_t>(ReadFile(GAME_IOS_PATH));
        ASSERT_FALSE(s_file->empty()) << GAME_IOS_PATH;
        s_firstGroup = g_AudioGroups.CreateGroup("probe") + 1;
        ASSERT_TRUE(LoadChunks(*s_file, {{"SOND", Audio_WADLoadAssets},
                                         {"AGRP", Audio_WADLoadGroups},
                                         {"AUDO", Audio_WADLoadAudioData}}));
    }
    static void TearDownTestSuite() {
        ZubAL_Quit();
        Wad_SetBounds(nullptr, 0);
        delete s_file;
        s_file = nullptr;
    }

    static const cAudio_Sound& Sound(int index) { return *mSounds.at(static_cast<size_t>(index)); }

    static std::vector<uint8_t>* s_file;
    static int s_firstGroup;
};

std::vector<uint8_t>* RealGameSounds::s_file = nullptr;
int RealGameSounds::s_firstGroup = 0;

TEST_F(RealGameSounds, StatedSoundsSitAtTheirIndicesInTheirGroups) {
    const struct {
        const char* name;
        int index;
        int constant;
    } stated[] = {
        {"snd_voice_atlas", 40, snd_voice_atlas},   {"snd_enemy_death", 46, snd_enemy_death},
        {"snd_widget_hover", 52, snd_widget_hover}, {"snd_widget_click", 53, snd_widget_click},
        {"snd_coop_hit", 58, snd_coop_hit},         {"snd_enemy_turn_alarm", 71, snd_enemy_turn_alarm},
        {"snd_ping", 80, snd_ping},                 {"snd_player_hurt", 93, snd_player_hurt},
        {"snd_swing", 113, snd_swing},              {"snd_voice_none", 118, snd_voice_none},
        {"snd_select", 119, snd_select},            {"snd_dash", 120, snd_dash},
    };
    for (const auto& s : stated) {
        EXPECT_EQ(s.constant, s.index) << s.name;
        EXPECT_EQ(Sound(s.index).name, s.name);
        EXPECT_EQ(Sound(s.index).groupId, SFX) << s.name;
    }
    // Every index the game states holds a sound of its own, never the empty slot's placeholder.
    for (int index : {40, 42, 43, 44, 45, 46, 47, 48, 52, 53, 55, 56, 58, 62, 70, 71, 76, 78, 79, 80, 82, 83, 85, 87,
                      88, 89, 90, 91, 92, 93, 98, 99, 100, 101, 102, 103, 104, 105, 108, 109, 110, 113, 114, 115,
                      116, 118, 119, 120}) {
        EXPECT_EQ(Sound(index).placeholder, 0) << index;
        EXPECT_EQ(Sound(index).streamed, 0) << index;
    }
}

TEST_F(RealGameSounds, NamedEffectsAreSfxAndMusicStreamsFromItsOwnFile) {
    for (int index : {snd_card, snd_card_hover, snd_card_take, snd_power_up, snd_burn, snd_blast_1, snd_blast_2,
                      snd_crit_impact, snd_boss_hit1, snd_submachine_auto_magazine_load_2}) {
        EXPECT_EQ(Sound(index).groupId, SFX) << Sound(index).name;
        EXPECT_EQ(Sound(index).streamed, 0) << Sound(index).name;
    }
    for (int index : {Placeholder___Gone_Fishing, Placeholder___Neon_Drive, Placeholder___Dark_Power,
                      Placeholder___Pick_a_Card}) {
        const cAudio_Sound& music = Sound(index);
        EXPECT_EQ(music.streamed, 1) << music.name;
        EXPECT_EQ(music.groupId, MUSIC) << music.name;
        // Bundle files are looked up in lower case.
        const std::string file = std::filesystem::path(music.filePath).filename().string();
        std::string lower = music.name + ".ogg";
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(file, lower);
        const std::vector<uint8_t> ogg = ReadFile(BesideGame(file));
        ASSERT_GE(ogg.size(), 4u) << file;
        EXPECT_EQ(std::memcmp(ogg.data(), "OggS", 4), 0) << file;
    }
}

TEST_F(RealGameSounds, GroupsAreNamedInOrderAndTheirFilesHoldEveryTone) {
    const char* names[] = {"audiogroup_default", "sfx", "map", "event", "other", "boss", "elite", "normal"};
    for (int g = 0; g < 8; ++g) {
        const CAudioGroup* group = g_AudioGroups.GetGroup(s_firstGroup + g);
        ASSERT_NE(group, nullptr) << g;
        EXPECT_EQ(group->name, names[g]);
        EXPECT_EQ(group->path, g == 0 ? "" : "audiogroup" + std::to_string(g) + ".dat");
    }
    std::vector<uint8_t> sfx = ReadFile(BesideGame("audiogroup1.dat"));
    const uint8_t* payload = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(FindChunk(sfx, "AUDO", payload, length));
    ASSERT_TRUE(Audio_WADLoadAudioDataForGroup(payload, length, sfx.data(), sfx.size(), SFX));
    int tones = 0;
    for (const cAudio_Sound* sound : mSounds) {
        if (sound->groupId != SFX) continue;
        ++tones;
        ASSERT_NE(sound->audioData, nullptr) << sound->name;
        EXPECT_EQ(std::memcmp(sound->audioData + 4, "RIFF", 4), 0) << sound->name;
    }
    EXPECT_EQ(tones, 93);
}

TEST_F(RealGameSounds, AssetLookupsFindSoundsOnceAudioStarts) {
    ZubAL_SetOutputDeviceName("pull");
    Audio_Init();
    ASSERT_EQ(g_AudioState, AUDIO_INITIALISED);
    int type = -1;
    EXPECT_EQ(ResourceGetTypeIndex("snd_card", &type), snd_card);
    EXPECT_EQ(type, eAssetType_Sound);
    EXPECT_EQ(ResourceGetTypeIndex("Placeholder___Neon_Drive", &type), Placeholder___Neon_Drive);
    EXPECT_STREQ(ResourceGetName(snd_dash, eAssetType_Sound), "snd_dash");
    EXPECT_EQ(ResourceGetName(0x7FFF, eAssetType_Sound), nullptr);
    // Empty slots between the stated indices are no assets.
    EXPECT_EQ(ResourceGetName(63, eAssetType_Sound), nullptr);
    EXPECT_EQ(ResourceGetTypeIndex("unused", &type), -1);
    std::vector<int> sounds;
    ResourceList(eAssetType_Sound, sounds);
    EXPECT_EQ(sounds.size(), 97u);
    Audio_Quit();
    ZubAL_SetOutputDeviceName(nullptr);
}

}  // namespace
