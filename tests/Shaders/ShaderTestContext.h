// Game shaders loaded from an SHDR chunk built in memory, and the shader
// built-ins called by name, on the offscreen context.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../Renderer/RendererTestContext.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Room/Wad.h"
#include "Files/Shader/Shader_Main.h"
#include "ShaderWriter.h"

inline constexpr const char* kPassVertex =
    "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nvarying vec4 v_c;\n"
    "uniform mat4 hox_Matrices[5];\n"
    "void main() { v_c = in_Colour; gl_Position = hox_Matrices[4] * vec4(in_Position, 1.0); }\n";

inline iosbuild::IosShader MakeShader(const std::string& name, const std::string& fragment,
                                      const std::string& vertex = kPassVertex,
                                      std::vector<std::string> attributes = {"in_Position", "in_Colour"})
{
    iosbuild::IosShader shader;
    shader.name = name;
    shader.type = 1;
    shader.sources[1] = {vertex, fragment};
    shader.attributes = std::move(attributes);
    return shader;
}

class ShaderTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        static const bool registered = [] {
            InitShaderFunctions();
            return true;
        }();
        (void)registered;
    }

    void TearDown() override
    {
        Shader_Clear();
        Wad_SetBounds(nullptr, 0);
    }

    // Loads the shaders as the game data walk would; the console output is kept.
    // damage, when given, changes the written file first.
    bool Load(const std::vector<std::optional<iosbuild::IosShader>>& shaders,
              const std::function<void(std::vector<uint8_t>&, const iosbuild::ShaderLayout&)>& damage = {})
    {
        iosbuild::IosWriter writer;
        const iosbuild::ShaderLayout layout = iosbuild::WriteShaders(writer, shaders);
        m_file = writer.Finish();
        if (damage) damage(m_file, layout);
        Wad_SetBounds(m_file.data(), m_file.size());
        testing::internal::CaptureStdout();
        const bool loaded = Shader_Load(m_file.data() + layout.payload, layout.size, m_file.data());
        m_output = testing::internal::GetCapturedStdout();
        return loaded;
    }

    static RValue Number(double value)
    {
        RValue v{};
        v.val = value;
        v.kind = VALUE_REAL;
        return v;
    }

    // Calls a registered built-in with the arguments.
    static RValue Call(const char* name, std::vector<RValue> args)
    {
        int index = -1;
        EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        if (index < 0) return result;
        g_pFunction = &the_functions[index];
        the_functions[index].function(result, nullptr, nullptr, int(args.size()), args.data());
        return result;
    }

    // The error message the built-in raises, empty when it raises none.
    static std::string CallError(const char* name, std::vector<RValue> args)
    {
        try {
            Call(name, std::move(args));
        } catch (const ZubErrorException& error) {
            return error.what();
        }
        return {};
    }

    std::vector<uint8_t> m_file;
    std::string m_output;
};
