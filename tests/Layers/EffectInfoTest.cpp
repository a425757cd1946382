// Effect definitions: from JSON, from the FEDS chunk and from names alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Global.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Files/Room/Wad.h"
#include "EffectWriter.h"
#include "Platform/Console.h"

namespace {

std::string g_console;
void Capture(const char* text) { g_console += text; }

class EffectInfoTest : public testing::Test {
protected:
    void SetUp() override { g_EffectsManager.ClearEffectInfo(); }
    void TearDown() override
    {
        g_EffectsManager.ClearEffectInfo();
        g_pWADBaseAddress = g_pWADEndAddress = nullptr;
    }
};

TEST_F(EffectInfoTest, ParametersTakeTheirDefaultsPaddedWithZeros)
{
    EffectInfo info;
    info.SetupFromJson(R"({"name": "glow", "type": "filter", "parameters": [
        {"name": "g_Tint", "type": "float", "elements": 4, "arraysize": 0, "defaults": [1, 0.5]},
        {"name": "g_Count", "type": "int", "elements": 1, "default": 3, "min": 0, "max": 9},
        {"name": "g_Pairs", "type": "float", "elements": 2, "arraysize": 3, "default": [1, 2, 3]},
        {"name": "g_Tex", "type": "sampler", "elements": 1, "default": "spr_noise", "options": "repeat|filter"},
        {"name": "g_Time", "type": "float", "elements": 1, "default": 2, "convertValueToTimeModulated": 10}]})");
    EXPECT_EQ(info.kind, EFFECT_KIND_FILTER);
    EXPECT_EQ(info.shaderName, "glow_shader");
    ASSERT_EQ(info.parameters.size(), 5u);
    EXPECT_EQ(info.parameters[0].defaults, (std::vector<double>{1, 0.5, 0, 0}));
    EXPECT_EQ(info.parameters[1].defaults, (std::vector<double>{3}));
    EXPECT_EQ(info.parameters[1].maximum, (std::vector<double>{9}));
    EXPECT_EQ(info.parameters[2].defaults, (std::vector<double>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(info.parameters[3].samplerDefaults, (std::vector<std::string>{"spr_noise"}));
    EXPECT_TRUE(info.parameters[3].repeat);
    EXPECT_TRUE(info.parameters[3].filter);
    EXPECT_EQ(info.parameters[4].timeModulation, 10.0f);
}

TEST_F(EffectInfoTest, BadDefinitions)
{
    EffectInfo info;
    try {
        info.SetupFromJson("{\"name\": ");
        ADD_FAILURE();
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "JSON parse error");
    }
    EXPECT_EQ(info.name, "");

    g_console.clear();
    g_pOutputFunc = Capture;
    info.SetupFromJson(R"({"name": "fx", "type": "effect", "scriptname": "fx_make",
        "parameters": [5, {"name": "a", "type": "bool", "elements": 1, "default": 1}]})");
    g_pOutputFunc = nullptr;
    EXPECT_EQ(g_console, "Malformed parameter in filter/effect fx\n");
    ASSERT_EQ(info.parameters.size(), 1u);
    EXPECT_EQ(info.kind, EFFECT_KIND_EFFECT);
    EXPECT_EQ(info.scriptName, "fx_make");
}

TEST_F(EffectInfoTest, NamesAloneMakeFiltersOrScriptEffects)
{
    const EffectInfo* filter = g_EffectsManager.GetEffectInfo("_filter_x");
    EXPECT_EQ(filter->kind, EFFECT_KIND_FILTER);
    EXPECT_EQ(filter->shaderName, "_filter_x_shader");
    const EffectInfo* effect = g_EffectsManager.GetEffectInfo("_effect_rain");
    EXPECT_EQ(effect->kind, EFFECT_KIND_EFFECT);
    EXPECT_EQ(effect->scriptName, "_effect_rain");
    EXPECT_EQ(g_EffectsManager.GetEffectInfo("_filter_x"), filter) << "made once, then stored";
}

// A FEDS chunk inside a small file image: words, then the texts.
std::vector<uint8_t> FedsImage(const std::vector<std::pair<std::string, std::string>>& entries, uint32_t badOffset)
{
    std::vector<uint8_t> image(8 + 4 * entries.size() + 8 * entries.size(), 0);
    auto put = [&image](size_t at, uint32_t value) { std::memcpy(&image[at], &value, 4); };
    put(4, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t entry = 8 + 4 * entries.size() + 8 * i;
        put(8 + 4 * i, badOffset != 0 && i == 0 ? badOffset : uint32_t(entry));
        put(entry, uint32_t(image.size()));
        image.insert(image.end(), entries[i].first.begin(), entries[i].first.end());
        image.push_back(0);
        put(entry + 4, uint32_t(image.size()));
        image.insert(image.end(), entries[i].second.begin(), entries[i].second.end());
        image.push_back(0);
    }
    return image;
}

TEST_F(EffectInfoTest, ChunkEntriesAreCheckedAndStoredByName)
{
    std::vector<uint8_t> image = FedsImage({{"_filter_blur", R"({"name": "_filter_blur", "type": "filter"})"}}, 0);
    g_pWADBaseAddress = image.data();
    g_pWADEndAddress = image.data() + image.size();
    ASSERT_TRUE(EffectDefs_Load(image.data(), uint32_t(image.size()), image.data()));
    EXPECT_EQ(g_EffectsManager.GetEffectInfo("_filter_blur")->shaderName, "_filter_blur_shader");

    std::vector<uint8_t> damaged = FedsImage({{"a", "{}"}}, 0x7FFFFFF0u);
    g_pWADBaseAddress = damaged.data();
    g_pWADEndAddress = damaged.data() + damaged.size();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(EffectDefs_Load(damaged.data(), uint32_t(damaged.size()), damaged.data()));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(EffectDefs_Load(damaged.data(), 4, damaged.data()));
}

TEST_F(EffectInfoTest, InfoGlobalDefinesTheEffect)
{
    Code_Variable_CreateGlobal(8);
    Variable_Global_Init();
    const int slot = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "_filter_wave_info");
    RValue text{};
    ZubSetString(&text, R"({"name": "_filter_wave", "type": "filter", "parameters": [{"name": "g_A"}]})");
    Variable_Global_SetVar(slot, int(0x80000000u), &text);
    g_console.clear();
    g_pOutputFunc = Capture;
    const EffectInfo* info = g_EffectsManager.GetEffectInfo("_filter_wave");
    g_pOutputFunc = nullptr;
    EXPECT_EQ(info->parameters.size(), 1u);
    EXPECT_EQ(g_console.rfind("Info string found for filter/effect \"_filter_wave\":\n{", 0), 0u) << g_console;
    Variable_Global_Free();
}

TEST_F(EffectInfoTest, WrittenEffectsLoadByName)
{
    iosbuild::IosWriter writer;
    const iosbuild::EffectsLayout layout = iosbuild::WriteEffects(
        writer, {{"_filter_zoom", R"({"name": "_filter_zoom", "type": "filter", "parameters": [
                      {"name": "g_Strength", "type": "float", "elements": 1, "default": 0.5}]})"},
                 {"_effect_rain", R"({"name": "_effect_rain", "type": "effect", "scriptname": "rain_make"})"}});
    std::vector<uint8_t> file = writer.Finish();
    g_pWADBaseAddress = file.data();
    g_pWADEndAddress = file.data() + file.size();
    ASSERT_TRUE(EffectDefs_Load(file.data() + layout.payload, layout.size, file.data()));
    EXPECT_EQ(g_EffectsManager.GetEffectInfo("_filter_zoom")->parameters[0].defaults, (std::vector<double>{0.5}));
    EXPECT_EQ(g_EffectsManager.GetEffectInfo("_effect_rain")->scriptName, "rain_make");
}

}  // namespace
