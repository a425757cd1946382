#include <gtest/gtest.h>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "ShaderTestContext.h"

namespace {

constexpr const char* kTintFragment =
    "#version 120\nvarying vec4 v_c;\nuniform vec4 u_Tint;\nvoid main() { gl_FragColor = u_Tint + v_c * 0.0; }\n";
constexpr const char* kBrokenFragment = "#version 120\nvoid main() { gl_FragColor = nonsense; }\n";

RValue ShaderRef(int index)
{
    RValue v{};
    v.v64 = int64_t((uint64_t(REF_SHADER) << 32) | uint32_t(index));
    v.kind = VALUE_REF;
    return v;
}

using ShaderRegistry = ShaderTest;

TEST_F(ShaderRegistry, ReadsSlotsNamesAndPrecompiledTail)
{
    iosbuild::IosShader tailed = MakeShader("sh_tailed", kTintFragment);
    tailed.blobs[2] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(Load({MakeShader("sh_tint", kTintFragment), std::nullopt, tailed}));
    EXPECT_EQ(g_ShaderTotal, 3);
    EXPECT_TRUE(ShaderExists(0));
    EXPECT_FALSE(ShaderExists(1));
    EXPECT_EQ(Shader_Find("sh_tailed"), 2);
    EXPECT_EQ(Shader_Find("sh_tail"), -1);
    EXPECT_STREQ(Shader_Name(7), "<undefined>");
    std::vector<int> listed;
    Shader_List(listed);
    EXPECT_EQ(listed, (std::vector<int>{0, 2}));
    const Shader* shader = GetShader(2);
    EXPECT_EQ(shader->type, 1);
    ASSERT_EQ(shader->blobs[2].length, 5);
    EXPECT_EQ(shader->blobs[2].data[4], 5);
    EXPECT_EQ(shader->attributeCount, 2);
    EXPECT_STREQ(shader->attributeNames[1], "in_Colour");

    RValue name = Call("shader_get_name", {ShaderRef(0)});
    EXPECT_STREQ(ZubGetString(&name, 0), "sh_tint");
    FREE_RValue(&name);
    EXPECT_EQ(Call("shader_get_name", {ShaderRef(1)}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_NE(CallError("shader_get_name", {ShaderRef(3)}).find("invalid reference to (shader)"), std::string::npos);
}

TEST_F(ShaderRegistry, AttributeWithoutANameRefusesTheChunk)
{
    const auto unnamed = [](std::vector<uint8_t>& file, const iosbuild::ShaderLayout& layout) {
        iosbuild::PokeU32(file, layout.entries[0] + 4 * 11 + 4, 0);  // the second attribute's name
    };
    EXPECT_FALSE(Load({MakeShader("sh_tint", kTintFragment)}, unnamed));
    EXPECT_NE(m_output.find("Damaged game data: shader attribute 1 has no name\n"), std::string::npos) << m_output;
}

TEST_F(ShaderRegistry, FragmentErrorIsRecordedAndPrinted)
{
    ASSERT_TRUE(Load({MakeShader("sh_broken", kBrokenFragment), MakeShader("sh_empty", "")}));
    const Shader* broken = GetShader(0);
    EXPECT_TRUE(broken->failingStage);
    ASSERT_NE(broken->error, nullptr);
    EXPECT_EQ(broken->program, -1);
    EXPECT_NE(m_output.find(std::string("Error compiling shader:\n") + broken->error + "\n"), std::string::npos);
    EXPECT_NE(m_output.find(kBrokenFragment), std::string::npos);
    EXPECT_EQ(Call("shader_is_compiled", {ShaderRef(0)}).val, 0.0);
    EXPECT_STREQ(GetShader(1)->error, "Invalid shader");
    EXPECT_NE(m_output.find("Invalid shader (is it marked as incompatible type for this target?) \"sh_empty\":\n"),
              std::string::npos);
}

TEST_F(ShaderRegistry, SetResetAndCurrentDrawWithTheShader)
{
    ASSERT_TRUE(Load({MakeShader("sh_tint", kTintFragment)}));
    EXPECT_EQ(Call("shader_is_compiled", {ShaderRef(0)}).val, 1.0);
    EXPECT_EQ(Call("shader_current", {}).val, -1.0);
    Call("shader_set", {ShaderRef(0)});
    const RValue current = Call("shader_current", {});
    EXPECT_EQ(current.Kind(), uint32_t(VALUE_REF));
    EXPECT_EQ(current.v64, ShaderRef(0).v64);
    const int tint = int(Call("shader_get_uniform", {ShaderRef(0), Number(0)}).val);
    EXPECT_EQ(tint, -1);

    RValue name{};
    ZubCreateString(&name, "u_Tint");
    const double handle = Call("shader_get_uniform", {ShaderRef(0), name}).val;
    FREE_RValue(&name);
    ASSERT_GE(handle, 0);
    Call("shader_set_uniform_f", {Number(handle), Number(0), Number(1), Number(0), Number(1)});
    Strip(m_white->Get(), 10, 10, 30, 30, kRed);
    Graphics::Flush();
    EXPECT_EQ(Pixel(20, 20), kGreen);

    Call("shader_reset", {Number(0)});
    EXPECT_EQ(Call("shader_current", {}).val, -1.0);
    EXPECT_EQ(g_ActiveUserShader, nullptr);
    Strip(m_white->Get(), 40, 10, 60, 30, kRed);
    Graphics::Flush();
    EXPECT_EQ(Pixel(50, 20), kRed);

    Call("shader_set", {Number(-1)});
    EXPECT_FALSE(g_ShaderDirty);
    EXPECT_EQ(CallError("shader_set", {Number(4)}), "Illegal shader handle");
}

TEST_F(ShaderRegistry, TextureArgumentsNeverFollowAnAddress)
{
    const double address = double(reinterpret_cast<uintptr_t>(&m_file));
    for (double value : {-1.0, 1e9, address}) {
        EXPECT_EQ(Call("texture_get_texel_width", {Number(value)}).val, 1.0) << value;
        EXPECT_EQ(Call("texture_get_texel_height", {Number(value)}).val, 1.0) << value;
        EXPECT_EQ(CallError("texture_set_stage", {Number(1), Number(value)}), "") << value;
    }
    g_States.SetTexture(1, m_white->Get());
    Call("texture_set_stage", {Number(1), Number(-1)});
    EXPECT_EQ(g_States.GetTexture(1), nullptr);
    EXPECT_NE(CallError("texture_set_stage", {Number(1), ShaderRef(0)})
                  .find("texture_set_stage argument 2 incorrect type (ref) expecting a Number or Pointer"),
              std::string::npos);
}

}  // namespace
