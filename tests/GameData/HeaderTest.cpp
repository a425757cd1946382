#include <gtest/gtest.h>

#include <limits>

#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Load.h"
#include "GameImage.h"
#include "LoaderFiles.h"

namespace {

using iosbuild::IosHeader;

struct WrittenHeader {
    std::vector<uint8_t> bytes;
    iosbuild::HeaderLayout layout;
};

WrittenHeader Write(const IosHeader& header) {
    iosbuild::IosWriter writer;
    WrittenHeader written;
    written.layout = iosbuild::WriteHeader(writer, header);
    written.bytes = writer.Finish();
    return written;
}

bool Read(const WrittenHeader& written, ZubHeaderInfo& info) {
    GameImage image(written.bytes);
    bool ok = false;
    Printed([&] { ok = Header_Read(image.At(written.layout.payload), image.View().U32(written.layout.payload - 4), image.File(), info); });
    return ok;
}

IosHeader Sample(int version) {
    IosHeader header;
    header.version = static_cast<uint8_t>(version);
    header.gameId = 4242;
    header.width = 1280;
    header.height = 720;
    header.classifications = 0x1234;
    header.steamAppId = 480;
    header.debuggerPort = 6502;
    header.roomOrder = {2, 0, 1};
    header.gameSpeed = 45.5f;
    return header;
}

TEST(Header, RoomOrderSitsWhereEachVersionKeepsIt) {
    const struct {
        int version;
        uint32_t count;
    } cases[] = {{6, 44}, {7, 44}, {8, 100}, {9, 100}, {10, 104}, {11, 112}, {12, 120}, {13, 124}, {14, 128}, {15, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const WrittenHeader written = Write(Sample(c.version));
        EXPECT_EQ(written.layout.roomOrderCount - written.layout.payload, c.count);
        ZubHeaderInfo info;
        ASSERT_TRUE(Read(written, info));
        EXPECT_EQ(info.roomOrder, (std::vector<int32_t>{2, 0, 1}));
        EXPECT_EQ(info.gameId, 4242);
        EXPECT_EQ(info.hasWindow, c.version >= 8);
    }
}

TEST(Header, Version14WithThreeRoomsHasItsSpeedAt184) {
    const WrittenHeader written = Write(Sample(14));
    EXPECT_EQ(written.layout.gameSpeed - written.layout.payload, 184u);
    GameImage image(written.bytes);
    Printed([&] { EXPECT_TRUE(LoadGameData(image.File(), image.Length())); });
    EXPECT_FLOAT_EQ(g_WadGameSpeed, 45.5f);
    EXPECT_DOUBLE_EQ(g_GameTimer.m_frameRate, 45.5);
    EXPECT_EQ(g_RoomOrder, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(g_SteamAppId, 480u);
    EXPECT_EQ(g_DebuggerServerPort, 6502u);
    EXPECT_EQ(g_InitialScreenSizeX, 1280);
    EXPECT_EQ(g_wadVersion, 14);
}

TEST(Header, Version12HasClassificationsButNoSteamIdOrDebuggerPort) {
    ZubHeaderInfo info;
    ASSERT_TRUE(Read(Write(Sample(12)), info));
    EXPECT_EQ(info.classifications, 0x1234u);
    EXPECT_EQ(info.steamAppId, 0u);
    EXPECT_EQ(info.debuggerPort, 0u);
    EXPECT_FALSE(info.hasSpeed);
    ASSERT_TRUE(Read(Write(Sample(9)), info));
    EXPECT_EQ(info.classifications, ~0ull);
}

TEST(Header, SizesAndSpeedsOutOfRangeAreRefused) {
    struct Case {
        const char* what;
        uint32_t width, height;
        float speed;
        bool ok;
    };
    const Case cases[] = {
        {"largest window", 16384, 16384, 60.0f, true},
        {"smallest window, slowest speed", 1, 1, 1.0f, true},
        {"fastest speed", 640, 480, 1000.0f, true},
        {"huge width", 100000000, 480, 60.0f, false},
        {"huge height", 640, 100000000, 60.0f, false},
        {"zero width", 0, 480, 60.0f, false},
        {"width with the sign bit", 0x80000000u, 480, 60.0f, false},
        {"denormal speed", 640, 480, 1e-40f, false},
        {"zero speed", 640, 480, 0.0f, false},
        {"negative speed", 640, 480, -60.0f, false},
        {"infinite speed", 640, 480, std::numeric_limits<float>::infinity(), false},
        {"speed not a number", 640, 480, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        IosHeader header = Sample(14);
        header.width = c.width;
        header.height = c.height;
        header.gameSpeed = c.speed;
        ZubHeaderInfo info;
        EXPECT_EQ(Read(Write(header), info), c.ok) << c.what;
    }
}

TEST(Header, Version5IsRefusedBeforeAnythingElseIsRead) {
    const std::vector<uint8_t> bytes = GameFile(5, [](iosbuild::IosWriter& writer) {
        writer.BeginChunk("VARI");
        writer.Zeros(64);
        writer.EndChunk();
    });
    GameImage image(bytes);
    Game_Id = 777;
    bool ok = true;
    const std::string printed = Printed([&] { ok = GetResolution(image.File(), image.Length()); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Contains(printed, "Game data version 5 is not supported"));
    EXPECT_FALSE(Contains(printed, "InitKezFunctions"));
    EXPECT_FALSE(Contains(printed, "VARI_Load()"));
    EXPECT_EQ(Game_Id, 777);
}

}  // namespace
