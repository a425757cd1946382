#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "OggFixture.h"
#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/CompressedAudioStream.h"
#include "ZubAL/src/DecodingThreadPool.h"
#include "ZubAL/src/Engine.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/WavStream.h"

using namespace audiotest;

namespace {

const std::vector<uint8_t>& ThreeSeconds()
{
    static const std::vector<uint8_t> ogg = EncodeOgg(3 * 44100, 44100, 1);
    return ogg;
}

struct WavHeader {
    uint16_t format = 1, channels = 2;
    uint32_t rate = 44100, byteRate = 176400;
    uint16_t blockAlign = 4, bits = 16;
    uint32_t fmtSize = 16;
    bool list = false;
    uint32_t dataBytes = 1600;
};

std::vector<uint8_t> WavFileBytes(const WavHeader& h)
{
    std::vector<uint8_t> b;
    const auto u16 = [&b](uint16_t v) { b.push_back(v & 0xFF), b.push_back(v >> 8); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    const auto tag = [&b](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    u32(36 + h.dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(h.fmtSize);
    u16(h.format), u16(h.channels), u32(h.rate), u32(h.byteRate), u16(h.blockAlign), u16(h.bits);
    for (uint32_t i = 16; i < h.fmtSize; ++i)
        b.push_back(0);
    if (h.list) {
        tag("LIST");
        u32(4);
        tag("INFO");
    }
    tag("data");
    u32(h.dataBytes);
    for (uint32_t i = 0; i < h.dataBytes; ++i)
        b.push_back(static_cast<uint8_t>(i));
    return b;
}

class StreamFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("audio_streams_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        static const zubal_log_fns_t kLog = {CaptureLog};
        ZubAL_SetLogFunctions(&kLog);
        Logs().clear();
        Engine::Create();  // files open through the engine's file manager
        Engine::Get()->Init();
    }
    void TearDown() override
    {
        Engine::Get()->Deinit();
        Engine::Destroy();
        std::filesystem::remove_all(m_dir);
        ZubAL_SetLogFunctions(nullptr);
    }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::filesystem::path m_dir;
};

}  // namespace

TEST(AudioVorbisStream, LoopingNeverReadsPastTheLoopEnd)
{
    VorbisMemoryStream stream(ThreeSeconds().data(), static_cast<int64_t>(ThreeSeconds().size()));
    stream.Open();
    ASSERT_TRUE(stream.IsOpen()) << stream.GetError();
    EXPECT_EQ(stream.GetLength(), 3 * 44100);
    EXPECT_DOUBLE_EQ(stream.GetMetadata().duration, 3.0);
    stream.SetLoopEnd(2.0);
    stream.SetLoopStart(1.0);
    stream.SetLoopState(true);
    stream.TimeSeek(1.0);
    std::vector<uint8_t> block(BufferQueue::BUFFER_SIZE);
    int jumps = 0;
    for (int read = 0; read < 30; ++read) {
        DecodingBuffer buffer(block.data(), BufferQueue::BUFFER_SIZE, 1);
        stream.Read(&buffer);
        ASSERT_EQ(stream.GetState(), CompressedAudioStream::StateOpen);
        ASSERT_LT(stream.GetPosition(), 88200);
        ASSERT_GE(stream.GetPosition(), 44100);
        const Waypoints& points = buffer.GetWaypoints();
        for (size_t i = 1; i < points.size(); ++i) {
            EXPECT_EQ(points[i].second, 44100);  // each jump continues at the loop start
            ++jumps;
        }
    }
    EXPECT_GE(jumps, 4);
    stream.CloseWithSuccess();
}

TEST(AudioVorbisStream, WholeDecodeAndBadData)
{
    std::vector<uint8_t> small = EncodeOgg(22050, 22050, 2);
    DecodingBuffer* whole = VorbisMemoryStream::DecodeStream(small.data(), static_cast<int64_t>(small.size()));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetUsedSize(), 22050 * 2 * 2);
    EXPECT_EQ(whole->GetUnusedSize(), 0);
    EXPECT_EQ(whole->GetFormat(), AL_FORMAT_STEREO16);
    zubal::free(whole->GetData());
    delete whole;

    const std::vector<uint8_t> notOgg(4096, 0x55);
    VorbisMemoryStream bad(notOgg.data(), static_cast<int64_t>(notOgg.size()));
    bad.Open();
    EXPECT_EQ(bad.GetState(), CompressedAudioStream::StateFailed);
    EXPECT_EQ(bad.GetError(), "Bitstream/page/packet is not Vorbis data.\n");
}

TEST_F(StreamFiles, WavHeadersAreChecked)
{
    const struct {
        const char* what;
        WavHeader header;
        const char* error;
    } cases[] = {
        {"valid", {}, ""},
        {"18-byte fmt and a LIST chunk", {1, 2, 44100, 176400, 4, 16, 18, true, 1600}, ""},
        {"byte rate", {1, 2, 44100, 176401, 4, 16, 16, false, 1600}, "Invalid 'fmt' subchunk: Byte rate is invalid\n"},
        {"96 kHz", {1, 2, 96000, 384000, 4, 16, 16, false, 1600},
         "Invalid 'fmt' subchunk: Sample rate is not supported\n"},
        {"24-bit", {1, 2, 44100, 264600, 6, 24, 16, false, 1600},
         "Invalid 'fmt' subchunk: Bit depth is not supported\n"},
        {"extensible", {0xFFFE, 2, 44100, 176400, 4, 16, 16, false, 1600},
         "Invalid 'fmt' subchunk: Format is not uncompressed PCM\n"},
    };
    for (const auto& c : cases) {
        WavFileStream stream(Write("case.wav", WavFileBytes(c.header)));
        stream.Open();
        EXPECT_EQ(stream.GetError(), c.error) << c.what;
        if (*c.error == '\0') {
            EXPECT_EQ(stream.GetLength(), 400) << c.what;
            stream.CloseWithSuccess();
        }
    }
    WavFileStream missing((m_dir / "none.wav").string());
    missing.Open();
    EXPECT_EQ(missing.GetError(), "Failed to open file stream\n");

    WavHeader mono;
    mono.channels = 1, mono.byteRate = 88200, mono.blockAlign = 2, mono.dataBytes = 88200;
    AssetMetadata metadata;
    WavFileStream::PeekMetadata(Write("mono.wav", WavFileBytes(mono)).c_str(), metadata);
    EXPECT_DOUBLE_EQ(metadata.duration, 1.0);
    EXPECT_EQ(metadata.channels, 1);
}

TEST_F(StreamFiles, WavStreamReadsOnlyItsData)
{
    WavFileStream stream(Write("tone.wav", WavFileBytes({})));
    stream.Open();
    ASSERT_TRUE(stream.IsOpen());
    std::vector<uint8_t> block(BufferQueue::BUFFER_SIZE);
    DecodingBuffer buffer(block.data(), BufferQueue::BUFFER_SIZE, 1);
    stream.Read(&buffer);
    EXPECT_EQ(stream.GetState(), CompressedAudioStream::StateDrained);
    EXPECT_EQ(buffer.GetUsedSize(), 1600);
    EXPECT_EQ(block[1599], static_cast<uint8_t>(1599));
    EXPECT_EQ(buffer.GetFormat(), AL_FORMAT_STEREO16);
    stream.TimeSeek(0.0);  // back before the end: open again
    EXPECT_EQ(stream.GetState(), CompressedAudioStream::StateOpen);
    stream.CloseWithSuccess();
}

TEST(AudioDecodingThreads, TasksSpreadAndMessagesFindThem)
{
    static const zubal_log_fns_t kLog = {CaptureLog};
    ZubAL_SetLogFunctions(&kLog);
    Logs().clear();
    const ThreadMode manual = 0;
    {
        DecodingThreadPool pool(&manual);
        cAudio_Sound sound;
        sound.memoryStream = ThreeSeconds().data();
        sound.memoryStreamSize = static_cast<uint32_t>(ThreeSeconds().size());
        std::vector<int> threads;
        for (int i = 0; i < 5; ++i) {
            CNoise voice;
            voice.instanceId = 400100 + i;
            threads.push_back(pool.DelegateTask(DecodingTask(&sound, &voice)));  // no engine: born failed
        }
        EXPECT_EQ(threads, (std::vector<int>{0, 1, 2, 3, 0}));
        pool.TickAll();
        pool.PushMessage(400100, {DecodingTask::Stop, 1});
        EXPECT_TRUE(Logged("Warning: Message for sound with id 400100 was rejected as it has finished and is waiting "
                           "to deinitialise\n"));
        pool.PushMessage(499999, {DecodingTask::Stop, 1});
        EXPECT_TRUE(Logged("Error: Could not find decoding task for sound with id 499999\n"));
        const auto completed = pool.GetCompletedTasks();
        ASSERT_EQ(completed.size(), 5u);
        EXPECT_EQ(completed.front().GetError(), "Stream was not created\n");
    }
    ZubAL_SetLogFunctions(nullptr);
}

TEST(AudioDecodingBuffers, QueueFlagsAndFormats)
{
    static const zubal_log_fns_t kLog = {CaptureLog};
    ZubAL_SetLogFunctions(&kLog);
    Logs().clear();
    uint8_t bytes[16];
    DecodingBuffer buffer(bytes, 16, 1);
    buffer.SetAttributes(44100, 3, 2);
    EXPECT_EQ(buffer.GetFormat(), -1);
    EXPECT_TRUE(Logged("Error: Failed to set buffer format\n"));
    buffer.SetAttributes(48000, 2, 2);
    EXPECT_EQ(buffer.GetFormat(), AL_FORMAT_STEREO16);
    ZubAL_SetLogFunctions(nullptr);
}

using AudioQueuePool = DeviceLayer;

TEST_F(AudioQueuePool, BothReleasesReturnTheQueueOnce)
{
    BufferQueuePool pool;
    EXPECT_EQ(pool.Size(), 64u);
    std::vector<BufferQueue*> taken;
    for (int i = 0; i < 64; ++i)
        taken.push_back(pool.GetQueue());
    BufferQueue* extra = pool.GetQueue();  // the 65th is new
    EXPECT_EQ(pool.Size(), 65u);
    DecodingBuffer* first = extra->GetFreeBuffer();
    extra->ReturnFilledBuffer(first);
    extra->SetFlag(BufferQueue::SourceReleased);
    EXPECT_EQ(extra->GetFreeBuffer(), nullptr);  // dropped
    extra->SetFlag(BufferQueue::DecoderReleased);
    EXPECT_EQ(extra->GetFlags(), 0);  // back in the pool, reset
    EXPECT_EQ(pool.GetQueue(), extra);
    EXPECT_NE(pool.GetQueue(), extra);  // it was there once
    EXPECT_EQ(pool.Size(), 66u);
    EXPECT_NE(extra->GetFreeBuffer(), nullptr);
    EXPECT_NE(extra->GetFreeBuffer(), nullptr);
}
