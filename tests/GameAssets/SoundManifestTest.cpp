// A manifest's sounds: slots, groups and audio data as the runner's loaders
// read them, and the files that lie beside the game data file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Sound/Sound_Chunks.h"
#include "ManifestGame.h"
#include "ManifestSounds.h"
#include "ZubAL/src/CompressedAudioStream.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/ZubAL.h"

namespace {

constexpr const char* MANIFEST = R"({"audioGroups": ["audiogroup_default", "sfx"], "sounds": [
    {"name": "snd_first", "group": "audiogroup_default"},
    {"name": "snd_stated", "index": 3, "group": "sfx"},
    {"name": "snd_next", "group": "sfx"},
    {"name": "Some_One___Track", "group": "sfx", "music": true}]})";

class SoundManifest : public testing::Test {
protected:
    void SetUp() override { g_fNoAudio = false; }
    void TearDown() override {
        ZubAL_Quit();
        Wad_SetBounds(nullptr, 0);
    }
};

TEST_F(SoundManifest, SlotsGroupsAndAudioDataReachTheLoaders) {
    const iosbuild::GameManifest manifest = iosbuild::ParseManifest(MANIFEST);
    EXPECT_EQ(iosbuild::SoundSlots(manifest), (std::vector<int32_t>{4, 3, 5, 6}));
    const std::string header = iosbuild::AssetHeader(manifest);
    EXPECT_NE(header.find("inline constexpr int snd_stated = 3;"), std::string::npos);
    EXPECT_NE(header.find("inline constexpr int Some_One___Track = 6;"), std::string::npos);

    std::vector<uint8_t> file = iosbuild::BuildGame(manifest, iosbuild::CodeList(std::vector<std::string>{}));
    ASSERT_TRUE(LoadChunks(file, {{"SOND", Audio_WADLoadAssets}, {"AUDO", Audio_WADLoadAudioData}}));
    ASSERT_EQ(mSounds.size(), 7u);
    for (int empty = 0; empty < 3; ++empty) EXPECT_EQ(mSounds[empty]->placeholder, 1) << empty;
    const struct {
        int slot;
        const char* name;
        int group, dataIndex;
    } placed[] = {{3, "snd_stated", 1, 0}, {4, "snd_first", 0, 0}, {5, "snd_next", 1, 1}};
    for (const auto& p : placed) {
        EXPECT_EQ(mSounds[p.slot]->name, p.name);
        EXPECT_EQ(mSounds[p.slot]->groupId, p.group) << p.name;
        EXPECT_EQ(mSounds[p.slot]->dataIndex, p.dataIndex) << p.name;
        EXPECT_EQ(mSounds[p.slot]->streamed, 0) << p.name;
    }
    // Group 0's tone is in the game file itself.
    ASSERT_NE(mSounds[4]->audioData, nullptr);
    EXPECT_EQ(std::memcmp(mSounds[4]->audioData + 4, "RIFF", 4), 0);
    EXPECT_EQ(mSounds[6]->streamed, 1);
    EXPECT_EQ(mSounds[6]->filePath.substr(mSounds[6]->filePath.size() - 21), "/some_one___track.ogg");
}

TEST_F(SoundManifest, GroupFilesFollowTheGroupsAndMusicIsAPlayableOgg) {
    const std::vector<iosbuild::AudioFile> files = iosbuild::AudioFiles(iosbuild::ParseManifest(MANIFEST));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "audiogroup1.dat");
    // The sfx group's two tones; the streamed track has no entry.
    ASSERT_GE(files[0].bytes.size(), 20u);
    EXPECT_EQ(std::memcmp(&files[0].bytes[8], "AUDO", 4), 0);
    uint32_t entries = 0;
    std::memcpy(&entries, &files[0].bytes[16], 4);
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(files[1].name, "some_one___track.ogg");
    AssetMetadata metadata;
    VorbisMemoryStream::PeekMetadata(files[1].bytes.data(), static_cast<int64_t>(files[1].bytes.size()), metadata);
    EXPECT_NEAR(metadata.duration, 3.0, 0.01);
    EXPECT_EQ(metadata.sampleRate, 22050);
    EXPECT_EQ(metadata.channels, 1);
}

}  // namespace
