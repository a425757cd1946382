#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"
#include "Files/Graphics_API/Image_Resample.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "ImageEncoders.h"
#include "Platform/JobManager.h"
#include "Platform/MemoryManager.h"

namespace {

struct Received {
    std::atomic<bool> done{false};
    void* pixels = nullptr;
    int width = 0;
    int height = 0;
};

void Receive(void* pixels, int width, int height, int64_t context) {
    auto* received = reinterpret_cast<Received*>(context);
    received->pixels = pixels;
    received->width = width;
    received->height = height;
    received->done = true;
}

using AsyncReader = bool (*)(const void*, int, ImageReceiver, int64_t, int, bool);

class AsyncReaderTest : public testing::Test {
protected:
    void SetUp() override {
        m_jobs.Init(4);
        g_pJobMan = &m_jobs;
    }
    void TearDown() override {
        m_jobs.Terminate();
        g_pJobMan = nullptr;
    }

    static void Wait(const Received& received) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!received.done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(received.done);
    }

    JobManager m_jobs;
};

TEST_F(AsyncReaderTest, EachFormatDecodesOnAWorker) {
    const Bytes png = EncodeTestPNG(6, 4);
    const Bytes jpeg = EncodeJPEG(6, 4, 3, {9, 9, 9});
    const Bytes gif = EncodeGIF(6, 4, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1, {1}, {}, -1});
    const Bytes qoi = QoiFile(6, 4, {0x57});
    struct Case {
        const char* name;
        AsyncReader reader;
        const Bytes& file;
    } cases[] = {{"png", ReadPNGFileAsync, png},
                 {"jpeg", ReadJPEGFileAsync, jpeg},
                 {"gif", ReadGIFFileAsync, gif},
                 {"qoi", ReadQOIFFileAsync, qoi}};
    for (const Case& c : cases) {
        Received received;
        ASSERT_TRUE(c.reader(c.file.data(), int(c.file.size()), Receive, reinterpret_cast<int64_t>(&received), -1,
                             false))
            << c.name;
        Wait(received);
        EXPECT_NE(received.pixels, nullptr) << c.name;
        EXPECT_EQ(received.width, 6) << c.name;
        EXPECT_EQ(received.height, 4) << c.name;
        MemoryManager::Free(received.pixels, false);
    }
}

TEST_F(AsyncReaderTest, PngJobHalvesWithItsFlagAndReportsFailureAsNull) {
    const int saved = g_TextureScale;
    g_TextureScale = 2;
    const Bytes png = EncodeTestPNG(8, 6);
    Received halved;
    ASSERT_TRUE(ReadPNGFileAsync(png.data(), int(png.size()), Receive, reinterpret_cast<int64_t>(&halved), -1, true));
    Wait(halved);
    g_TextureScale = saved;
    EXPECT_EQ(halved.width, 4);
    EXPECT_EQ(halved.height, 3);
    FreePNGFile(halved.pixels);

    Bytes truncated = png;
    truncated.resize(truncated.size() - 20);
    Received failed;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ReadPNGFileAsync(truncated.data(), int(truncated.size()), Receive,
                                 reinterpret_cast<int64_t>(&failed), -1, false));
    Wait(failed);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed.pixels, nullptr);
}

TEST_F(AsyncReaderTest, RefusesMissingReceiverOrData) {
    const Bytes png = EncodeTestPNG(2, 2);
    Received unused;
    const auto context = reinterpret_cast<int64_t>(&unused);
    EXPECT_FALSE(ReadPNGFileAsync(png.data(), int(png.size()), nullptr, context, -1, false));
    EXPECT_FALSE(ReadPNGFileAsync(nullptr, 10, Receive, context, -1, false));
    EXPECT_FALSE(ReadQOIFFileAsync(png.data(), 0, Receive, context, -1, false));
}

}  // namespace
