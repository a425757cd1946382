#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../Rooms/SaveArea.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Files/IO/LoadSave.h"

namespace {

constexpr const char* kTwoInOne =
    "030000008f0e00000300000009010000,2 In 1 Joystick,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
    "dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,"
    "righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b3,y:b0,platform:Mac OS X";

using MappingPtr = std::unique_ptr<SGamepadMapping>;

std::string Text(const SGamepadMapping& mapping) {
    char* text = mapping.ToString();
    std::string copy = text;
    free(text);
    return copy;
}

void GuidBytes(const char* hex, uint8_t* out) {
    for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(std::stoi(std::string(hex + i * 2, 2), nullptr, 16));
}

// The raw button behind "a" in the database entry for the GUID, or -1.
int ButtonA(const char* guid) {
    uint8_t bytes[16];
    GuidBytes(guid, bytes);
    const SGamepadMapping* found = SGamepadMapping::FindFromGUID(bytes);
    return found != nullptr ? found->entries[GP_A].index : -1;
}

}  // namespace

class GamepadMappingTest : public testing::Test {
protected:
    void TearDown() override { SGamepadMapping::ClearDatabase(); }
};

TEST_F(GamepadMappingTest, ParsesADatabaseLine) {
    const MappingPtr mapping(SGamepadMapping::CreateFromString(kTwoInOne));
    ASSERT_NE(mapping, nullptr);
    EXPECT_STREQ(mapping->name, "2 In 1 Joystick");
    EXPECT_EQ(mapping->platform, GP_PLATFORM_MACOS);
    EXPECT_EQ(mapping->entries[GP_A].type, GP_ENTRY_BUTTON);
    EXPECT_EQ(mapping->entries[GP_A].index, 2);
    EXPECT_EQ(mapping->entries[GP_DPDOWN].type, GP_ENTRY_HAT);
    EXPECT_EQ(mapping->entries[GP_DPDOWN].index, 0);
    EXPECT_EQ(mapping->entries[GP_DPDOWN].hatMask, 4);
    EXPECT_EQ(mapping->entries[GP_GUIDE].type, GP_ENTRY_NONE);
}

TEST_F(GamepadMappingTest, TextFormReadsBack) {
    const MappingPtr mapping(SGamepadMapping::CreateFromString("abc,Pad,lefty:-a1~,dpup:h1.8,+rightx:+a3,start:b9"));
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->entries[GP_LEFTY].flags, GP_FLAG_NEGATIVE | GP_FLAG_INVERTED);
    const std::string text = Text(*mapping);
    EXPECT_EQ(text, "abc,Pad,platform:linux,start:b9,dpup:h1.8,lefty:-a1~,+rightx:+a3,");
    const MappingPtr again(SGamepadMapping::CreateFromString(text.c_str()));
    EXPECT_EQ(Text(*again), text);
}

TEST_F(GamepadMappingTest, MalformedLines) {
    EXPECT_EQ(SGamepadMapping::CreateFromString("abc,Pad"), nullptr);
    const MappingPtr empty(SGamepadMapping::CreateFromString("abc,Pad,"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Text(*empty), "abc,Pad,platform:linux,");
    const MappingPtr cut(SGamepadMapping::CreateFromString("abc,Pad,a:b1,oops,b:b2,x:q4,y:"));
    EXPECT_EQ(Text(*cut), "abc,Pad,platform:linux,a:b1,");
    const MappingPtr bad(SGamepadMapping::CreateFromString("abc,Pad,a:b1,a:z3,platform:Windows"));
    EXPECT_EQ(bad->entries[GP_A].index, 1);
    EXPECT_EQ(bad->platform, GP_PLATFORM_WINDOWS);
}

TEST_F(GamepadMappingTest, LatestEntryOfThisPlatformWins) {
    const char* lines[] = {"00112233445566778899aabbccddeeff,Old,a:b1,platform:Linux",
                           "00112233445566778899AABBCCDDEEFF,New,a:b2,platform:Linux",
                           "00112233445566778899aabbccddeeff,Win,a:b3,platform:Windows",
                           "ffeeddccbbaa99887766554433221100,Win only,a:b3,platform:Windows", "bad", nullptr};
    EXPECT_EQ(SGamepadMapping::CreateFromStringArray(lines), 4);
    EXPECT_EQ(ButtonA("00112233445566778899aabbccddeeff"), 2);
    EXPECT_EQ(ButtonA("ffeeddccbbaa99887766554433221100"), -1);
}

TEST_F(GamepadMappingTest, FileSkipsCommentsAndEmptyLines) {
    const std::string file = "# comment\r\n\r\n00112233445566778899aabbccddeeff,Pad,a:b5\r\nnot a mapping";
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(file.data(), static_cast<int>(file.size())), 1);
    EXPECT_EQ(ButtonA("00112233445566778899aabbccddeeff"), 5);
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(nullptr, 4), 0);
}

TEST_F(GamepadMappingTest, MappedValuesFollowTheEntryRanges) {
    const MappingPtr mapping(
        SGamepadMapping::CreateFromString("abc,Pad,leftx:a0,lefttrigger:a2,dpup:h0.1,dpdown:h0.4,b:b1,x:b5"));
    const float axes[] = {-0.5f, 0.0f, -1.0f};
    const float buttons[] = {0.0f, 0.75f};
    const uint32_t hats[] = {1};
    auto value = [&](int id) { return mapping->GetMappedPadValue(id, axes, 3, buttons, 2, hats, 1); };
    EXPECT_FLOAT_EQ(value(GP_LEFTX), -0.5f);
    EXPECT_FLOAT_EQ(value(GP_LEFTTRIGGER), 0.0f);
    EXPECT_FLOAT_EQ(value(GP_DPUP), 1.0f);
    EXPECT_FLOAT_EQ(value(GP_DPDOWN), 0.0f);
    EXPECT_FLOAT_EQ(value(GP_B), 0.75f);
    EXPECT_FLOAT_EQ(value(GP_X), 0.0f);
}

TEST_F(GamepadMappingTest, EnvironmentBeatsFileBeatsBuiltInList) {
    constexpr const char* kBuiltIn = "03000000c82d00000090000011010000";
    constexpr const char* kShared = "00112233445566778899aabbccddeeff";
    SaveArea area;
    area.Open();
    const std::string file = std::string(kBuiltIn) + ",Pad,a:b7\n" + kShared + ",Pad,a:b4\n";
    ASSERT_TRUE(LoadSave::WriteFile("gamecontrollerdb.txt", file.data(), static_cast<int>(file.size())));
    setenv("SDL_GAMECONTROLLERCONFIG", (std::string(kShared) + ",Pad,a:b5").c_str(), 1);
    LoadGamepadMappings();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    area.Close();
    EXPECT_EQ(ButtonA(kShared), 5);
    EXPECT_EQ(ButtonA(kBuiltIn), 7);
    EXPECT_EQ(ButtonA("05000000c82d00001038000000010000"), 0);
}
