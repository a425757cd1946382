#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../Common/ChunkLoading.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Sound/Sound_Chunks.h"
#include "Platform/Console.h"
#include "SoundWriter.h"
#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/Sound.h"
#include "ZubAL/src/ZubAL.h"

namespace {

std::string g_console;
void CaptureConsole(const char* text) { g_console += text; }

// A file image the test lays out by hand: append returns the offset.
class Image {
public:
    Image() : m_bytes(8, 0) {}  // offset 0 means none
    uint32_t U32(uint32_t value) { return Append(&value, 4); }
    uint32_t F32(float value) { return Append(&value, 4); }
    uint32_t Text(const char* text) { return Append(text, std::strlen(text) + 1); }
    uint32_t Append(const void* data, size_t bytes)
    {
        const auto offset = static_cast<uint32_t>(m_bytes.size());
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + bytes);
        return offset;
    }
    void Patch(uint32_t offset, uint32_t value) { std::memcpy(&m_bytes[offset], &value, 4); }
    uint8_t* At(uint32_t offset) { return m_bytes.data() + offset; }
    size_t Size() const { return m_bytes.size(); }
    void Load() { Wad_SetBounds(m_bytes.data(), m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

uint32_t SoundRecord(Image& image, uint32_t name, int32_t kind, uint32_t file, float gain, int32_t group,
                     int32_t index, float duration)
{
    const uint32_t at = image.U32(name);
    image.U32(static_cast<uint32_t>(kind));
    image.U32(0);
    image.U32(file);
    image.U32(0);
    image.F32(gain);
    image.U32(0);
    image.U32(static_cast<uint32_t>(group));
    image.U32(static_cast<uint32_t>(index));
    image.F32(duration);
    return at;
}

class SoundChunks : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fNoAudio = false;
        g_console.clear();
        g_pOutputFunc = CaptureConsole;
    }
    void TearDown() override
    {
        ZubAL_Quit();
        Wad_SetBounds(nullptr, 0);
        g_pOutputFunc = nullptr;
    }
};

TEST_F(SoundChunks, SoundRecordsBecomeAssetsInOrder)
{
    Image image;
    const uint32_t a = SoundRecord(image, image.Text("snd_click"), 0, 0, 0.5f, 0, 0, 1.5f);
    const uint32_t c = SoundRecord(image, image.Text("mus_theme"), 100, image.Text("music.ogg"), 1.0f, 2, 0, 90.0f);
    const uint32_t payload = image.U32(3);
    image.U32(a);
    image.U32(0);  // an empty slot
    image.U32(c);
    image.Load();
    ASSERT_TRUE(Audio_WADLoadAssets(image.At(payload), 16, image.At(0)));

    ASSERT_EQ(mSounds.size(), 3u);
    EXPECT_EQ(mSounds[0]->name, "snd_click");
    EXPECT_EQ(mSounds[0]->gain.Get(), 0.5f);
    EXPECT_EQ(mSounds[0]->metadata.duration, 1.5);
    EXPECT_EQ(mSounds[1]->name, "unused");
    EXPECT_EQ(mSounds[1]->placeholder, 1);
    EXPECT_EQ(mSounds[2]->streamed, 1);
    EXPECT_EQ(mSounds[2]->groupId, 2);
    const std::string path = mSounds[2]->filePath;
    EXPECT_EQ(path.substr(path.size() - 10), "/music.ogg");
    int32_t count = 0;
    ZubAL_AudioGetCount(&count);
    EXPECT_EQ(count, 2);
}

TEST_F(SoundChunks, DamagedListsAndRecordsFailTheLoad)
{
    Image image;
    const uint32_t payload = image.U32(1000);
    image.Load();
    EXPECT_FALSE(Audio_WADLoadAssets(image.At(payload), 4, image.At(0)));
    Image outside;
    const uint32_t list = outside.U32(1);
    outside.U32(static_cast<uint32_t>(outside.Size()) - 8);  // the record would run past the end
    outside.Load();
    EXPECT_FALSE(Audio_WADLoadAssets(outside.At(list), 8, outside.At(0)));
    EXPECT_NE(g_console.find("SOND record 0 is outside the file"), std::string::npos);
}

TEST_F(SoundChunks, GroupsAndTheirAudioData)
{
    Image image;
    const uint32_t group = image.U32(image.Text("audiogroup_default"));
    image.U32(0);
    const uint32_t sound = SoundRecord(image, image.Text("snd_a"), 0, 0, 1.0f, 0, 0, -1.0f);
    const uint32_t sound2 = SoundRecord(image, image.Text("snd_b"), 0, 0, 1.0f, 0, 1, -1.0f);
    const uint32_t data = image.U32(3);
    image.Append("abc", 3);
    const uint32_t tooLong = image.U32(4000);
    const uint32_t groups = image.U32(2);
    image.U32(group);
    image.U32(0);
    const uint32_t sounds = image.U32(2);
    image.U32(sound);
    image.U32(sound2);
    const uint32_t audio = image.U32(2);
    image.U32(data);
    image.U32(tooLong);
    image.Load();

    ASSERT_TRUE(Audio_WADLoadAssets(image.At(sounds), 12, image.At(0)));
    const int first = g_AudioGroups.CreateGroup("probe") + 1;
    ASSERT_TRUE(Audio_WADLoadGroups(image.At(groups), 12, image.At(0)));
    EXPECT_EQ(g_AudioGroups.GetGroup(first)->name, "audiogroup_default");
    EXPECT_EQ(g_AudioGroups.GetGroup(first + 1)->name, "unused");
    EXPECT_EQ(g_AudioGroups.GetGroup(first + 1)->path, "unused.dat");
    ASSERT_TRUE(Audio_WADLoadAudioData(image.At(audio), 12, image.At(0)));
    EXPECT_EQ(mSounds[0]->audioData, image.At(data));
    EXPECT_EQ(mSounds[1]->audioData, nullptr);
    EXPECT_NE(g_console.find("Audio data 1 of group 0 does not fit in its file"), std::string::npos);
}

TEST_F(SoundChunks, NoAudioSkipsTheChunks)
{
    g_fNoAudio = true;
    const uint8_t garbage[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(Audio_WADLoadAssets(garbage, 4, garbage));
    EXPECT_TRUE(mSounds.empty());
    g_fNoAudio = false;
}

}  // namespace

namespace {

TEST_F(SoundChunks, WrittenGameFileRoundTrips)
{
    iosbuild::IosWriter writer;
    iosbuild::IosSound emptySlot;
    emptySlot.empty = true;
    iosbuild::WriteSounds(writer, {{false, "snd_hit", 0, std::nullopt, 0.8f, 0, 0, 0.5f},
                                   emptySlot,
                                   {false, "mus_map", 100, "music/map.ogg", 1.0f, 1, 0, 60.0f}});
    iosbuild::WriteAudioGroups(writer, {{false, "audiogroup_default", std::nullopt}, {false, "map", "audio_map.dat"}});
    const std::vector<uint8_t> tone = iosbuild::ToneWav(440.0f, 0.5f);
    iosbuild::WriteAudioData(writer, {tone});
    std::vector<uint8_t> file = writer.Finish();
    ASSERT_TRUE(LoadChunks(file, {{"SOND", Audio_WADLoadAssets},
                                  {"AGRP", Audio_WADLoadGroups},
                                  {"AUDO", Audio_WADLoadAudioData}}));
    ASSERT_EQ(mSounds.size(), 3u);
    EXPECT_EQ(mSounds[0]->name, "snd_hit");
    EXPECT_FLOAT_EQ(mSounds[0]->gain.Get(), 0.8f);
    ASSERT_NE(mSounds[0]->audioData, nullptr);
    uint32_t length = 0;
    std::memcpy(&length, mSounds[0]->audioData, 4);
    EXPECT_EQ(length, tone.size());
    EXPECT_EQ(std::memcmp(mSounds[0]->audioData + 4, tone.data(), tone.size()), 0);
    EXPECT_EQ(mSounds[1]->name, "unused");
    EXPECT_EQ(mSounds[2]->streamed, 1);

    const std::vector<uint8_t> group = iosbuild::BuildAudioGroupFile({{}, tone});
    EXPECT_EQ(std::memcmp(group.data() + 8, "AUDO", 4), 0);
}

}  // namespace
