// A single-layer blur filter on a 1920 x 1080 target on llvmpipe, in ms per
// frame: the layer (one full-target textured quad) drawn into a pooled
// surface and composited through a 9-tap blur shader, against the same
// layer drawn straight into the target. Each frame ends with glFinish.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Function/Function_LayerFX.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Room/Room_EffectInstance.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Platform/Platform_GL.h"
#include "ShaderWriter.h"
#include "IosWriter.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

constexpr const char* kVertex =
    "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec2 in_TextureCoord;\n"
    "varying vec2 v_uv;\nuniform mat4 hox_Matrices[5];\n"
    "void main() { v_uv = in_TextureCoord; gl_Position = hox_Matrices[4] * vec4(in_Position, 1.0); }\n";
constexpr const char* kBlur =
    "#version 120\nvarying vec2 v_uv;\nuniform sampler2D hox_BaseTexture;\nuniform vec2 hox_pSurfaceTexelSize;\n"
    "void main() { vec4 sum = vec4(0.0);\n"
    "  for (int i = -4; i <= 4; ++i) sum += texture2D(hox_BaseTexture, v_uv + float(i) * hox_pSurfaceTexelSize);\n"
    "  gl_FragColor = sum / 9.0; }\n";

struct Scene {
    EGLPbufferContext context;
    std::vector<uint8_t> file;
    int target = -1;
    int layer = -1;
    FilterHost* host = nullptr;
    RValue effect{};
};

Scene& Setup()
{
    static Scene scene;
    static const bool ready = [] {
        setenv("EGL_PLATFORM", "surfaceless", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        if (!scene.context.Create(kWidth, kHeight)) abort();
        g_DisplayWidth = g_DeviceWidth = kWidth;
        g_DisplayHeight = g_DeviceHeight = kHeight;
        GR_D3D_Init(nullptr, kWidth, kHeight, 0);
        iosbuild::IosShader shader;
        shader.name = "_filter_blur_shader";
        shader.type = 1;
        shader.sources[1] = {kVertex, kBlur};
        shader.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
        iosbuild::IosWriter writer;
        const iosbuild::ShaderLayout layout = iosbuild::WriteShaders(writer, {shader});
        scene.file = writer.Finish();
        Wad_SetBounds(scene.file.data(), scene.file.size());
        InitShaderFunctions();
        if (!Shader_Load(scene.file.data() + layout.payload, layout.size, scene.file.data())) abort();
        g_EffectsManager.AddEffectInfo("_filter_blur", R"({"name": "_filter_blur", "type": "filter"})");
        RValue name{};
        ZubSetString(&name, "_filter_blur");
        F_FXCreate(scene.effect, nullptr, nullptr, 1, &name);
        scene.host = static_cast<FilterHost*>(GetEffectInstance(scene.effect)->m_pHost);
        scene.host->Add(SINGLE_LAYER_MEMBER, 1, 0);
        scene.target = GR_Surface_Create(kWidth, kHeight, -1, eTextureFormat_A8R8G8B8);
        scene.layer = GR_Surface_Create(kWidth, kHeight, -1, eTextureFormat_A8R8G8B8);
        ZubKez_surface_set_target_ext(0, scene.target, -1);
        Current_Event_Type = 8;
        Current_Event_Number = 0;
        return true;
    }();
    (void)ready;
    return scene;
}

void DrawLayer(const Scene& scene)
{
    GR_Surface_Draw(scene.layer, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
}

void Finish()
{
    Graphics::Flush();
    glFinish();
}

void BM_LayerDrawnDirectly(benchmark::State& state)
{
    Scene& scene = Setup();
    for (auto _ : state) {
        DrawLayer(scene);
        Finish();
    }
}
BENCHMARK(BM_LayerDrawnDirectly)->Unit(benchmark::kMillisecond);

void BM_LayerThroughBlurFilter(benchmark::State& state)
{
    Scene& scene = Setup();
    for (auto _ : state) {
        scene.host->LayerBegin();
        DrawLayer(scene);
        scene.host->LayerEnd();
        g_EffectsManager.CleanupOldTempSurfaces();
        ++g_EffectsManager.m_frameCounter;
        Finish();
    }
}
BENCHMARK(BM_LayerThroughBlurFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
