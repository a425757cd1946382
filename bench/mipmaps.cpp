// Building a full mipmap chain of a 1024 x 1024 RGBA8 image on llvmpipe:
// level 0 and GenerateMips against GLU's gluBuild2DMipmaps (loaded from
// libGLU at run time) on the same image.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Platform/Platform_GL.h"

namespace {

constexpr int kSide = 1024;

using Build2DMipmaps = int (*)(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);

struct Scene {
    EGLPbufferContext context;
    std::vector<uint32_t> image;
    Build2DMipmaps gluBuild = nullptr;
    bool ready = false;
};

Scene& GetScene()
{
    static Scene scene;
    static const bool opened = [] {
        setenv("EGL_PLATFORM", "surfaceless", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!scene.context.Create(64, 64)) return false;
        scene.image.resize(size_t(kSide) * kSide);
        uint32_t seed = 12345;
        for (uint32_t& pixel : scene.image) pixel = seed = seed * 1664525u + 1013904223u;
        if (void* glu = dlopen("libGLU.so.1", RTLD_NOW))
            scene.gluBuild = reinterpret_cast<Build2DMipmaps>(dlsym(glu, "gluBuild2DMipmaps"));
        return true;
    }();
    scene.ready = opened;
    return scene;
}

// A fresh GL texture bound on the active stage for each build.
GLuint BoundTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    return name;
}

void BM_GenerateMips(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no EGL context");
        return;
    }
    Texture texture{};
    for (auto _ : state) {
        GLuint name = BoundTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, scene.image.data());
        GenerateMips(&texture, kSide, kSide, 4, reinterpret_cast<char*>(scene.image.data()));
        glFinish();
        glDeleteTextures(1, &name);
    }
}
BENCHMARK(BM_GenerateMips)->Unit(benchmark::kMillisecond);

void BM_gluBuild2DMipmaps(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready || !scene.gluBuild) {
        state.SkipWithError("no EGL context or no libGLU");
        return;
    }
    for (auto _ : state) {
        GLuint name = BoundTexture();
        scene.gluBuild(GL_TEXTURE_2D, GL_RGBA, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, scene.image.data());
        glFinish();
        glDeleteTextures(1, &name);
    }
}
BENCHMARK(BM_gluBuild2DMipmaps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
