#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/IO/LoadSave.h"
#include "Files/Option/Option_Main.h"
#include "GameImage.h"
#include "OptionWriter.h"

namespace {

using iosbuild::IosOptions;

class Options : public ::testing::Test {
protected:
    void SetUp() override { Option_Init(); }
    void TearDown() override { Option_Init(); }

    struct Written {
        std::vector<uint8_t> bytes;
        iosbuild::OptionsLayout layout;
    };

    static Written Write(const IosOptions& options) {
        iosbuild::IosWriter writer;
        Written written;
        written.layout = iosbuild::WriteOptions(writer, options);
        written.bytes = writer.Finish();
        return written;
    }

    static bool Load(const Written& written) {
        GameImage image(written.bytes);
        testing::internal::CaptureStdout();
        const bool ok = Option_Load(image.At(written.layout.payload), image.View().U32(written.layout.payload - 4), image.File());
        testing::internal::GetCapturedStdout();
        return ok;
    }
};

IosOptions Changed() {
    IosOptions options;
    options.fullscreen = options.sizeable = options.writeErrors = true;
    options.showCursor = options.screenKey = false;
    options.windowColour = 0x123456;
    options.constants = {{"A", "7"}};
    return options;
}

void ExpectDefaults() {
    EXPECT_FALSE(option_fullscreen);
    EXPECT_FALSE(option_sizeable);
    EXPECT_FALSE(option_writeerrors);
    EXPECT_TRUE(option_showcursor);
    EXPECT_TRUE(option_screenkey);
    EXPECT_EQ(option_windowcolor, 0xFFFFFFu);
    EXPECT_EQ(option_const_numb, 0);
}

TEST_F(Options, OlderFormKeepsDefaults) {
    Written written = Write(Changed());
    iosbuild::PokeU32(written.bytes, written.layout.payload, 0);
    EXPECT_TRUE(Load(written));
    ExpectDefaults();
}

TEST_F(Options, OtherVersionFailsAndKeepsDefaults) {
    Written written = Write(Changed());
    iosbuild::PokeU32(written.bytes, written.layout.payload + 4, 3);
    EXPECT_FALSE(Load(written));
    ExpectDefaults();
}

TEST_F(Options, FlagsReachTheirSettings) {
    ASSERT_TRUE(Load(Write(Changed())));
    EXPECT_TRUE(option_fullscreen);
    EXPECT_TRUE(option_sizeable);
    EXPECT_TRUE(option_writeerrors);
    EXPECT_FALSE(option_showcursor);
    EXPECT_FALSE(option_screenkey);
    EXPECT_EQ(option_windowcolor, 0x123456u);
}

TEST_F(Options, ClearStrictBitsTurnStrictnessOn) {
    for (bool strict : {true, false}) {
        IosOptions options;
        options.strictJson = options.strictMethodOther = options.audioErrorsThrow = strict;
        ASSERT_TRUE(Load(Write(options)));
        EXPECT_EQ(g_strictJsonHandling, strict);
        EXPECT_EQ(g_strictMethodOther, strict);
        EXPECT_EQ(Audio_ThrowOnError, strict);
    }
}

TEST_F(Options, InAWindowOverridesFullscreen) {
    g_fInAWindow = true;
    ASSERT_TRUE(Load(Write(Changed())));
    g_fInAWindow = false;
    EXPECT_FALSE(option_fullscreen);
}

TEST_F(Options, WriterNeverDisablesTheSandbox) {
    IosOptions options;
    options.fullscreen = options.interpolate = options.noBorder = options.sizeable = options.freeze = true;
    options.writeErrors = options.abortErrors = options.variableErrors = true;
    options.collisionCompatibility = options.copyOnWrite = options.allowInstanceChange = true;
    options.legacyPrimitiveDrawing = options.rawMouse = true;
    options.strictJson = options.strictStringNumber = options.strictMethodOther = options.audioErrorsThrow = false;
    EXPECT_EQ(iosbuild::OptionFlags(options) & (uint64_t{1} << 28), 0u);
    ASSERT_TRUE(Load(Write(options)));
    EXPECT_FALSE(option_disablesandbox);
}

TEST_F(Options, DrawColourReadsAnyBase) {
    const std::pair<const char*, uint32_t> cases[] = {{"0xFF0000", 16711680u}, {"255", 255u}, {"010", 8u}};
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(text);
        IosOptions options;
        options.constants = {{"@@DrawColour", text}};
        ASSERT_TRUE(Load(Write(options)));
        EXPECT_EQ(Draw_Color, colour);
        EXPECT_EQ(g_InitialDrawColor, colour);
        EXPECT_EQ(option_const_numb, 0);
    }
}

TEST_F(Options, EngineConstantsTakeEffectAndOthersAreKept) {
    IosOptions options;
    options.constants = {{"@@SleepMargin", "4"}, {"@@VersionMajor", "2"}, {"A", "7"}};
    ASSERT_TRUE(Load(Write(options)));
    EXPECT_EQ(g_GameVersionMajor, 2);
    ASSERT_EQ(option_const_numb, 1);
    EXPECT_STREQ(option_const_name[0], "A");
    EXPECT_STREQ(option_const_val[0], "7");
    g_GameVersionMajor = 0;
}

TEST_F(Options, DamagedConstantsAreRejected) {
    struct Case {
        const char* what;
        uint32_t delta;  // from the constant count
        uint32_t value;
    };
    const Case cases[] = {
        {"count past the chunk", 0, 2},
        {"huge count", 0, 0x40000000},
        {"name outside the file", 4, 0x7FFFFFF0},
        {"value outside the file", 8, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Written written = Write(Changed());
        iosbuild::PokeU32(written.bytes, written.layout.constantCount + c.delta, c.value);
        EXPECT_FALSE(Load(written));
        ExpectDefaults();
    }
}

TEST(SpeedFactor, FollowsRoomSpeedAndMeasuredRate) {
    EXPECT_FLOAT_EQ(Speed_Factor(60.0, 60), 0.5f);
    EXPECT_FLOAT_EQ(Speed_Factor(80.0, 60), 0.5f);
    EXPECT_FLOAT_EQ(Speed_Factor(30.0, 30), 1.0f);
    EXPECT_FLOAT_EQ(Speed_Factor(45.9, 40), 30.0f / 45.0f);
}

}  // namespace
